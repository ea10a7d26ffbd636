/*
 * Tells a problem to the log first, then to the notices when set.
 */
#include "engine/store/KeyValueStore.h"

namespace engine {

void KeyValueStore::ReportProblem(const std::string& message) const {
    Log::Error(message);
    if (notices_) notices_->Write({LogLevel::Error, message, "", false});
}

}  // namespace engine

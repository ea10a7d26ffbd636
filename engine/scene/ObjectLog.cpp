#include "engine/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Log::Write(LogLevel level, std::string_view message, const GameObject* context) {
    Write(LogEntry{level, std::string(message), context ? context->Name() : std::string(), context != nullptr});
}

}  // namespace engine

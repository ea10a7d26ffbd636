/*
 * Flushes after each entry, so none sits in the buffer if the process dies.
 */
#include "engine/StreamLogSink.h"

namespace engine {

void StreamLogSink::Write(const LogEntry& entry) { out_ << prefix_ << ": " << entry.message << '\n' << std::flush; }

}  // namespace engine

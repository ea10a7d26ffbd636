#pragma once

#include "engine/Log.h"

namespace engine {

// Somewhere besides the game's log that a person reads: standard error for a headless run, a log
// file the player can open in the windowed game. Problems the player must hear of, such as damaged
// saved progress, go here too.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

}  // namespace engine

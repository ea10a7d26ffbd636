#pragma once

#include <ostream>
#include <string>

#include "engine/LogSink.h"

namespace engine {

// Writes each entry as one line, "PREFIX: message", to a stream that outlives the sink.
class StreamLogSink : public LogSink {
public:
    StreamLogSink(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void Write(const LogEntry& entry) override;

private:
    std::ostream& out_;
    std::string prefix_;
};

}  // namespace engine

#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/Trace.h"

namespace velkaro {

// Hands every trace record to two sinks in turn (either may be none): the trace's writer and a
// listener such as the built-in player.
class TraceTee : public engine::TraceSink {
public:
    TraceTee(engine::TraceSink* first, engine::TraceSink* second) : first_(first), second_(second) {}

    void Record(std::string_view ev, std::span<const engine::TraceField> fields) override {
        if (first_) first_->Record(ev, fields);
        if (second_) second_->Record(ev, fields);
    }
    bool Wants(std::string_view ev) const override {
        return (first_ && first_->Wants(ev)) || (second_ && second_->Wants(ev));
    }

private:
    engine::TraceSink* first_;
    engine::TraceSink* second_;
};

}  // namespace velkaro

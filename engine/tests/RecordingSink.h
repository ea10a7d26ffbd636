#pragma once

#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/Trace.h"

namespace engine::tests {

// Keeps every trace record of a test as one line of text, "ev key=value key=value", for as long as
// it lives.
class RecordingSink : public TraceSink {
public:
    RecordingSink() { Trace::SetSink(this); }
    ~RecordingSink() override { Trace::SetSink(nullptr); }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    void Record(std::string_view ev, std::span<const TraceField> fields) override {
        std::ostringstream line;
        line << ev;
        for (auto& f : fields) {
            line << ' ' << f.key << '=';
            std::visit(
                [&](auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Vector3>)
                        line << v.x << ',' << v.y << ',' << v.z;
                    else
                        line << v;
                },
                f.value);
        }
        lines.push_back(line.str());
    }

    std::vector<std::string> lines;
};

}  // namespace engine::tests

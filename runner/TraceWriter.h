#pragma once

#include <span>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Trace.h"

namespace velkaro {

// Writes each trace record as one JSON line: "t", "frame", "ev", then the record's fields in the
// order given. Lines are built by hand so keys keep their order and numbers their shortest exact
// form (a float as a float, so 0.1f prints as 0.1).
class TraceWriter : public engine::TraceSink {
public:
    struct Stamp {
        double time = 0;
        std::uint64_t frame = 0;
    };

    // `stamp` tells the game time and frame of a record as it is written.
    TraceWriter(std::ostream& out, std::function<Stamp()> stamp);

    void Record(std::string_view ev, std::span<const engine::TraceField> fields) override;
    // Why a record could not be written (the disk is full, ...), from the first that failed; empty
    // while every record has been written.
    const std::string& Error() const { return error_; }

    // One line, without its newline; for tests and tools.
    static std::string Format(Stamp stamp, std::string_view ev, std::span<const engine::TraceField> fields);
    // The same into `line`, which keeps its room.
    static void FormatInto(std::string& line, Stamp stamp, std::string_view ev, std::span<const engine::TraceField> fields);
    static void AppendNumber(std::string& out, double value);
    static void AppendNumber(std::string& out, float value);
    static void AppendString(std::string& out, std::string_view value);

private:
    std::ostream& out_;
    std::function<Stamp()> stamp_;
    std::string line_;
    std::string error_;
};

}  // namespace velkaro

#pragma once

#include <span>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Math.h"

namespace engine {

// One value of a trace record. Floats and doubles are kept apart so each prints in the shortest
// form that reads back as the same number of its own width. Text is seen where it stands, not
// copied: a record lives only while it is emitted, and a sink keeps what it needs of it.
using TraceValue = std::variant<std::int64_t, float, double, bool, std::string_view, Vector3>;

struct TraceField {
    std::string_view key;
    TraceValue value;

    TraceField(std::string_view k, std::string_view v) : key(k), value(v) {}
    TraceField(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    TraceField(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
    // A text made for the record would be gone before a list of fields built from it is emitted.
    TraceField(std::string_view k, std::string&& v) = delete;
    TraceField(std::string_view k, int v) : key(k), value(std::int64_t{v}) {}
    TraceField(std::string_view k, std::int64_t v) : key(k), value(v) {}
    TraceField(std::string_view k, float v) : key(k), value(v) {}
    TraceField(std::string_view k, double v) : key(k), value(v) {}
    TraceField(std::string_view k, bool v) : key(k), value(v) {}
    TraceField(std::string_view k, Vector3 v) : key(k), value(v) {}
};

// Where the observable events of a run go (the headless runner writes them as JSON lines).
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void Record(std::string_view ev, std::span<const TraceField> fields) = 0;
    // Whether records of this kind are heard at all: one that is not need not be made.
    virtual bool Wants(std::string_view ev) const {
        (void)ev;
        return true;
    }
};

class Trace {
public:
    static void SetSink(TraceSink* sink);
    static bool Enabled();
    // A sink is set and hears records of this kind.
    static bool Wants(std::string_view ev);
    static void Emit(std::string_view ev, std::initializer_list<TraceField> fields = {});
    static void Emit(std::string_view ev, std::span<const TraceField> fields);
};

}  // namespace engine

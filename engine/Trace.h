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
// form that reads back as the same number of its own width.
using TraceValue = std::variant<std::int64_t, float, double, bool, std::string, Vector3>;

struct TraceField {
    std::string key;
    TraceValue value;

    TraceField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
    TraceField(std::string k, const char* v) : key(std::move(k)), value(std::string(v)) {}
    TraceField(std::string k, std::string_view v) : key(std::move(k)), value(std::string(v)) {}
    TraceField(std::string k, int v) : key(std::move(k)), value(std::int64_t{v}) {}
    TraceField(std::string k, std::int64_t v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, float v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, double v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, bool v) : key(std::move(k)), value(v) {}
    TraceField(std::string k, Vector3 v) : key(std::move(k)), value(v) {}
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
    static void Emit(std::string_view ev, const std::vector<TraceField>& fields);
};

}  // namespace engine

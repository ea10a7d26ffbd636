#include "engine/Trace.h"

namespace engine {
namespace {
TraceSink* sink = nullptr;
}

void Trace::SetSink(TraceSink* s) { sink = s; }
bool Trace::Enabled() { return sink != nullptr; }
bool Trace::Wants(std::string_view ev) { return sink && sink->Wants(ev); }

void Trace::Emit(std::string_view ev, std::initializer_list<TraceField> fields) {
    // The list's own storage is handed on: a record costs no copy of its fields.
    if (sink) sink->Record(ev, std::span<const TraceField>(fields.begin(), fields.size()));
}

void Trace::Emit(std::string_view ev, std::span<const TraceField> fields) {
    if (sink) sink->Record(ev, fields);
}

}  // namespace engine

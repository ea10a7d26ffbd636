/*
 * Turns trace records into lines of JSON text and pushes them to a stream. Record asks the stamp
 * callback for the time and frame, lets FormatInto rebuild the line kept in line_, then writes and
 * flushes it. The helpers only append to the string they are given, so the order of the calls is
 * the order of the text. Format builds the same line in a fresh string and touches no stream.
 */
#include "runner/TraceWriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace velkaro {
namespace {

template <class T>
void AppendShortest(std::string& out, T value) {
    // JSON has no infinities or NaN; null keeps the line readable by any parser.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the conversion cannot run out of room and ec goes unread.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void AppendInteger(std::string& out, std::int64_t value) {
    // Room for the longest value, -9223372036854775808, which has 20 characters.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void AppendValue(std::string& out, const engine::TraceValue& value) {
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int64_t>) AppendInteger(out, v);
            else if constexpr (std::is_same_v<V, bool>) out += v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string_view>) TraceWriter::AppendString(out, v);
            else if constexpr (std::is_same_v<V, engine::Vector3>) {
                // A vector becomes an array: (1, 0.5, 0) gives [1,0.5,0]. A component that is not
                // finite becomes null on its own, and the other two stay.
                out += '[';
                TraceWriter::AppendNumber(out, v.x);
                out += ',';
                TraceWriter::AppendNumber(out, v.y);
                out += ',';
                TraceWriter::AppendNumber(out, v.z);
                out += ']';
            } else {
                // Floating-point values end here with their own type, which picks the overload.
                // Widened to double, 0.1f would print as 0.10000000149011612.
                TraceWriter::AppendNumber(out, v);
            }
        },
        value);
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& out, std::function<Stamp()> stamp) : out_(out), stamp_(std::move(stamp)) {}

void TraceWriter::Record(std::string_view ev, std::span<const engine::TraceField> fields) {
    // Each line is made where the last one was, so that a record costs no allocation.
    FormatInto(line_, stamp_(), ev, fields);
    line_ += '\n';
    // Flushed line by line, so a run that dies still leaves everything up to its last event.
    errno = 0;
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    out_.flush();
    // errno was cleared before the write, so a value other than zero was set during the write or
    // flush. The test for an empty error_ keeps a later failure from replacing the first reason.
    if (!out_ && error_.empty()) error_ = errno ? std::strerror(errno) : "the stream would not take it";
}

std::string TraceWriter::Format(Stamp stamp, std::string_view ev, std::span<const engine::TraceField> fields) {
    std::string line;
    FormatInto(line, stamp, ev, fields);
    return line;
}

void TraceWriter::FormatInto(std::string& line, Stamp stamp, std::string_view ev, std::span<const engine::TraceField> fields) {
    // Assigning drops the previous record's text; everything after this appends. Time 1.5, frame
    // 90, event "hit" and a field n of 3 give {"t":1.5,"frame":90,"ev":"hit","n":3}.
    line.assign("{\"t\":");
    AppendNumber(line, stamp.time);
    line += ",\"frame\":";
    AppendInteger(line, static_cast<std::int64_t>(stamp.frame));
    line += ",\"ev\":";
    AppendString(line, ev);
    for (const auto& f : fields) {
        line += ',';
        AppendString(line, f.key);
        line += ':';
        AppendValue(line, f.value);
    }
    line += '}';
}

void TraceWriter::AppendNumber(std::string& out, double value) { AppendShortest(out, value); }
void TraceWriter::AppendNumber(std::string& out, float value) { AppendShortest(out, value); }

void TraceWriter::AppendString(std::string& out, std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : value) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the c < 0x20
        // test below; as unsigned it stays 195.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xf];
                } else {
                    out += ch;  // UTF-8 passes through as it is
                }
        }
    }
    out += '"';
}

}  // namespace velkaro

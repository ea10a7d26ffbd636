#include "engine/data/Fields.h"

#include <limits>

#include "engine/data/DataFile.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine::detail {

std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: return "the text " + value.dump();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "the number " + value.dump();
        case nlohmann::json::value_t::array:
            if (value.empty()) return "an empty list";
            return value.size() == 1 ? "a list of 1 value" : "a list of " + std::to_string(value.size()) + " values";
        case nlohmann::json::value_t::object: {
            // Its keys only: the whole of a large or deeply nested object would bury the message.
            std::string keys;
            std::size_t shown = 0;
            for (auto& [key, v] : value.items()) {
                if (++shown > 4) {
                    keys += ", ...";
                    break;
                }
                keys += (keys.empty() ? "" : ", ") + Quote(key);
            }
            return keys.empty() ? "an empty object" : "an object with " + keys;
        }
        default: return value.dump();
    }
}

std::string Quote(std::string_view text) { return datafile::Quote(text); }

std::string CheckFloat(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) return std::string("expected ") + what + ", got " + Describe(v);
    double d = v.get<double>();
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
        return "expected a number a float holds (up to 3.4e38 either way), got " + Describe(v);
    return "";
}

std::string CheckInRange(const nlohmann::json& v, const Range& range, bool whole) {
    if (range.Holds(v.get<double>())) return "";
    return std::string(whole ? "expected a whole number " : "expected a number ") + range.Describe() + ", got " + Describe(v);
}

std::string CheckListLength(const nlohmann::json& v) {
    if (!v.is_array()) return "expected a list, got " + Describe(v);
    if (v.size() > kMaxListLength)
        return "expected a list of at most " + std::to_string(kMaxListLength) + " values, got " + Describe(v);
    return "";
}

const AudioClip* FindClip(std::string_view name) {
    if (!World::HasCurrent()) return nullptr;
    auto& clips = World::Current().GetServices().clips;
    return clips ? clips->Find(name) : nullptr;
}

const Template* FindTemplate(std::string_view resourcePath) {
    if (!World::HasCurrent()) return nullptr;
    auto& resources = World::Current().GetServices().resources;
    return resources ? resources->Load(resourcePath) : nullptr;
}

}  // namespace engine::detail

/*
 * Words a JSON value for messages, and resolves clip and template names through the current
 * world's services. Both lookups give null when there is no current world or the library is not
 * set, so a null alone does not prove that the name is unknown.
 */
#include "engine/Fields.h"

#include "engine/AudioClipLibrary.h"
#include "engine/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine::detail {

std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        // dump() keeps the quotes, so the text "5" reads as the text "5" and cannot be mistaken
        // for the number 5.
        case nlohmann::json::value_t::string: return "the text " + value.dump();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "the number " + value.dump();
        case nlohmann::json::value_t::array:
            if (value.empty()) return "an empty list";
            return value.size() == 1 ? "a list of 1 value" : "a list of " + std::to_string(value.size()) + " values";
        case nlohmann::json::value_t::object: return "an object " + value.dump();
        default: return value.dump();
    }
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

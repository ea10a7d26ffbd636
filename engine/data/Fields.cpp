/*
 * Checks JSON values against the kinds of field a component can have, and writes them into its
 * members. The work has two steps: Check returns an empty string or a message, and Apply then
 * reads the value without testing it again, so it must be given only what Check has passed. Range
 * checks run after the kind's own Check for the same reason. Object references and the test for a
 * template's existence go through FieldContext's callbacks, while clips and loaded templates come
 * from the current World's services.
 */
#include "engine/data/Fields.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/data/DataFile.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine::detail {

// Words a value for the "got ..." end of a message. Lists are given by length and objects by their
// keys, so the message stays short however much the value holds.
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
                // Counted before the test, so four keys are shown and a fifth only adds the dots.
                if (++shown > 4) {
                    keys += ", ...";
                    break;
                }
                keys += (keys.empty() ? "" : ", ") + Quote(key);
            }
            return keys.empty() ? "an empty object" : "an object with " + keys;
        }
        // Kinds that JSON text can't produce, such as binary.
        default: return value.dump();
    }
}

std::string Quote(std::string_view text) { return datafile::Quote(text); }

// `what` words only the complaint about a value that is no number. The limits are compared as a
// double, before any narrowing: 1e39 is still an ordinary number there and is refused, though no
// float can hold it.
std::string CheckFloat(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) return std::string("expected ") + what + ", got " + Describe(v);
    double d = v.get<double>();
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
        return "expected a number a float holds (up to 3.4e38 either way), got " + Describe(v);
    return "";
}

// `v` must already be known to be a number, as get<double> throws on anything else. `whole`
// changes the wording and not the test.
std::string CheckInRange(const nlohmann::json& v, const Range& range, bool whole) {
    if (range.Holds(v.get<double>())) return "";
    return std::string(whole ? "expected a whole number " : "expected a number ") + range.Describe() + ", got " + Describe(v);
}

std::string CheckListLength(const nlohmann::json& v) {
    // The type is tested before the size, because an object has a size too: its number of keys.
    if (!v.is_array()) return "expected a list, got " + Describe(v);
    if (v.size() > kMaxListLength)
        return "expected a list of at most " + std::to_string(kMaxListLength) + " values, got " + Describe(v);
    return "";
}

// Gives nullptr when there is no current world or it has no clip library, so outside a world any
// clip name fails its Check.
const AudioClip* FindClip(std::string_view name) {
    if (!World::HasCurrent()) return nullptr;
    auto& clips = World::Current().GetServices().clips;
    return clips ? clips->Find(name) : nullptr;
}

// Used by Apply alone. Check asks the context's templateExists instead, so it doesn't call Load
// here.
const Template* FindTemplate(std::string_view resourcePath) {
    if (!World::HasCurrent()) return nullptr;
    auto& resources = World::Current().GetServices().resources;
    return resources ? resources->Load(resourcePath) : nullptr;
}

bool IsList(const nlohmann::json& v) { return v.is_array(); }
std::size_t ListSize(const nlohmann::json& v) { return v.size(); }
// Not bounds-checked: `i` must be below ListSize(v).
const nlohmann::json& ListEntry(const nlohmann::json& v, std::size_t i) { return v[i]; }
float FloatOf(const nlohmann::json& v) { return v.get<float>(); }
// The pointer leads into `v` itself, so it is good only while that value lives unchanged.
const std::string* TextOf(const nlohmann::json& v) { return v.is_string() ? v.get_ptr<const std::string*>() : nullptr; }

std::string CheckReference(const nlohmann::json& v, const FieldContext& c, bool (*matches)(Component&)) {
    if (v.is_null()) return "";
    // The order matters: "ref" may be read from a const object only once it is known to be there.
    // The size test refuses extra keys, as in {"ref": "A", "x": 1}.
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1)
        return "expected {\"ref\": \"path\"} or null, got " + Describe(v);
    auto path = v["ref"].get<std::string>();
    // A context without pathExists can't look the path up, so the path is accepted on its form
    // alone. The component test below gives way likewise when its callback is unset.
    if (c.pathExists && !c.pathExists(path)) return "no object at path " + Quote(path);
    if (!matches || !c.pathHasComponent || c.pathHasComponent(path, matches)) return "";
    return "the object at path " + Quote(path) + " has no component of the kind this field takes";
}

// Reads "ref" without testing the shape, relying on CheckReference having passed the value.
GameObject* ResolveReference(const nlohmann::json& v, const FieldContext& c) {
    return v.is_null() || !c.resolve ? nullptr : c.resolve(v["ref"].get<std::string>());
}

// --- the plain fields --------------------------------------------------------------------------

std::string FieldTraits<bool>::Check(const nlohmann::json& v, const FieldContext&) {
    return v.is_boolean() ? "" : "expected true or false, got " + Describe(v);
}
void FieldTraits<bool>::Apply(bool& m, const nlohmann::json& v, const FieldContext&) { m = v.get<bool>(); }

std::string FieldTraits<std::int32_t>::Check(const nlohmann::json& v, const FieldContext&) {
    // A number written with a fraction is refused even when it is whole, so 3 passes and 3.0 does
    // not.
    if (!v.is_number_integer()) return "expected a whole number, got " + Describe(v);
    // Read as unsigned, a number above the signed range would wrap round to a negative one.
    bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                       : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
    return fits ? "" : "expected a whole number from -2147483648 to 2147483647, got " + Describe(v);
}
void FieldTraits<std::int32_t>::Apply(std::int32_t& m, const nlohmann::json& v, const FieldContext&) {
    m = v.get<std::int32_t>();
}

std::string FieldTraits<float>::Check(const nlohmann::json& v, const FieldContext&) { return CheckFloat(v, "a number"); }
// Rounds to the nearest float, so a large whole number may shift: 16777217 becomes 16777216.
void FieldTraits<float>::Apply(float& m, const nlohmann::json& v, const FieldContext&) { m = v.get<float>(); }

std::string FieldTraits<std::string>::Check(const nlohmann::json& v, const FieldContext&) {
    return v.is_string() ? "" : "expected text, got " + Describe(v);
}
void FieldTraits<std::string>::Apply(std::string& m, const nlohmann::json& v, const FieldContext&) {
    m = v.get<std::string>();
}

std::string FieldTraits<Vector2>::Check(const nlohmann::json& v, const FieldContext&) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return "";
    return "expected [x, y], got " + Describe(v);
}
void FieldTraits<Vector2>::Apply(Vector2& m, const nlohmann::json& v, const FieldContext&) {
    m = {v[0].get<float>(), v[1].get<float>()};
}

std::string FieldTraits<Vector3>::Check(const nlohmann::json& v, const FieldContext&) {
    // The length is settled first because Apply reads entries 0 to 2 without looking.
    if (!v.is_array() || v.size() != 3) return "expected [x, y, z], got " + Describe(v);
    // The message names the whole form but shows only the bad entry: [1, "a", 3] gives "expected
    // [x, y, z], got the text "a"".
    for (auto& e : v)
        if (auto e2 = CheckFloat(e, "[x, y, z]"); !e2.empty()) return e2;
    return "";
}
void FieldTraits<Vector3>::Apply(Vector3& m, const nlohmann::json& v, const FieldContext&) {
    m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

std::string FieldTraits<Color>::Check(const nlohmann::json& v, const FieldContext&) {
    if (!v.is_array() || v.size() != 4) return "expected [r, g, b, a], got " + Describe(v);
    for (auto& e : v)
        if (auto e2 = CheckFloat(e, "[r, g, b, a]"); !e2.empty()) return e2;
    static const char* kParts[] = {"r", "g", "b", "a"};
    // A second pass, since CheckInRange needs numbers. In [1, 0.5, 2, 1] the third entry fails,
    // and its message starts with "b: ".
    for (std::size_t i = 0; i < 4; ++i)
        if (auto e = CheckInRange(v[i], Range::From(0, 1), false); !e.empty()) return std::string(kParts[i]) + ": " + e;
    return "";
}
void FieldTraits<Color>::Apply(Color& m, const nlohmann::json& v, const FieldContext&) {
    m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

std::string FieldTraits<const AudioClip*>::Check(const nlohmann::json& v, const FieldContext&) {
    if (v.is_null()) return "";
    if (!v.is_string()) return "expected a clip name, got " + Describe(v);
    return FindClip(v.get<std::string>()) ? "" : "no clip is named " + Quote(v.get<std::string>());
}
void FieldTraits<const AudioClip*>::Apply(const AudioClip*& m, const nlohmann::json& v, const FieldContext&) {
    // Looks the name up again, as Check keeps nothing, so the same world and clip library must
    // still be in place or the field ends up null.
    m = v.is_null() ? nullptr : FindClip(v.get<std::string>());
}

std::string FieldTraits<const Template*>::Check(const nlohmann::json& v, const FieldContext& c) {
    if (v.is_null()) return "";
    if (!v.is_string()) return "expected a template's resource path, got " + Describe(v);
    // Comes first, so that templateExists is never asked about a path that leaves the content
    // folder.
    if (auto problem = datafile::NameProblem(v.get<std::string>(), "resource path"); !problem.empty()) return problem;
    // Unlike a reference, a template path fails when the context has no callback to confirm it.
    return c.templateExists && c.templateExists(v.get<std::string>())
               ? ""
               : "no template at resource path " + Quote(v.get<std::string>());
}
void FieldTraits<const Template*>::Apply(const Template*& m, const nlohmann::json& v, const FieldContext&) {
    m = v.is_null() ? nullptr : FindTemplate(v.get<std::string>());
}

std::string FieldTraits<Handle<GameObject>>::Check(const nlohmann::json& v, const FieldContext& c) {
    // No `matches` is passed, so any object at the path will do, whatever components it has.
    return CheckReference(v, c);
}
void FieldTraits<Handle<GameObject>>::Apply(Handle<GameObject>& m, const nlohmann::json& v, const FieldContext& c) {
    m = ResolveReference(v, c);
}

std::string FieldTraits<std::vector<bool>>::Check(const nlohmann::json& v, const FieldContext& c) {
    if (auto e = CheckListLength(v); !e.empty()) return e;
    // Stops at the first bad entry, counted from 0: [true, 1] gives "entry 1: expected true or
    // false, got the number 1".
    for (std::size_t i = 0; i < v.size(); ++i)
        if (auto e = FieldTraits<bool>::Check(v[i], c); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
    return "";
}
void FieldTraits<std::vector<bool>>::Apply(std::vector<bool>& m, const nlohmann::json& v, const FieldContext&) {
    // The data replaces whatever the member held, defaults included, and an empty list leaves it
    // empty.
    m.clear();
    for (auto& e : v) m.push_back(e.get<bool>());
}

}  // namespace engine::detail

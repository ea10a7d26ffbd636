#pragma once

// How component fields are read from data files. A component kind lists its fields once:
//
//     static void Describe(engine::Fields<StartUI>& f) {
//         f.Field("playButtonGO", &StartUI::playButtonGO);
//         f.Method("OnPlay_Pressed", &StartUI::OnPlay_Pressed);
//     }
//
// Values in data: true/false, numbers, "text", [x, y] and [x, y, z] for vectors, [r, g, b, a] for colours,
// a clip's name for a clip, a resource path for a template, {"ref": "Child/Path"} for an object or
// a component on it ("" is the template's root; "/Name" a root object of the scene), null for none,
// and arrays of any of these, at most kMaxListLength long. A number, or a vector or list of them,
// is declared with its Range; colours go from 0 to 1.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/data/DataFile.h"
#include "engine/data/Range.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

class Template;

namespace detail {

std::string Describe(const nlohmann::json& value);  // "the text \"x\"", "the number 3", ...
std::string Quote(std::string_view text);            // "\"x\"", escaped so that no NUL cuts a message short
// A number a float holds ("expected WHAT" otherwise), or a message.
std::string CheckFloat(const nlohmann::json& v, const char* what);
const AudioClip* FindClip(std::string_view name);
const Template* FindTemplate(std::string_view resourcePath);
// Empty when `v` (a number that passed its kind's check) lies in `range`.
std::string CheckInRange(const nlohmann::json& v, const Range& range, bool whole);
std::string CheckListLength(const nlohmann::json& v);

// The kinds of field whose numbers carry a range.
template <class M>
inline constexpr bool kRanged = std::is_same_v<M, std::int32_t> || std::is_same_v<M, float> ||
                                std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3>;
template <class E>
inline constexpr bool kRanged<std::vector<E>> = kRanged<E>;

// Empty when every number of `v`, a value that passed FieldTraits<M>::Check, lies in `range`.
template <class M>
std::string RangeProblem(const nlohmann::json& v, const Range& range) {
    if constexpr (std::is_same_v<M, std::int32_t>) {
        return CheckInRange(v, range, true);
    } else if constexpr (std::is_same_v<M, float>) {
        return CheckInRange(v, range, false);
    } else if constexpr (std::is_same_v<M, Vector2> || std::is_same_v<M, Vector3>) {
        static const char* kAxes[] = {"x", "y", "z"};
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = CheckInRange(v[i], range, false); !e.empty()) return std::string(kAxes[i]) + ": " + e;
        return "";
    } else {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = RangeProblem<typename M::value_type>(v[i], range); !e.empty())
                return "entry " + std::to_string(i) + ": " + e;
        return "";
    }
}

template <class M>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        return v.is_boolean() ? "" : "expected true or false, got " + Describe(v);
    }
    static void Apply(bool& m, const nlohmann::json& v, const FieldContext&) { m = v.get<bool>(); }
};

template <>
struct FieldTraits<std::int32_t> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        if (!v.is_number_integer()) return "expected a whole number, got " + Describe(v);
        // Read as unsigned, a number above the signed range would wrap round to a negative one.
        bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                           : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
        return fits ? "" : "expected a whole number from -2147483648 to 2147483647, got " + Describe(v);
    }
    static void Apply(std::int32_t& m, const nlohmann::json& v, const FieldContext&) { m = v.get<std::int32_t>(); }
};

template <>
struct FieldTraits<float> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) { return CheckFloat(v, "a number"); }
    static void Apply(float& m, const nlohmann::json& v, const FieldContext&) { m = v.get<float>(); }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        return v.is_string() ? "" : "expected text, got " + Describe(v);
    }
    static void Apply(std::string& m, const nlohmann::json& v, const FieldContext&) { m = v.get<std::string>(); }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) return "";
        return "expected [x, y], got " + Describe(v);
    }
    static void Apply(Vector2& m, const nlohmann::json& v, const FieldContext&) { m = {v[0].get<float>(), v[1].get<float>()}; }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        if (!v.is_array() || v.size() != 3) return "expected [x, y, z], got " + Describe(v);
        for (auto& e : v)
            if (auto e2 = CheckFloat(e, "[x, y, z]"); !e2.empty()) return e2;
        return "";
    }
    static void Apply(Vector3& m, const nlohmann::json& v, const FieldContext&) {
        m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
};

template <>
struct FieldTraits<Color> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        if (!v.is_array() || v.size() != 4) return "expected [r, g, b, a], got " + Describe(v);
        for (auto& e : v)
            if (auto e2 = CheckFloat(e, "[r, g, b, a]"); !e2.empty()) return e2;
        static const char* kParts[] = {"r", "g", "b", "a"};
        for (std::size_t i = 0; i < 4; ++i)
            if (auto e = CheckInRange(v[i], Range::From(0, 1), false); !e.empty()) return std::string(kParts[i]) + ": " + e;
        return "";
    }
    static void Apply(Color& m, const nlohmann::json& v, const FieldContext&) {
        m = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }
};

template <>
struct FieldTraits<const AudioClip*> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext&) {
        if (v.is_null()) return "";
        if (!v.is_string()) return "expected a clip name, got " + Describe(v);
        return FindClip(v.get<std::string>()) ? "" : "no clip is named " + Quote(v.get<std::string>());
    }
    static void Apply(const AudioClip*& m, const nlohmann::json& v, const FieldContext&) {
        m = v.is_null() ? nullptr : FindClip(v.get<std::string>());
    }
};

template <>
struct FieldTraits<const Template*> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (v.is_null()) return "";
        if (!v.is_string()) return "expected a template's resource path, got " + Describe(v);
        if (auto problem = datafile::NameProblem(v.get<std::string>(), "resource path"); !problem.empty()) return problem;
        return c.templateExists && c.templateExists(v.get<std::string>())
                   ? ""
                   : "no template at resource path " + Quote(v.get<std::string>());
    }
    static void Apply(const Template*& m, const nlohmann::json& v, const FieldContext&) {
        m = v.is_null() ? nullptr : FindTemplate(v.get<std::string>());
    }
};

inline std::string CheckReference(const nlohmann::json& v, const FieldContext& c) {
    if (v.is_null()) return "";
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1)
        return "expected {\"ref\": \"path\"} or null, got " + Describe(v);
    auto path = v["ref"].get<std::string>();
    if (c.pathExists && !c.pathExists(path)) return "no object at path " + Quote(path);
    return "";
}

template <>
struct FieldTraits<Handle<GameObject>> {
    static constexpr bool kReference = true;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) { return CheckReference(v, c); }
    static void Apply(Handle<GameObject>& m, const nlohmann::json& v, const FieldContext& c) {
        m = v.is_null() || !c.resolve ? nullptr : c.resolve(v["ref"].get<std::string>());
    }
};

template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldTraits<Handle<C>> {
    static constexpr bool kReference = true;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (auto e = CheckReference(v, c); !e.empty() || v.is_null() || !c.pathHasComponent) return e;
        auto path = v["ref"].get<std::string>();
        if (c.pathHasComponent(path, [](Component& x) { return dynamic_cast<C*>(&x) != nullptr; })) return "";
        return "the object at path " + Quote(path) + " has no component of the kind this field takes";
    }
    static void Apply(Handle<C>& m, const nlohmann::json& v, const FieldContext& c) {
        GameObject* o = v.is_null() || !c.resolve ? nullptr : c.resolve(v["ref"].get<std::string>());
        m = o ? o->GetComponent<C>() : nullptr;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr bool kReference = FieldTraits<E>::kReference;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (auto e = CheckListLength(v); !e.empty()) return e;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = FieldTraits<E>::Check(v[i], c); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
        return "";
    }
    static void Apply(std::vector<E>& m, const nlohmann::json& v, const FieldContext& c) {
        m.clear();
        for (auto& e : v) {
            E value{};
            FieldTraits<E>::Apply(value, e, c);
            m.push_back(std::move(value));
        }
    }
};

template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (auto e = CheckListLength(v); !e.empty()) return e;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (auto e = FieldTraits<bool>::Check(v[i], c); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
        return "";
    }
    static void Apply(std::vector<bool>& m, const nlohmann::json& v, const FieldContext&) {
        m.clear();
        for (auto& e : v) m.push_back(e.get<bool>());
    }
};

// Enumerations are written by their names.
template <class E>
struct EnumTraits {
    std::vector<std::pair<std::string, E>> names;
    std::string Check(const nlohmann::json& v) const {
        if (v.is_string())
            for (auto& [n, e] : names)
                if (n == v.get<std::string>()) return "";
        std::string options;
        for (auto& [n, e] : names) options += (options.empty() ? "" : ", ") + n;
        return "expected one of " + options + ", got " + Describe(v);
    }
    E Read(const nlohmann::json& v) const {
        for (auto& [n, e] : names)
            if (n == v.get<std::string>()) return e;
        return E{};
    }
};

}  // namespace detail

template <class T>
class Fields {
public:
    explicit Fields(TypeInfo& info) : info_(info) {}

    // A number, or a vector or list of them, needs its range (below).
    template <class M>
        requires(!detail::kRanged<M>)
    void Field(std::string name, M T::*member) {
        Add(std::move(name), member);
    }

    template <class M>
        requires detail::kRanged<M>
    void Field(std::string name, M T::*member, Range range) {
        Add(std::move(name), member);
        Within<M>(range);
    }

    // A field whose value must also pass `check` (empty when it does, else the problem).
    template <class M>
    void Field(std::string name, M T::*member, std::string (*check)(const nlohmann::json&)) {
        Field(std::move(name), member);
        auto plain = std::move(info_.fields.back().check);
        info_.fields.back().check = [plain, check](const nlohmann::json& v, const FieldContext& c) {
            if (auto problem = plain(v, c); !problem.empty()) return problem;
            return check(v);
        };
    }

    // A field of an enumeration, or a list of them, written by the values' names.
    template <class M, class E>
    void Enum(std::string name, M T::*member, std::vector<std::pair<std::string, E>> names) {
        auto traits = std::make_shared<detail::EnumTraits<E>>(detail::EnumTraits<E>{std::move(names)});
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_same_v<M, E>) {
            f.check = [traits](const nlohmann::json& v, const FieldContext&) { return traits->Check(v); };
            f.apply = [member, traits](Component& comp, const nlohmann::json& v, const FieldContext&) {
                static_cast<T&>(comp).*member = traits->Read(v);
            };
        } else {
            static_assert(std::is_same_v<M, std::vector<E>>, "an enumeration or a list of them");
            f.check = [traits](const nlohmann::json& v, const FieldContext&) -> std::string {
                if (auto e = detail::CheckListLength(v); !e.empty()) return e;
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (auto e = traits->Check(v[i]); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
                return "";
            };
            f.apply = [member, traits](Component& comp, const nlohmann::json& v, const FieldContext&) {
                auto& list = static_cast<T&>(comp).*member;
                list.clear();
                for (auto& e : v) list.push_back(traits->Read(e));
            };
        }
        info_.fields.push_back(std::move(f));
    }

    // A field read by a setter, for values a component keeps private.
    template <class V>
        requires(!detail::kRanged<std::remove_cvref_t<V>>)
    void Property(std::string name, void (T::*setter)(V)) {
        AddProperty(std::move(name), setter);
    }

    template <class V>
        requires detail::kRanged<std::remove_cvref_t<V>>
    void Property(std::string name, void (T::*setter)(V), Range range) {
        AddProperty(std::move(name), setter);
        Within<std::remove_cvref_t<V>>(range);
    }

    // A property whose value must also pass `check` (empty when it does, else the problem).
    template <class V>
    void Property(std::string name, void (T::*setter)(V), std::string (*check)(const nlohmann::json&)) {
        AddProperty(std::move(name), setter);
        auto plain = std::move(info_.fields.back().check);
        info_.fields.back().check = [plain, check](const nlohmann::json& v, const FieldContext& c) {
            if (auto problem = plain(v, c); !problem.empty()) return problem;
            return check(v);
        };
    }

    void Method(std::string name, void (T::*method)()) {
        info_.methods.push_back({std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    }

    // The fields and methods of a base kind, for kinds that extend one.
    template <class Base>
    void Inherit() {
        TypeInfo base;
        Fields<Base> fields(base);
        Base::Describe(fields);
        for (auto& f : base.fields) info_.fields.push_back(f);
        for (auto& m : base.methods) info_.methods.push_back(m);
    }

private:
    template <class M>
    void Add(std::string name, M T::*member) {
        using Traits = detail::FieldTraits<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.isReference = Traits::kReference;
        f.check = [](const nlohmann::json& v, const FieldContext& c) { return Traits::Check(v, c); };
        f.apply = [member](Component& comp, const nlohmann::json& v, const FieldContext& c) {
            Traits::Apply(static_cast<T&>(comp).*member, v, c);
        };
        info_.fields.push_back(std::move(f));
    }

    // The last field added also keeps its numbers in `range`.
    template <class M>
    void Within(Range range) {
        auto plain = std::move(info_.fields.back().check);
        info_.fields.back().check = [plain, range](const nlohmann::json& v, const FieldContext& c) {
            if (auto problem = plain(v, c); !problem.empty()) return problem;
            return detail::RangeProblem<M>(v, range);
        };
    }

    template <class V>
    void AddProperty(std::string name, void (T::*setter)(V)) {
        using Plain = std::remove_cvref_t<V>;
        using Traits = detail::FieldTraits<Plain>;
        FieldInfo f;
        f.name = std::move(name);
        f.isReference = Traits::kReference;
        f.check = [](const nlohmann::json& v, const FieldContext& c) { return Traits::Check(v, c); };
        f.apply = [setter](Component& comp, const nlohmann::json& v, const FieldContext& c) {
            Plain value{};
            Traits::Apply(value, v, c);
            (static_cast<T&>(comp).*setter)(value);
        };
        info_.fields.push_back(std::move(f));
    }

    TypeInfo& info_;
};

}  // namespace engine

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

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/data/Range.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

class Template;

namespace detail {

// Field readers are instantiated in every file that describes a kind; the json they read is parsed
// only in Fields.cpp, through the functions below.
std::string Describe(const nlohmann::json& value);  // "the text \"x\"", "the number 3", ...
std::string Quote(std::string_view text);            // "\"x\"", escaped so that no NUL cuts a message short
// A number a float holds ("expected WHAT" otherwise), or a message.
std::string CheckFloat(const nlohmann::json& v, const char* what);
const AudioClip* FindClip(std::string_view name);
const Template* FindTemplate(std::string_view resourcePath);
// Empty when `v` (a number that passed its kind's check) lies in `range`.
std::string CheckInRange(const nlohmann::json& v, const Range& range, bool whole);
std::string CheckListLength(const nlohmann::json& v);

bool IsList(const nlohmann::json& v);
std::size_t ListSize(const nlohmann::json& v);
const nlohmann::json& ListEntry(const nlohmann::json& v, std::size_t i);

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
        for (std::size_t i = 0, n = ListSize(v); i < n; ++i)
            if (auto e = CheckInRange(ListEntry(v, i), range, false); !e.empty()) return std::string(kAxes[i]) + ": " + e;
        return "";
    } else {
        for (std::size_t i = 0, n = ListSize(v); i < n; ++i)
            if (auto e = RangeProblem<typename M::value_type>(ListEntry(v, i), range); !e.empty())
                return "entry " + std::to_string(i) + ": " + e;
        return "";
    }
}

// The text a value holds, or nullptr when it holds none.
const std::string* TextOf(const nlohmann::json& v);
// The number of a value that passed a float field's check.
float FloatOf(const nlohmann::json& v);

// {"ref": "path"} or null: empty when it suits (the path naming an object, and with `matches`, one
// carrying a component that matches), else the problem.
std::string CheckReference(const nlohmann::json& v, const FieldContext& c, bool (*matches)(Component&) = nullptr);
// The object a reference names while instancing; nullptr for null or when nothing resolves.
GameObject* ResolveReference(const nlohmann::json& v, const FieldContext& c);

template <class M>
struct FieldTraits;

#define VELKARO_PLAIN_FIELD(M, reference)                                          \
    template <>                                                                     \
    struct FieldTraits<M> {                                                         \
        static constexpr bool kReference = reference;                               \
        static std::string Check(const nlohmann::json& v, const FieldContext& c);   \
        static void Apply(M& m, const nlohmann::json& v, const FieldContext& c);    \
    }
VELKARO_PLAIN_FIELD(bool, false);
VELKARO_PLAIN_FIELD(std::int32_t, false);
VELKARO_PLAIN_FIELD(float, false);
VELKARO_PLAIN_FIELD(std::string, false);
VELKARO_PLAIN_FIELD(Vector2, false);
VELKARO_PLAIN_FIELD(Vector3, false);
VELKARO_PLAIN_FIELD(Color, false);
VELKARO_PLAIN_FIELD(const AudioClip*, false);
VELKARO_PLAIN_FIELD(const Template*, false);
VELKARO_PLAIN_FIELD(Handle<GameObject>, true);
#undef VELKARO_PLAIN_FIELD

template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldTraits<Handle<C>> {
    static constexpr bool kReference = true;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        return CheckReference(v, c, [](Component& x) { return dynamic_cast<C*>(&x) != nullptr; });
    }
    static void Apply(Handle<C>& m, const nlohmann::json& v, const FieldContext& c) {
        GameObject* o = ResolveReference(v, c);
        m = o ? o->GetComponent<C>() : nullptr;
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr bool kReference = FieldTraits<E>::kReference;
    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (auto e = CheckListLength(v); !e.empty()) return e;
        for (std::size_t i = 0, n = ListSize(v); i < n; ++i)
            if (auto e = FieldTraits<E>::Check(ListEntry(v, i), c); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
        return "";
    }
    static void Apply(std::vector<E>& m, const nlohmann::json& v, const FieldContext& c) {
        m.clear();
        for (std::size_t i = 0, n = ListSize(v); i < n; ++i) {
            E value{};
            FieldTraits<E>::Apply(value, ListEntry(v, i), c);
            m.push_back(std::move(value));
        }
    }
};

template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr bool kReference = false;
    static std::string Check(const nlohmann::json& v, const FieldContext& c);
    static void Apply(std::vector<bool>& m, const nlohmann::json& v, const FieldContext& c);
};

// Enumerations are written by their names.
template <class E>
struct EnumTraits {
    std::vector<std::pair<std::string, E>> names;
    std::string Check(const nlohmann::json& v) const {
        if (const std::string* text = TextOf(v))
            for (auto& [n, e] : names)
                if (n == *text) return "";
        std::string options;
        for (auto& [n, e] : names) options += (options.empty() ? "" : ", ") + n;
        return "expected one of " + options + ", got " + Describe(v);
    }
    E Read(const nlohmann::json& v) const {
        if (const std::string* text = TextOf(v))
            for (auto& [n, e] : names)
                if (n == *text) return e;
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
                for (std::size_t i = 0, n = detail::ListSize(v); i < n; ++i)
                    if (auto e = traits->Check(detail::ListEntry(v, i)); !e.empty()) return "entry " + std::to_string(i) + ": " + e;
                return "";
            };
            f.apply = [member, traits](Component& comp, const nlohmann::json& v, const FieldContext&) {
                auto& list = static_cast<T&>(comp).*member;
                list.clear();
                for (std::size_t i = 0, n = detail::ListSize(v); i < n; ++i) list.push_back(traits->Read(detail::ListEntry(v, i)));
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

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/Fields.h"
#include "engine/scene/Handle.h"
#include "engine/Math.h"
#include "engine/ui/Text.h"

namespace velkaro {

// How a button's label looks while the button is usable and while it is not.
class ButtonData {
public:
    engine::Handle<engine::Text> textLabel;
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color enabledColor{1, 1, 1, 1};

    void ShowAsActive(bool active);
};

}  // namespace velkaro

// In data a ButtonData is an object with any of its three fields:
//     "buttonData": {"textLabel": {"ref": "Label"}, "enabledColor": [1, 1, 1, 1]}
template <>
struct engine::detail::FieldTraits<velkaro::ButtonData> {
    static constexpr bool kReference = true;  // textLabel names an object of the instance

    static std::string Check(const nlohmann::json& v, const FieldContext& c) {
        if (!v.is_object()) return "expected {\"textLabel\", \"disabledColor\", \"enabledColor\"}, got " + Describe(v);
        for (auto& [key, value] : v.items()) {
            std::string error;
            if (key == "textLabel")
                error = FieldTraits<Handle<Text>>::Check(value, c);
            else if (key == "disabledColor" || key == "enabledColor")
                error = FieldTraits<Color>::Check(value, c);
            else
                return "unknown field \"" + key + "\"; expected textLabel, disabledColor or enabledColor";
            if (!error.empty()) return key + ": " + error;
        }
        return "";
    }

    static void Apply(velkaro::ButtonData& m, const nlohmann::json& v, const FieldContext& c) {
        if (v.contains("textLabel")) FieldTraits<Handle<Text>>::Apply(m.textLabel, v["textLabel"], c);
        if (v.contains("disabledColor")) FieldTraits<Color>::Apply(m.disabledColor, v["disabledColor"], c);
        if (v.contains("enabledColor")) FieldTraits<Color>::Apply(m.enabledColor, v["enabledColor"], c);
    }
};

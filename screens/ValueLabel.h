#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// The text of a value label: the prefix (when used) followed directly by the value in decimal.
inline std::string ValueLabelText(std::string_view prefix, bool usePrefix, std::int32_t value) {
    return (usePrefix ? std::string(prefix) : std::string()) + std::to_string(value);
}

// A label field left empty takes the text on the label's own object.
inline void FillFromOwnText(engine::Component& label, engine::Handle<engine::Text>& field) {
    if (!field) field = label.Object().GetComponent<engine::Text>();
}

}  // namespace velkaro

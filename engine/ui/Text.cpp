/*
 * Lists the label's settings by name, with the font size from 1 to 1000; enabling goes through the
 * component's setter.
 */
#include "engine/ui/Text.h"

#include "engine/data/Fields.h"

namespace engine {

void Text::Describe(Fields<Text>& f) {
    f.Field("text", &Text::text);
    f.Field("color", &Text::color);
    f.Field("fontSize", &Text::fontSize, Range::From(1, 1000));
    f.Field("underline", &Text::underline);
    f.Property<bool>("enabled", &Component::SetEnabled);
}

}  // namespace engine

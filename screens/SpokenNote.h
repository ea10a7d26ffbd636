#pragma once

#include <string>
#include <string_view>

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// A note a button gives when clicked: its text, from the screen's data, is said aloud and, when
// the note has a label, shown there, so that a press that changes nothing in view still answers.
class SpokenNote : public engine::Component {
public:
    std::string text;
    engine::Handle<engine::Text> label;  // where the note is shown; none: only said

    void Say();

    // Says `text` at once, cutting off what was being said; nothing without a speech device.
    static void Speak(std::string_view text);

    static void Describe(engine::Fields<SpokenNote>& f);
};

}  // namespace velkaro

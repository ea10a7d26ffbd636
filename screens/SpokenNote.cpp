/*
 * Lets a button press answer in speech, with the label as an optional second channel.
 */
#include "screens/SpokenNote.h"

#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"

namespace velkaro {

void SpokenNote::Describe(engine::Fields<SpokenNote>& f) {
    f.Field("text", &SpokenNote::text);
    f.Field("label", &SpokenNote::label);
    f.Method("Say", &SpokenNote::Say);
}

void SpokenNote::Say() {
    if (engine::Text* shown = label.Get()) {
        shown->text = text;
        shown->SetEnabled(true);
    }
    Speak(text);
}

// Static, so it looks up the current world itself; with no world or an empty text it returns
// before asking for a service.
void SpokenNote::Speak(std::string_view text) {
    if (!engine::World::HasCurrent() || text.empty()) return;
    if (engine::SpeechDevice* speech = engine::World::Current().GetServices().speech.get()) speech->Speak(text, true);
}

}  // namespace velkaro

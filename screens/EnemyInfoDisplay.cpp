/*
 * SetEnemy fills the row's labels from values peeked out of the enemy's template and ties the
 * row's button to Listen. Listen has Voice build, on the first press, a child object carrying the
 * enemy's sounds, places it to one side of the listener and queues the whole approach at once as
 * delayed clips, then speaks the description. Later presses reuse that object.
 */
#include "screens/EnemyInfoDisplay.h"

#include "audio/MultiAudioSourceController.h"
#include "combat/Enemy.h"
#include "combat/NinjaStar.h"
#include "engine/Services.h"
#include "engine/audio/AudioListener.h"
#include "engine/data/Fields.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Button.h"
#include "menus/ScreenTexts.h"

namespace velkaro {

void EnemyInfoDisplay::Describe(engine::Fields<EnemyInfoDisplay>& f) {
    f.Field("nameLabel", &EnemyInfoDisplay::nameLabel);
    f.Field("descLabel", &EnemyInfoDisplay::descLabel);
    f.Field("sideDistance", &EnemyInfoDisplay::sideDistance, engine::Range::From(0.5, 50));
    f.Field("stepGap", &EnemyInfoDisplay::stepGap, engine::Range::From(0.1, 5));
}

void EnemyInfoDisplay::SetEnemy(const engine::Template& enemy, bool left) {
    // Only the pointer is kept, and Listen and Voice read through it later, so the template must
    // outlive the row.
    enemy_ = &enemy;
    left_ = left;
    std::unique_ptr<Enemy> values = enemy.Peek<Enemy>();
    if (engine::Text* name = nameLabel.Get()) {
        name->text = enemy.Name();
        if (values) name->color = values->UITextColor();
    }
    if (engine::Text* desc = descLabel.Get(); desc && values) desc->text = values->Description();
    if (auto* button = Object().GetComponent<engine::Button>()) button->AddCall(this, "Listen" + enemy.Name(), &EnemyInfoDisplay::Listen);
}

// Returns the row's sound object, making it when there is none yet; null when no enemy is set or
// its template holds no sounds.
MultiAudioSourceController* EnemyInfoDisplay::Voice() {
    if (engine::GameObject* voice = voice_.Get()) return voice->GetComponent<MultiAudioSourceController>();
    std::unique_ptr<MultiAudioSourceController> sounds = enemy_ ? enemy_->Peek<MultiAudioSourceController>() : nullptr;
    if (!sounds) return nullptr;
    // The enemy's own sounds on an object of this row's, not the enemy itself: nothing walks or strikes.
    engine::GameObject* voice = GetWorld().CreateObject(enemy_->Name() + " heard", &Object());
    // Inactive while its lists are filled, and switched on only once they are complete.
    voice->SetActive(false);
    auto* controller = voice->AddComponent<MultiAudioSourceController>();
    controller->soundsToPlay = sounds->soundsToPlay;
    controller->volume = sounds->volume;
    // Nothing loops or starts by itself, whatever the template says: sounds come only from Listen,
    // and each ends.
    controller->loop = std::vector<bool>(sounds->soundsToPlay.size(), false);
    controller->playOnAwake = std::vector<bool>(sounds->soundsToPlay.size(), false);
    controller->audioType = sounds->audioType;
    // A thrower's first warning is its star's, heard before it walks in.
    if (std::unique_ptr<MultiAudioSourceController> star = StarSounds()) {
        for (std::size_t i = 0; i < star->soundsToPlay.size(); ++i) {
            controller->soundsToPlay.push_back(star->soundsToPlay[i]);
            // The star's volume list may be shorter than its sounds; a missing entry plays at 1,
            // so later entries keep their index.
            controller->volume.push_back(i < star->volume.size() ? star->volume[i] : 1.0f);
            controller->loop.push_back(false);
            controller->playOnAwake.push_back(false);
            controller->audioType.push_back(i < star->audioType.size() ? star->audioType[i] : controller->audioType.back());
        }
    }
    voice->SetActive(true);
    voice_ = voice;
    return controller;
}

std::unique_ptr<NinjaStar> EnemyInfoDisplay::StarValues() {
    const engine::Template* t = engine::Resources::Load(Enemy::kStarResource);
    return t ? t->Peek<NinjaStar>() : nullptr;
}

// Null for an enemy that throws nothing, so Voice adds star sounds only for throwers. StarValues
// has no such check; Listen makes it before calling.
std::unique_ptr<MultiAudioSourceController> EnemyInfoDisplay::StarSounds() const {
    std::unique_ptr<Enemy> values = enemy_ ? enemy_->Peek<Enemy>() : nullptr;
    if (!values || !values->hasThrowable) return nullptr;
    const engine::Template* t = engine::Resources::Load(Enemy::kStarResource);
    return t ? t->Peek<MultiAudioSourceController>() : nullptr;
}

void EnemyInfoDisplay::Listen() {
    std::unique_ptr<Enemy> values = enemy_ ? enemy_->Peek<Enemy>() : nullptr;
    MultiAudioSourceController* voice = Voice();
    // Checked before anything is queued, so a row lacking either stays silent and says nothing;
    // past here enemy_ is set.
    if (!values || !voice) return;
    // Beside the listener, on its left or its right, wherever it faces.
    engine::Vector3 at{}, right{1, 0, 0};
    if (auto* listener = GetWorld().FindObjectOfType<engine::AudioListener>()) {
        at = listener->Object().GetTransform().Position();
        right = listener->Object().GetTransform().Right();
    }
    // With the listener at the origin, its right along x and a distance of 3, a left row sounds
    // from x = -3 and a right row from x = 3.
    voice->Object().GetTransform().SetPosition(at + right * (left_ ? -sideDistance : sideDistance));
    float when = 0;
    std::unique_ptr<NinjaStar> star = values->hasThrowable ? StarValues() : nullptr;
    if (star) {
        voice->PlayAudioClipWithDelay(star->starWarningSFX, when);
        voice->PlayAudioClipWithDelay(star->starFlyingSFX, when + NinjaStar::kFliesAfterWarning);
        // The footsteps wait until one gap after the star starts to fly.
        when += NinjaStar::kFliesAfterWarning + stepGap;
    }
    // Ends one gap past the third step: without a star and with a gap of 0.6, steps fall at 0, 0.6
    // and 1.2, and the next sound at 1.8.
    for (int step = 0; step < 3; ++step, when += stepGap) voice->PlayAudioClipWithDelay(values->footstepSFX, when);
    // The first sound of its attack: the wind-up where it has one; else, unless a star came first,
    // the cry it comes in with.
    if (!values->windupSFX.empty())
        voice->PlayAudioClipWithDelay(values->windupSFX, when);
    else if (!star)
        voice->PlayAudioClipWithDelay(values->spawnSFX, when);
    // Timed from the wind-up or cry by the enemy's own attackDelay, so the row teaches the delay
    // its template sets: at 1.8 with a delay of 0.5, the swing comes at 2.3.
    voice->PlayAudioClipWithDelay(values->swingSFX, when + values->attackDelay);

    const ScreenTexts& texts = ScreenTexts::For(engine::Resources::Library().AssetsFolder());
    std::string words = enemy_->Name() + ", " + texts.Line(left_ ? "EnemyFromLeft" : "EnemyFromRight") + ". " +
                        values->Description();
    // Without a speech device the sounds still play.
    if (auto& speech = GetWorld().GetServices().speech) speech->Speak(words, true);
}

}  // namespace velkaro

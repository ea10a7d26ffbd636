/*
 * Freezes the round when the screen wakes and hands it back when the player resumes or leaves, or
 * when the screen is destroyed. Hold records what it changes (the time scale, the components it
 * disabled, the sounds it paused) and Release works from that record, with holding_ making a
 * repeated call to either do nothing. Resuming runs a spoken count through Update before Release
 * and Close. Leaving releases first, stopping the sounds, then closes and tells the HUD to leave
 * the round.
 */
#include "screens/PauseUI.h"

#include "combat/Player.h"
#include "combat/PlayerDevice.h"
#include "core/PlayerSettings.h"
#include "engine/Services.h"
#include "engine/data/Fields.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "menus/ScreenTexts.h"
#include "screens/BattleUI.h"
#include "screens/RulesUI.h"
#include "screens/SettingsUI.h"

namespace velkaro {

void PauseUI::Describe(engine::Fields<PauseUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("choices", &PauseUI::choices);
    f.Field("confirm", &PauseUI::confirm);
    f.Field("countInFrom", &PauseUI::countInFrom, engine::Range::From(0, 10));
    f.Field("countInStep", &PauseUI::countInStep, engine::Range::From(0, 5));
    f.Method("OnResume_Pressed", &PauseUI::OnResume_Pressed);
    f.Method("OnSettings_Pressed", &PauseUI::OnSettings_Pressed);
    f.Method("OnHowToPlay_Pressed", &PauseUI::OnHowToPlay_Pressed);
    f.Method("OnLeave_Pressed", &PauseUI::OnLeave_Pressed);
    f.Method("OnLeaveConfirmed_Pressed", &PauseUI::OnLeaveConfirmed_Pressed);
    f.Method("OnStay_Pressed", &PauseUI::OnStay_Pressed);
}

void PauseUI::Awake() {
    Menu<PauseUI>::Awake();
    Hold();
}

void PauseUI::OnDestroy() {
    // Gone by any road (a scene load among them), it never leaves the round held.
    if (holding_) Release(true);
    Menu<PauseUI>::OnDestroy();
}

void PauseUI::Hold() {
    // A second hold would store the zero scale set below as scaleBefore_, and Release would then
    // leave time standing.
    if (holding_) return;
    holding_ = true;
    engine::World& world = GetWorld();
    scaleBefore_ = world.TimeScale();
    world.SetTimeScale(0);
    // Input still arrives while time stands: the fighters must not hear it.
    if (Player* player = Player::Instance.Get()) {
        for (engine::Component* c : {static_cast<engine::Component*>(player),
                                     static_cast<engine::Component*>(player->Object().GetComponent<PlayerDevice>())})
            if (c && c->Enabled()) {
                // Only components found enabled are switched off and remembered, so one that was
                // already disabled stays disabled after the pause.
                c->SetEnabled(false);
                stilled_.emplace_back(c);
            }
    }
    for (engine::AudioSource* source : world.FindObjectsOfType<engine::AudioSource>())
        if (source->IsPlaying()) {
            source->Pause();
            paused_.emplace_back(source);
        }
}

// The scale goes to the current play speed, or back to 0 if time already stood when the hold
// began. Each handle is checked again because its component or sound may have gone in the
// meantime.
void PauseUI::Release(bool sounds) {
    if (!holding_) return;
    holding_ = false;
    // A game speed changed in the settings while paused holds from here.
    GetWorld().SetTimeScale(scaleBefore_ > 0 ? PlayerSettings::PlaySpeed() : scaleBefore_);
    for (auto& c : stilled_)
        if (engine::Component* component = c.Get()) component->SetEnabled(true);
    stilled_.clear();
    // Left, what stood paused is stopped: a track kept paused would resume mid-way when next played.
    for (auto& s : paused_)
        if (engine::AudioSource* source = s.Get()) sounds ? source->Play() : source->Stop();
    paused_.clear();
}

void PauseUI::Say(const std::string& text) {
    if (text.empty()) return;
    if (auto& speech = GetWorld().GetServices().speech) speech->Speak(text, true);
}

void PauseUI::ShowConfirm(bool show) {
    if (choices) choices->SetActive(!show);
    if (confirm) confirm->SetActive(show);
}

void PauseUI::OnResume_Pressed() {
    if (CountingIn()) return;
    if (choices) choices->SetActive(false);
    if (confirm) confirm->SetActive(false);
    counting_ = true;
    countIn_ = countInFrom;
    // Unscaled time is needed since game time stands at scale 0. With 3 numbers and a 0.6 step
    // they fall due at 0, 0.6 and 1.2 seconds, and play at 1.8; with countInFrom at 0, play
    // resumes within the press.
    nextCountAt_ = GetWorld().UnscaledTime();
    // The first number answers the press itself.
    Update();
}

void PauseUI::Update() {
    if (!counting_ || GetWorld().UnscaledTime() < nextCountAt_) return;
    // Each number on its own beat, and play a beat after the last.
    if (countIn_ > 0) {
        std::string words = ScreenTexts::NumberWords(countIn_);
        if (countIn_ == countInFrom)
            words = ScreenTexts::For(engine::Resources::Library().AssetsFolder()).Line("PauseCountIn") + " " + words;
        Say(words);
        --countIn_;
        // The next beat is measured from the last due time, not from now, so a late frame does not
        // push back the rest.
        nextCountAt_ += countInStep;
        return;
    }
    counting_ = false;
    Release(true);
    Close();
}

void PauseUI::OnSettings_Pressed() {
    if (!CountingIn()) SettingsUI::Open();
}

void PauseUI::OnHowToPlay_Pressed() {
    if (CountingIn()) return;
    RulesUI::Open();
    if (RulesUI* rules = RulesUI::Instance.Get()) rules->reviewOnly = true;
}

void PauseUI::OnLeave_Pressed() {
    if (CountingIn()) return;
    ShowConfirm(true);
    Say(ScreenTexts::For(engine::Resources::Library().AssetsFolder()).Line("PauseLeaveConfirm"));
}

void PauseUI::OnStay_Pressed() {
    ShowConfirm(false);
    Say(ScreenTexts::For(engine::Resources::Library().AssetsFolder()).Line("PauseStay"));
}

void PauseUI::OnLeaveConfirmed_Pressed() {
    // Released before Close, because a release from OnDestroy would play the paused sounds again
    // instead of stopping them.
    Release(false);
    BattleUI* hud = BattleUI::Instance.Get();
    Close();
    if (hud) hud->LeaveRound();
}

void PauseUI::OnBackPressed() {
    if (CountingIn()) return;
    if (confirm && confirm->ActiveSelf())
        OnStay_Pressed();
    else
        OnResume_Pressed();
}

}  // namespace velkaro

#include "screens/SpokenMoments.h"

#include "combat/EnemySpawner.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "engine/Services.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/store/KeyValueStore.h"
#include "engine/wearable/WearableControl.h"
#include "menus/ScreenReader.h"
#include "menus/ScreenTexts.h"

namespace velkaro {

void SpokenMoments::Describe(engine::Fields<SpokenMoments>&) {}

void SpokenMoments::Start() {
    if (GameManager* game = GameManager::Instance.Get()) {
        game->OnIdleTimeout.Add(this, &SpokenMoments::OnIdleTimeout);
        listening_ = true;
    }
    // The log and the standard error tell it too; a player who cannot see them hears it.
    if (auto& store = GetWorld().GetServices().store; store && !store->ResetKeys().empty()) Say("SettingsReset", true);
}

void SpokenMoments::OnDestroy() {
    if (GameManager* game = GameManager::Instance.Get(); game && listening_)
        game->OnIdleTimeout.Remove(this, &SpokenMoments::OnIdleTimeout);
    // The scale belongs to the world, so it would stay at 0 after this component is gone.
    if (holding_) GetWorld().SetTimeScale(scaleBefore_);
}

void SpokenMoments::Say(const char* line, bool beforeNextScreen) {
    std::string text = ScreenTexts::For(engine::Resources::Library().AssetsFolder()).Line(line);
    if (text.empty()) return;
    // The first screen reader found takes the line and ends the call; with none, the line is
    // spoken directly.
    if (beforeNextScreen)
        for (ScreenReader* reader : GetWorld().FindObjectsOfType<ScreenReader>()) return reader->Prelude(text);
    if (auto& speech = GetWorld().GetServices().speech) speech->Speak(text, true);
}

void SpokenMoments::OnIdleTimeout() { Say("IdleTimeout", true); }

void SpokenMoments::Update() {
    MainMode* mode = MainMode::Instance.Get();
    EnemySpawner* spawner = EnemySpawner::Instance.Get();
    bool playing = mode && mode->calibrated && spawner && spawner->gameStarted;
    bool connected = engine::WearableControl::Exists() && engine::WearableControl::Instance().IsConnected();
    // Only a wearable that was there can be lost: a round begun without one (a test's) plays on.
    if (connected) hadWearable_ = true;
    if (!holding_ && playing && !connected && hadWearable_) {
        // Without the head the player can neither hear where a foe is nor answer it: the round holds.
        holding_ = true;
        scaleBefore_ = GetWorld().TimeScale();
        GetWorld().SetTimeScale(0);
        Say("WearableLost", false);
    } else if (holding_ && (connected || !playing)) {
        holding_ = false;
        GetWorld().SetTimeScale(scaleBefore_);
        if (connected && playing) Say("WearableBack", false);
    }
}

}  // namespace velkaro

#include "core/GameManager.h"

#include <array>
#include <chrono>
#include <limits>

#include "audio/MultiAudioSourceController.h"
#include "audio/MultiAudioSourceManager.h"
#include "core/GameConstants.h"
#include "core/GameData.h"
#include "core/GameMode.h"
#include "core/ModeManager.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/World.h"
#include "menus/MenuManager.h"
#include "engine/data/Fields.h"

namespace velkaro {

using engine::Log;

namespace {
// Coming back after this long in the background sends the player to mode selection.
constexpr double kIdleTimeoutSeconds = 5.0;
}  // namespace

void GameManager::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    InitGame();
}

void GameManager::InitGame() {
    Log::Info("InitGame");
    if (!sourceController) sourceController = Object().GetComponent<MultiAudioSourceController>();
    if (!modeManager) modeManager = Object().AddComponent<ModeManager>();
    if (!sourceManager) sourceManager = Object().AddComponent<MultiAudioSourceManager>();
    if (!gameData) gameData = Object().AddComponent<GameData>();
}

void GameManager::Start() {
    if (duplicate_) return;
    // Starting in any scene but the first goes straight to play.
    if (engine::SceneManager::ActiveScene().name == GameConstants::SCENE_SPLASH)
        ModeManager::LoadMode(ModeManager::Mode::Splash, 0);
    else
        ModeManager::LoadMode(ModeManager::Mode::Main, 0);
}

void GameManager::PlayAmbientTrack(int trackNumber) {
    const std::array<const std::string*, 4> tracks{&Level1SFX, &Level2SFX, &Level3SFX, &Level4SFX};
    if (trackNumber < 1 || trackNumber > 4) {
        Log::Error("GameManager Error: Invalid Ambient Track Requested!");
        return;
    }
    const std::string& clip = *tracks[static_cast<std::size_t>(trackNumber - 1)];
    // One ambience at a time: calibration's track must not go on under the level's.
    StopAmbientTracksBut(&clip);
    MultiAudioSourceController* controller = sourceController.Get();
    if (!controller) return;
    // Already under way (a lesson's level going on into its regular play): it plays on, unbroken.
    engine::AudioSource* source = controller->ReturnAudioSource(clip);
    if (source && source->IsPlaying()) return;
    controller->PlayAudioClip(clip);
}

void GameManager::StopAllAmbientTracks() { StopAmbientTracksBut(nullptr); }

void GameManager::StopAmbientTracksBut(const std::string* kept) {
    MultiAudioSourceController* controller = sourceController.Get();
    if (!controller) return;
    for (const std::string* clip : {&Level1SFX, &Level2SFX, &Level3SFX, &Level4SFX}) {
        if (kept && *clip == *kept) continue;
        engine::AudioSource* source = controller->ReturnAudioSource(*clip);
        if (source && source->IsPlaying()) controller->StopAudioClip(*clip);
    }
}

void GameManager::OnApplicationPause(bool paused) {
    if (duplicate_) return;
    if (paused) {
        savedTime = engine::Clock::UtcNow();
        return;
    }
    // A return with no trip to the background before it (as at launch) measures 0 s.
    if (savedTime == engine::UtcTime{}) savedTime = engine::Clock::UtcNow();
    Log::Info("OnApplicationPause fired");
    double elapsed = std::chrono::duration<double>(engine::Clock::UtcNow() - savedTime).count();
    if (elapsed < kIdleTimeoutSeconds) return;

    GetWorld().SetTimeScale(1);
    OnIdleTimeout.Raise();
    if (engine::Handle<GameMode> mode = ModeManager::CurrentMode()) GetWorld().Destroy(&mode->Object());
    // What was on screen and in the ears belongs to where the player was: the screens survive scene
    // loads (a splash would go on to open the start screen over the front end) and so do the
    // ambient tracks (a level's track would loop under the menus and later under another level's).
    if (MenuManager* menus = MenuManager::Instance.Get()) menus->CloseAll();
    StopAllAmbientTracks();
    engine::SceneManager::SceneLoaded().Add(this, &GameManager::OnSceneLoaded);
    engine::SceneManager::LoadScene(GameConstants::SCENE_MODESELECT);
}

void GameManager::OnSceneLoaded(engine::Scene /*scene*/, engine::LoadSceneMode /*mode*/) {
    engine::SceneManager::SceneLoaded().Remove(this, &GameManager::OnSceneLoaded);
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
}

void GameManager::Describe(engine::Fields<GameManager>& f) {
    f.Field("Level1SFX", &GameManager::Level1SFX);
    f.Field("Level2SFX", &GameManager::Level2SFX);
    f.Field("Level3SFX", &GameManager::Level3SFX);
    f.Field("Level4SFX", &GameManager::Level4SFX);
    f.Field("debugModeEnabled", &GameManager::debugModeEnabled);
    // Any level: one outside 1 to 4 is played from the spawner's list of every enemy.
    f.Field("skipToLevel", &GameManager::skipToLevel,
            engine::Range::From(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    f.Field("isTutorialEnabled", &GameManager::isTutorialEnabled);
    f.Field("sourceController", &GameManager::sourceController);
}

}  // namespace velkaro

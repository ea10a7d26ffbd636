#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneManager.h"

namespace velkaro {

class GameData;
class ModeManager;
class MultiAudioSourceController;
class MultiAudioSourceManager;

// The one object that lives for the whole run: it carries the mode manager, the progress store and
// the audio registry, holds the run-wide flags, plays the ambient level tracks and sends the player
// back to mode selection after a long spell in the background.
class GameManager : public engine::Component {
public:
    static constexpr int DEFAULT_HEALTH = 4;
    static constexpr int DEFAULT_ROUND_TIMER = 60;
    static constexpr int DEFAULT_FINAL_ROUND_TIMER = 90;
    static constexpr int DEFAULT_SCORE = 0;
    static constexpr float MAX_BLOCK_TIME = 2.0f;
    static constexpr float MAX_DUCK_TIME = 2.0f;

    // The live game manager.
    static inline engine::Handle<GameManager> Instance;

    // Clip names of the ambient track of each level.
    std::string Level1SFX, Level2SFX, Level3SFX, Level4SFX;

    int highestLevelReached = 1;
    bool isRoninModeUnlocked = false;
    bool debugModeEnabled = false;
    int skipToLevel = 0;
    bool isRoninMode = false;
    bool isTutorialEnabled = true;
    // Not saved: every start of the app connects the wearable afresh.
    bool hasPreviouslyConnected = false;
    // Not saved either: a calibration completed in this run, and the front it set, which the rules
    // and calibration screens then offer to keep.
    bool hasCalibrated = false;
    engine::Quaternion lastReferenceRotation;

    engine::Handle<MultiAudioSourceController> sourceController;
    engine::Handle<MultiAudioSourceManager> sourceManager;
    engine::Handle<ModeManager> modeManager;
    engine::Handle<GameData> gameData;

    // When the app last went to the background; zero until then.
    engine::UtcTime savedTime{};

    // Raised when a return from the background sends the player back to mode selection.
    engine::Event<GameManager> OnIdleTimeout;

    // Puts the companions on the object.
    void InitGame();
    // Tracks 1 to 4, stopping any other that plays; any other number is logged as an error.
    void PlayAmbientTrack(int trackNumber);
    void StopAllAmbientTracks();
    // The idle timeout's scene-loaded callback; runs once.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void Describe(engine::Fields<GameManager>& f);

private:
    // Stops whichever track plays, save the one named `kept` (none: all).
    void StopAmbientTracksBut(const std::string* kept);

    bool duplicate_ = false;
};

}  // namespace velkaro

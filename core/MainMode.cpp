/*
 * Runs the gameplay scene from the rules screen through calibration into play, and on from level
 * to level. Awake claims the single instance, Initialize subscribes to the wearable's events, and
 * Start turns the sensors on and opens the rules. Once a calibration begins, Update tests each
 * frame until CompleteCalibration fixes the reference direction and raises CalibrationCompleted.
 * StartGameplay then begins a lesson or the level itself, and the win, advance and replay methods
 * carry the round on. A duplicate instance stays out of the setup and the per-frame work.
 */
#include "core/MainMode.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/PlayField.h"
#include "core/PlayerSettings.h"
#include "core/RadarSwitch.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/SingleInstance.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "menus/MenuBase.h"
#include "menus/MenuDirectory.h"
#include "engine/data/Fields.h"

namespace velkaro {

using engine::Log;
using engine::SensorId;

namespace {
constexpr const char* kBattleUI = "BattleUI";
constexpr const char* kRulesUI = "RulesUI";
constexpr const char* kCalibrationUI = "CalibrationUI";
constexpr const char* kLevelEndUI = "LevelEndUI";
constexpr const char* kPlayerDiedUI = "PlayerDiedUI";

// Made on first use and kept outside the mode, so listeners can subscribe before a mode exists and
// the event outlasts each one.
engine::Event<MainMode>& LevelReplayedEvent() {
    static engine::Event<MainMode> event;
    return event;
}
GameManager* Game() { return GameManager::Instance.Get(); }
}  // namespace

void MainMode::Describe(engine::Fields<MainMode>& f) {
    f.Inherit<GameMode>();
    f.Field("_minCalibrationTime", &MainMode::_minCalibrationTime, engine::Range::From(0, 600));
    f.Field("_maxCalibrationTime", &MainMode::_maxCalibrationTime, engine::Range::From(0, 600));
    // The stillness test is strictly "less than", and a magnitude is not negative, so at a
    // threshold of 0 no reading would count as still.
    f.Field("_calibrationMotionThreshold", &MainMode::_calibrationMotionThreshold, engine::Range::Above(0, 360));
    f.Field("multipointError", &MainMode::multipointError);
}

void MainMode::Awake() {
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    Log::Info("Entered Awake() in MainMode");
    // ScoreTracker reads this handle at each kill to choose between single and double points. The
    // radar may start switched off, hence the search among inactive objects.
    radar = GetWorld().FindIncludingInactive(kRadarName);
    radarToggle = GetWorld().FindObjectOfType<RadarSwitch>(/*includeInactive=*/true);
}

void MainMode::Initialize() {
    if (duplicate_) return;
    _wearableControl = &engine::WearableControl::Instance();
    engine::WearableControl::DeviceConnected().Add(this, &MainMode::OnDeviceConnected);
    engine::WearableControl::RecentreRequested().Add(this, &MainMode::OnRecentreRequested);
    // The warning on this template is the run's one overlay unless an earlier one refused it (a
    // refused overlay destroys its own object). It must outlive the scene, and this mode must not:
    // standing at the root, it alone survives.
    engine::GameObject* overlay = multipointError.Get();
    // An overlay already at the root is left as it is.
    if (overlay && !overlay->PendingDestroy() && overlay->Parent()) {
        overlay->SetParent(nullptr);
        GetWorld().MarkSurvivesSceneLoad(overlay);
    }
}

void MainMode::Remove() {
    if (!engine::WearableControl::Exists()) return;
    engine::WearableControl::DeviceConnected().Remove(this, &MainMode::OnDeviceConnected);
    engine::WearableControl::RecentreRequested().Remove(this, &MainMode::OnRecentreRequested);
}

void MainMode::Start() {
    if (duplicate_) return;
    // The player's: it turns the player with the head.
    _widgetRotationMatcher = GetWorld().FindObjectOfType<engine::RotationMatcher>(/*includeInactive=*/true);
    // Has to come before StartSensors, which can enable nothing without the requirement.
    if (engine::WearableControl* control = _wearableControl.Get())
        _wearableRequirement = control->Object().GetComponent<engine::WearableRequirement>();
    StartSensors();
    // The player's game speed holds in the gameplay scene, and only there; at the full speed the
    // scale is left untouched.
    if (const double speed = PlayerSettings::PlaySpeed(); speed != 1.0) {
        GetWorld().SetTimeScale(speed);
        slowed_ = true;
    }
    MenuDirectory::Open(kRulesUI);
}

void MainMode::StartSensors() {
    Log::Info("Start sensors");
    engine::WearableControl* control = _wearableControl.Get();
    // With no device connected yet nothing is lost: OnDeviceConnected calls this again.
    if (!control || !control->IsConnected()) return;
    if (engine::WearableRequirement* requirement = _wearableRequirement.Get()) {
        requirement->SetSensorUpdateInterval(kSensorUpdateIntervalMs);
        requirement->EnableSensor(SensorId::Rotation);
        requirement->EnableSensor(SensorId::Gyroscope);
    } else {
        Log::Error("Could not enable sensors or set update interval level, _wearableRequirement = null");
    }
}

void MainMode::OnDisable() {
    if (duplicate_) return;
    engine::WearableControl* control = _wearableControl.Get();
    if (!control) return;
    engine::WearableRequirement* requirement = _wearableRequirement.Get();
    if (control->IsConnected() && requirement) {
        requirement->DisableSensor(SensorId::Rotation);
        requirement->DisableSensor(SensorId::Gyroscope);
    } else {
        Log::Info("Could not disable sensors, _wearableRequirement = null");
    }
}

void MainMode::OnDestroy() {
    // Done ahead of the check for the wearable control, so the speed is restored even when that
    // control is already gone. A scale this mode did not set is left alone.
    if (!duplicate_ && slowed_) GetWorld().SetTimeScale(1);
    if (duplicate_ || !engine::WearableControl::Exists()) return;
    // Remove does the same, but the idle timeout destroys the mode's object without calling
    // Remove.
    engine::WearableControl::DeviceConnected().Remove(this, &MainMode::OnDeviceConnected);
    engine::WearableControl::RecentreRequested().Remove(this, &MainMode::OnRecentreRequested);
}

void MainMode::OnDeviceConnected(engine::WearableDeviceInfo /*device*/) {
    GameManager* game = Game();
    if (game && game->hasPreviouslyConnected) return;
    StartSensors();
    // Before play a new connection brings the rules up; once StartGameplay has run, only the
    // sensors start and no screen covers the fight.
    if (!playBegun_) MenuDirectory::Open(kRulesUI);
}

void MainMode::StartCalibration() {
    Log::Info("Start calibration");
    _calibrating = true;
    // Unscaled time, so the player's chosen game speed does not stretch the calibration.
    _calibrationStartTime = engine::Time::UnscaledTime();
    MenuDirectory::Open(kCalibrationUI);
}

// The head held still from now on is straight ahead; play goes on, with no screen in the way.
void MainMode::OnRecentreRequested() {
    Log::Info("Recentre");
    _calibrating = true;
    _calibrationStartTime = engine::Time::UnscaledTime();
}

void MainMode::Update() {
    if (!duplicate_ && _calibrating) CalibrationTest();
}

void MainMode::CalibrationTest() {
    engine::WearableControl* control = _wearableControl.Get();
    const engine::SensorFrame frame = control ? control->LastSensorFrame() : engine::SensorFrame{};
    const float now = engine::Time::UnscaledTime();
    const bool still = frame.angularVelocity.Magnitude() < _calibrationMotionThreshold;
    // Stillness is judged on this frame alone, and movement does not restart the clock. With a
    // minimum of 2, a maximum of 10 and a start at 100, a still head finishes just after 102, and
    // a moving one just after 110 with whatever direction it then has.
    const bool done = (still && now > _calibrationStartTime + _minCalibrationTime) ||
                      now > _calibrationStartTime + _maxCalibrationTime;
    if (!done) return;
    CompleteCalibration(frame.rotationSixDof.value);
}

void MainMode::UseLastCalibration() {
    GameManager* game = Game();
    // Without a calibration in this run there is no direction to reuse, and the call does nothing.
    if (!game || !game->hasCalibrated) return;
    Log::Info("Start calibration");
    CompleteCalibration(game->lastReferenceRotation);
}

void MainMode::CompleteCalibration(const engine::Quaternion& reference) {
    _referenceRotation = reference;
    // Cleared before the handlers run, so a handler can start a new calibration without having it
    // cancelled here.
    _calibrating = false;
    // The game manager outlives this mode, so a later one can take up the same direction through
    // UseLastCalibration.
    if (GameManager* game = Game()) {
        game->hasCalibrated = true;
        game->lastReferenceRotation = reference;
    }
    // From now on the head direction held at this moment is the player's rest orientation.
    if (engine::RotationMatcher* matcher = _widgetRotationMatcher.Get()) matcher->SetRelativeReference(_referenceRotation);
    // A recentring in play normally ends here: the handlers were cleared after the earlier
    // calibration, so the new reference is set and the player is not asked to draw the sword
    // again.
    if (!CalibrationCompleted.HasHandlers()) return;
    Log::Info("Calibration Complete");
    CalibrationCompleted.Raise();
    // Handlers serve one calibration; whoever wants the next must subscribe again. The two flags
    // below are set after the handlers have run.
    CalibrationCompleted.Clear();
    calibrated = true;
    drawingSword = true;
}

void MainMode::StartGameplay() {
    playBegun_ = true;
    GameManager* game = Game();
    PlayField* field = Field();
    // A skipToLevel of 0 means no skip. The level must be settled before LoadLevel, which picks
    // the ambient track by it.
    if (game && game->debugModeEnabled && game->skipToLevel != 0) currentLevel = game->skipToLevel;
    if (field) field->BeginPlay();
    ShowRadar();
    LoadBattleUI();
    const bool lesson = game && game->isTutorialEnabled && !game->isRoninMode;
    // Told either way, so that a choice left from an earlier round does not stand.
    if (field) field->ChooseLesson(lesson);
    if (!lesson) {
        LoadLevel();
        return;
    }
    // A lesson asks for its enemies itself, and ends by loading the level.
    if (field) field->StartRound();
}

void MainMode::LoadLevel() {
    LoadBattleUI();
    ShowRadar();
    if (PlayField* field = Field()) field->StartLevel();
    // A level outside 1 to 4 only logs an error there, and whatever track is playing goes on.
    if (GameManager* game = Game()) game->PlayAmbientTrack(currentLevel);
}

void MainMode::LoadBattleUI() {
    // Inactive screens count too, so a hidden battle screen does not get a second one beside it.
    // This makes repeated calls harmless, as when StartGameplay goes on into LoadLevel.
    for (MenuBase* menu : GetWorld().FindObjectsOfType<MenuBase>(/*includeInactive=*/true))
        if (menu->ClassName() == kBattleUI) return;
    MenuDirectory::Open(kBattleUI);
}

// Winning level 2 stores 3 at once, while currentLevel stays 2 until AdvanceToNextLevel. A player
// who leaves at the level's end screen keeps the progress.
void MainMode::OnLevelWon() { SaveLevelReached(currentLevel + 1); }

void MainMode::SaveLevelReached(int level) {
    if (GameData* data = GameData::Instance.Get()) data->ReachLevel(level);
}

void MainMode::AdvanceToNextLevel() {
    MenuDirectory::Close(kLevelEndUI);
    currentLevel += 1;
    SaveLevelReached(currentLevel);
    GameManager* game = Game();
    if (PlayField* field = Field()) field->ChooseLesson(game && game->isTutorialEnabled);
    LoadLevel();
}

void MainMode::ReplayLevel() {
    MenuDirectory::Close(kPlayerDiedUI);
    // PlayAmbientTrack leaves a track that is already playing unbroken, so without this stop the
    // level's music would run on through calibration instead of starting afresh.
    if (GameManager* game = Game()) game->StopAllAmbientTracks();
    // The player calibrates and draws the sword again; StartGameplay then restarts this level.
    MenuDirectory::Open(kCalibrationUI);
    if (PlayField* field = Field()) field->ResetForReplay();
    // Raised last, so listeners find the field already reset.
    LevelReplayedEvent().Raise();
}

engine::EventSink<>& MainMode::LevelReplayed() { return LevelReplayedEvent(); }

// Searched for at each call and null when the scene has none, so callers test the result.
PlayField* MainMode::Field() const { return GetWorld().FindObjectOfType<PlayField>(/*includeInactive=*/true); }

void MainMode::ShowRadar() {
    if (RadarSwitch* toggle = radarToggle.Get()) toggle->ShowRadar(true);
}

}  // namespace velkaro

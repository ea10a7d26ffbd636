#include "tutorial/FTUE.h"

#include "combat/CombatRanges.h"
#include "combat/CurrentLevel.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/MainMode.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Device.h"
#include "screens/Captions.h"
#include "screens/ContinueUI.h"
#include "screens/GameTipUI.h"
#include "screens/PauseUI.h"
#include "menus/ScreenReader.h"
#include "engine/Services.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

Player* ThePlayer() { return Player::Instance.Get(); }

// The line at `index`, or the empty name when the list is short (the boot refuses such a
// tutorial; a test's may still be).
const std::string& Line(const std::vector<std::string>& lines, std::size_t index) {
    static const std::string none;
    return index < lines.size() ? lines[index] : none;
}

void SetPreventAttacks(bool prevent) {
    if (Player* p = ThePlayer()) p->preventAttacks = prevent;
}

}  // namespace

void FTUE::Describe(engine::Fields<FTUE>& f) {
    f.Field("LevelOneLines", &FTUE::LevelOneLines);
    f.Field("LevelTwoLines", &FTUE::LevelTwoLines);
    f.Field("LevelThreeLines", &FTUE::LevelThreeLines);
    f.Field("LevelFourLines", &FTUE::LevelFourLines);
    f.Field("mouseLineVersions", &FTUE::mouseLineVersions);
    f.Field("keyboardLineVersions", &FTUE::keyboardLineVersions);
    f.Field("trackerLineVersions", &FTUE::trackerLineVersions);
    f.Field("controllerLineVersions", &FTUE::controllerLineVersions);
    f.Field("delayTutorialStart", &FTUE::delayTutorialStart, engine::Range::From(0, 600));
    f.Field("duckTip", &FTUE::duckTip);
    f.Field("blockTip", &FTUE::blockTip);
    f.Field("lessonEnemySpeed", &FTUE::lessonEnemySpeed, kSpeedRange);
}

void FTUE::Awake() { sourceController = Object().GetComponent<MultiAudioSourceController>(); }

void FTUE::AutoLoadTutorial() {
    StopAllRoutines();
    trigger = false;
    lineEndsAt = 0;
    switch (CurrentLevel()) {
        case 1: StartRoutine(LevelOne()); break;
        case 2: StartRoutine(LevelTwo()); break;
        case 3: StartRoutine(LevelThree()); break;
        case 4: StartRoutine(LevelFour()); break;
        default: SwitchToRegularPlay(); break;
    }
}

void FTUE::SwitchToRegularPlay() {
    if (EnemySpawner* s = Spawner()) s->currentSpawnMode = EnemySpawner::SpawnMode::Random;
    if (MainMode* mode = MainMode::Instance.Get()) mode->LoadLevel();
}

void FTUE::TriggerAdvance() { trigger = true; }

void FTUE::TriggerAdvanceOnEnemyDeath(Enemy* e) {
    if (e) e->EnemyDied.Remove(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    trigger = true;
}

std::string FTUE::VersionOf(const std::string& line, engine::ControlScheme scheme) const {
    static const std::vector<std::string> phone;  // the lines as they stand
    const auto& versions = engine::PerScheme(scheme, phone, mouseLineVersions, keyboardLineVersions,
                                             trackerLineVersions, controllerLineVersions);
    const MultiAudioSourceController* c = sourceController.Get();
    if (!c || line.empty()) return line;
    // Asked of the list rather than the sources, which log each clip they lack.
    for (const std::string& version : versions)
        for (const engine::AudioClip* clip : c->soundsToPlay)
            if (clip && clip->name.size() == line.size() + version.size() && clip->name.starts_with(line) &&
                clip->name.ends_with(version))
                return clip->name;
    return line;
}

// Game time, and the pause's stillness, bound the wait: a player pressing keys through the level's
// words keeps the voice busy, and the pause screen's own words are no announcement to hear out.
engine::Until FTUE::AnnouncementOver() {
    const double cap = GetWorld().Time() + static_cast<double>(kAnnouncementWait);
    return engine::Until([this, cap] {
        engine::World& w = GetWorld();
        if (w.TimeScale() == 0) return false;
        const auto& speech = w.GetServices().speech;
        return !speech || !speech->IsSpeaking() || w.Time() >= cap;
    });
}

engine::Routine FTUE::LineOver() {
    // A skip ends the line at once.
    co_await engine::Until([this] { return GetWorld().Time() + 1e-6 >= lineEndsAt; });
}

// What is said, captioned and waited for is the version for the hands in use.
void FTUE::Say(const std::string& line) {
    const std::string clip = VersionOf(line, engine::Device::Controls());
    line_ = clip;
    if (MultiAudioSourceController* c = sourceController.Get()) c->PlayAudioClip(clip);
    Captions::ShowLine(clip, LengthOf(line));
    lineEndsAt = GetWorld().Time() + static_cast<double>(LengthOf(line));
}

float FTUE::LengthOf(const std::string& line) {
    MultiAudioSourceController* c = sourceController.Get();
    engine::AudioSource* source = c ? c->ReturnAudioSource(VersionOf(line, engine::Device::Controls())) : nullptr;
    return source && source->Clip() ? source->Clip()->length : 0.0f;
}

// The wait follows the clip's length, not the source's playback, and resumes as a wait of that many
// seconds would: on a later frame, with the same margin.
FTUE::LineWait FTUE::LineWaitFor(const std::string& clip) {
    const engine::World& world = GetWorld();
    return {world.Time() + static_cast<double>(LengthOf(clip)), world.FrameCount(), lineSkips_};
}

engine::Until FTUE::LengthWait(const LineWait& wait) {
    return engine::Until([this, &wait] {
        const engine::World& w = GetWorld();
        return w.FrameCount() > wait.frame && (lineSkips_ != wait.skips || w.Time() + 1e-6 >= wait.end);
    });
}

void FTUE::SkipLine() {
    MultiAudioSourceController* c = sourceController.Get();
    engine::AudioSource* source = c && !line_.empty() ? c->ReturnAudioSource(line_) : nullptr;
    if (!source || !source->IsPlaying()) return;
    c->StopAudioClip(line_);
    Captions::ShowLine(line_, 0);
    ++lineSkips_;
    lineEndsAt = GetWorld().Time();
}

void FTUE::Update() {
    using engine::KeyCode;
    engine::Platform& platform = *GetWorld().GetServices().platform;
    bool skip = platform.KeyDown(KeyCode::Return);
    // At the keyboard Space is most often the cut, which a line may be asking for.
    if (!skip && platform.KeyDown(KeyCode::Space))
        skip = platform.BindingName(engine::BindingKind::Key,
                                    platform.Binding(engine::BindingKind::Key, engine::BoundAction::Cut)) != "Space";
    if (!skip || PauseUI::IsOpen()) return;
    // Enter is the focused button's, when one has it (the continue prompt's).
    for (const ScreenReader* reader : GetWorld().FindObjectsOfType<ScreenReader>())
        if (reader->Focused()) return;
    SkipLine();
}

engine::Until FTUE::TriggerSet() {
    return engine::Until([this] { return trigger; });
}

EnemySpawner* FTUE::Spawner() const { return spawner.Get(); }

engine::Handle<Enemy> FTUE::CurrentEnemy() const {
    EnemySpawner* s = Spawner();
    return s ? s->currentEnemy : engine::Handle<Enemy>();
}

void FTUE::AskFor(const char* type, const char* direction) {
    if (EnemySpawner* s = Spawner()) s->SpawnSpecificEnemy(type, direction);
}

engine::Until FTUE::EnemyInPlay() {
    return engine::Until([this] { return static_cast<bool>(CurrentEnemy()); });
}

engine::Until FTUE::NoEnemyInPlay() {
    return engine::Until([this] { return !CurrentEnemy(); });
}

void FTUE::OpenTip() { GameTipUI::Open(); }

engine::Routine FTUE::SayAndWait(std::string clip) {
    Say(clip);
    const LineWait wait = LineWaitFor(clip);
    co_await LengthWait(wait);
}

void FTUE::Listen(PlayerAction action, bool listen) {
    Player* p = ThePlayer();
    if (!p) return;
    if (listen)
        (p->*action).Add(this, &FTUE::TriggerAdvance);
    else
        (p->*action).Remove(this, &FTUE::TriggerAdvance);
}

engine::Routine FTUE::AskForAction(std::string line, PlayerAction action, const std::string* tip, bool duringLine) {
    Say(line);
    if (duringLine) Listen(action, true);
    const LineWait wait = LineWaitFor(line);
    co_await LengthWait(wait);
    if (!duringLine) Listen(action, true);
    if (tip)
        ShowTip(*tip);
    else
        OpenTip();
    co_await TriggerSet();
    Listen(action, false);
    CloseTip();
    trigger = false;
}

// The continue prompt after `line`, until the trigger. The back key closes the prompt without
// advancing; a lesson never waits in silence, so the line is said again and the prompt comes back.
engine::Routine FTUE::ContinueAfter(std::string line) {
    for (;;) {
        ContinueUI::Open();
        // No prompt to bring back (a world without screens): the trigger alone goes on.
        if (!ContinueUI::IsOpen()) {
            co_await TriggerSet();
            co_return;
        }
        co_await engine::Until([this] { return trigger || !ContinueUI::IsOpen(); });
        if (trigger) co_return;
        co_await SayAndWait(line);
        if (trigger) co_return;
    }
}

void FTUE::ShowTip(const std::string& tip) {
    GameTipUI::Open();
    if (GameTipUI* panel = GameTipUI::Instance.Get()) panel->SetGameTip(tip);
}

void FTUE::CloseTip() { GameTipUI::Close(); }

// Striking: a swing in the air, a Harpy from the left, an Oni from the right that takes two cuts.
engine::Routine FTUE::LevelOne() {
    const std::vector<std::string>& lines = LevelOneLines;
    co_await engine::Seconds(delayTutorialStart);
    co_await AnnouncementOver();
    co_await SayAndWait(Line(lines, 0));

    trigger = false;
    co_await ContinueAfter(Line(lines, 0));

    trigger = false;
    co_await AskForAction(Line(lines, 1), &Player::PlayerWeaponSwing, nullptr, /*duringLine=*/true);
    co_await engine::Seconds(1.0f);

    AskFor("Harpy", "Left");
    co_await EnemyInPlay();
    engine::Handle<Enemy> harpy = CurrentEnemy();
    if (Enemy* e = harpy.Get()) {
        e->moveSpeed = lessonEnemySpeed;
        e->EnemyDied.Add(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    }
    co_await engine::Seconds(1.5f);
    co_await SayAndWait(Line(lines, 2));
    co_await engine::Seconds(0.5f);
    Say(Line(lines, 3));
    co_await TriggerSet();

    // The Harpy may fall while its line is still said: the praise waits for the line's end.
    trigger = false;
    co_await LineOver();
    co_await SayAndWait(Line(lines, 4));
    AskFor("Oni", "Right");
    co_await EnemyInPlay();
    engine::Handle<Enemy> oni = CurrentEnemy();
    if (Enemy* e = oni.Get()) e->EnemyInjured.Add(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    co_await TriggerSet();

    // Swings are refused for 3.5 s: the Oni is heard recovering before it can be cut again.
    SetPreventAttacks(true);
    if (Enemy* e = oni.Get()) e->EnemyInjured.Remove(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    trigger = false;
    co_await engine::Seconds(2.0f);
    Say(Line(lines, 5));
    co_await engine::Seconds(1.5f);
    SetPreventAttacks(false);
    co_await NoEnemyInPlay();

    trigger = false;
    co_await LineOver();
    co_await AskForAction(Line(lines, 6), &Player::PlayerWeaponSwing, nullptr, /*duringLine=*/true);
    SwitchToRegularPlay();
}

// Ducking: a duck in place, a Ninja's star, a Kappa's lunge that must be ducked before the cut.
engine::Routine FTUE::LevelTwo() {
    const std::vector<std::string>& lines = LevelTwoLines;
    co_await engine::Seconds(delayTutorialStart);
    co_await AnnouncementOver();
    co_await SayAndWait(Line(lines, 0));

    co_await ContinueAfter(Line(lines, 0));

    trigger = false;
    co_await AskForAction(Line(lines, 1), &Player::PlayerDuck, &duckTip, /*duringLine=*/false);
    co_await engine::Seconds(1.0f);

    co_await SayAndWait(Line(lines, 2));
    AskFor("Ninja", "Left");
    co_await EnemyInPlay();
    engine::Handle<Enemy> ninja = CurrentEnemy();
    if (Enemy* e = ninja.Get()) e->EnemyDied.Add(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    co_await engine::Seconds(3.0f);
    Say(Line(lines, 3));
    co_await TriggerSet();

    trigger = false;
    co_await LineOver();
    co_await SayAndWait(Line(lines, 4));
    AskFor("Kappa", "Front");
    co_await EnemyInPlay();
    engine::Handle<Enemy> kappa = CurrentEnemy();
    if (Enemy* e = kappa.Get()) e->PlayerDuckedAttack.Add(this, &FTUE::TriggerAdvance);
    co_await TriggerSet();

    engine::Handle<Enemy> current = CurrentEnemy();
    if (Enemy* e = current.Get()) e->PlayerDuckedAttack.Remove(this, &FTUE::TriggerAdvance);
    trigger = false;
    if (Enemy* e = current.Get()) e->EnemyDied.Add(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    co_await engine::Seconds(1.0f);
    Say(Line(lines, 5));
    co_await TriggerSet();

    // The lesson's pause counts from the end of the line, not from the death.
    trigger = false;
    co_await LineOver();
    co_await engine::Seconds(1.0f);
    co_await AskForAction(Line(lines, 6), &Player::PlayerWeaponSwing, nullptr, /*duringLine=*/true);
    SwitchToRegularPlay();
}

// Blocking: a held touch, then a Tengu from the front whose blow must be blocked before the cut.
engine::Routine FTUE::LevelThree() {
    const std::vector<std::string>& lines = LevelThreeLines;
    co_await engine::Seconds(delayTutorialStart);
    co_await AnnouncementOver();
    co_await AskForAction(Line(lines, 0), &Player::PlayerBlock, &blockTip, /*duringLine=*/false);
    co_await engine::Seconds(2.0f);

    AskFor("Tengu", "Front");
    co_await EnemyInPlay();
    engine::Handle<Enemy> tengu = CurrentEnemy();
    if (Enemy* e = tengu.Get()) {
        e->moveSpeed = lessonEnemySpeed;
        e->EnemyDied.Add(this, &FTUE::TriggerAdvanceOnEnemyDeath);
    }
    co_await engine::Seconds(0.5f);
    co_await SayAndWait(Line(lines, 1));
    co_await TriggerSet();

    trigger = false;
    co_await AskForAction(Line(lines, 2), &Player::PlayerWeaponSwing, nullptr, /*duringLine=*/false);
    SwitchToRegularPlay();
}

// The last level: one line, then the swing that starts the fight.
engine::Routine FTUE::LevelFour() {
    const std::vector<std::string>& lines = LevelFourLines;
    co_await engine::Seconds(delayTutorialStart);
    co_await AnnouncementOver();
    co_await AskForAction(Line(lines, 0), &Player::PlayerWeaponSwing, nullptr, /*duringLine=*/false);
    SwitchToRegularPlay();
}

}  // namespace velkaro

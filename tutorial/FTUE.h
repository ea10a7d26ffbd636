#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/MultiAudioSourceController.h"
#include "combat/LessonScript.h"
#include "engine/data/FieldsFwd.h"
#include "engine/platform/ControlScheme.h"
#include "engine/scene/Event.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace velkaro {

class Enemy;
class EnemySpawner;
class Player;

// The four lessons, one a level: voice lines, tips and enemies asked for by name, waiting at set
// points for the player to do what the voice asks. It sits on the tutorial object the spawner
// makes from "FTUE/FTUE"; the spawner starts it in Manual mode, and each lesson ends by
// restarting its level in regular play.
class FTUE final : public LessonScript {
public:
    engine::Handle<MultiAudioSourceController> sourceController;
    // Clip names of each lesson's voice lines: 7, 7, 3 and 1 of them are spoken.
    std::vector<std::string> LevelOneLines;
    std::vector<std::string> LevelTwoLines;
    std::vector<std::string> LevelThreeLines;
    std::vector<std::string> LevelFourLines;
    // The versions of a line told for the other schemes' hands, by the names that follow its own
    // ("Lesson1Line0" + "Keyboard"), the first one held winning; none held keeps the phone's line.
    std::vector<std::string> mouseLineVersions;
    std::vector<std::string> keyboardLineVersions;
    std::vector<std::string> trackerLineVersions;
    std::vector<std::string> controllerLineVersions;
    float delayTutorialStart = 0.0f;
    // The tip panel's texts while the lessons wait for a duck and for a block.
    std::string duckTip = "Bend at waist\nand look down!";
    std::string blockTip = "Tap and hold\nscreen to block!";
    // How fast the first enemy of the striking and the blocking lessons walks in.
    float lessonEnemySpeed = 2.0f;

    void AutoLoadTutorial() override;
    void SwitchToRegularPlay();
    void TriggerAdvance() override;
    // For an enemy's EnemyDied (or EnemyInjured): stops hearing its death, then advances.
    void TriggerAdvanceOnEnemyDeath(Enemy* e);

    // The advance latch, for inspection.
    bool Triggered() const { return trigger; }

    // The clip that says `line` for `scheme`.
    std::string VersionOf(const std::string& line, engine::ControlScheme scheme) const;

    // The line being said ends here and the lesson goes on as if it had: Enter (or Space, where
    // it is not the cut) does it while no button has the focus.
    void SkipLine();

    void Awake() override;
    void Update() override;

    static void Describe(engine::Fields<FTUE>& f);

private:
    engine::Routine LevelOne();
    engine::Routine LevelTwo();
    engine::Routine LevelThree();
    engine::Routine LevelFour();

    // One of the player's events that a lesson waits for: a swing, a duck or a block.
    using PlayerAction = engine::Event<Player> Player::*;

    // The lessons' phrases.
    void Say(const std::string& clip);
    float LengthOf(const std::string& clip);
    // Where a line's wait stands: the clip's end, and the frame and the skips it began at.
    struct LineWait {
        double end = 0;
        std::uint64_t frame = 0, skips = 0;
    };
    LineWait LineWaitFor(const std::string& clip);
    // Until the clip's length has passed, or the line is skipped. `wait` is kept by the routine
    // that waits, so that the condition holds no more than fits in place.
    engine::Until LengthWait(const LineWait& wait);
    engine::Routine SayAndWait(std::string clip);
    // Until the level's announcement has been said, at most kAnnouncementWait: a line begun over it
    // would cut it off, to be said again after the line.
    engine::Until AnnouncementOver();
    static constexpr float kAnnouncementWait = 20.0f;
    // Until the line said last has ended: two lines together cannot be followed. Passes in the
    // same frame when none plays.
    engine::Routine LineOver();
    // The voice line asks for an action, shown on the tip panel (with `tip`, or with the text it
    // holds); the lesson goes on once the player has done it. An action made while the line is
    // spoken counts when `duringLine`.
    engine::Routine AskForAction(std::string line, PlayerAction action, const std::string* tip, bool duringLine);
    void Listen(PlayerAction action, bool listen);
    engine::Routine ContinueAfter(std::string line);
    engine::Until TriggerSet();
    EnemySpawner* Spawner() const;
    engine::Handle<Enemy> CurrentEnemy() const;
    void AskFor(const char* type, const char* direction);
    engine::Until EnemyInPlay();
    engine::Until NoEnemyInPlay();
    static void ShowTip(const std::string& tip);
    static void OpenTip();
    static void CloseTip();

    // Set by the player's awaited action, cleared by the lesson: an action made while the lesson
    // still speaks, once it listens, lets the next wait pass at once.
    bool trigger = false;
    // Game time at which the line said last ends.
    double lineEndsAt = 0;
    std::string line_;      // the line said last
    std::uint64_t lineSkips_ = 0;  // counts the skips, so that a wait knows one came after it began
};

}  // namespace velkaro

#pragma once

#include <string>
#include <vector>

#include "audio/MultiAudioSourceController.h"
#include "combat/LessonScript.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace velkaro {

class Enemy;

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
    float delayTutorialStart = 0.0f;

    void AutoLoadTutorial() override;
    void SwitchToRegularPlay();
    void TriggerAdvance() override;
    // For an enemy's EnemyDied (or EnemyInjured): stops hearing its death, then advances.
    void TriggerAdvanceOnEnemyDeath(Enemy* e);
    void ResetTrigger();

    // The advance latch, for inspection.
    bool Triggered() const { return trigger; }

    void Awake() override;

    static void Describe(engine::Fields<FTUE>& f);

private:
    engine::Routine LevelOne();
    engine::Routine LevelTwo();
    engine::Routine LevelThree();
    engine::Routine LevelFour();

    // The lessons' phrases.
    void Say(const std::string& clip);
    float LengthOf(const std::string& clip);
    engine::Seconds LengthWait(const std::string& clip);
    engine::Routine SayAndWait(std::string clip);
    engine::Routine SwingUnderTheTip();
    engine::Routine ContinueAfter(std::string line);
    engine::Until TriggerSet();
    static engine::Until EnemyInPlay();
    static engine::Until NoEnemyInPlay();
    static void ShowTip(const char* tip);
    static void OpenTip();
    static void CloseTip();

    // Set by the player's awaited action, cleared by the lesson: an action made while the lesson
    // still speaks, once it listens, lets the next wait pass at once.
    bool trigger = false;
};

}  // namespace velkaro

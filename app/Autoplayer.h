#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameProbe.h"
#include "engine/Math.h"
#include "engine/Trace.h"

namespace engine {
class HeadlessPlatform;
class ScriptedWearable;
class World;
}  // namespace engine

namespace velkaro {

// A built-in player for headless runs. It plays as a person would, through the inputs a script has:
// it hears the sounds the game asks for (the trace's audio requests, a delayed one at its onset,
// from where it was asked to sound), turns the head to the foe it hears at a person's rate, cuts
// when it faces one within reach, ducks stars, ducks or blocks the attacks it cannot cut away, and
// presses the buttons the open screens offer after a moment's reading.
//
// What it knows beforehand is what the voice lines teach: the meaning of the sounds (a foe's clips
// are named after its kind: "Spawn" and "Footstep" where it is, "Swing" an attack, "Deflect" a cut
// that glanced off, "Vulnerable" its guard down, "Death"), and that an attack is answered by a duck
// or a block. Which kind needs which it learns by trying: a duck first, a block after a duck that
// was not answered with the duck's success sound.
class Autoplayer : public engine::TraceSink {
public:
    struct Summary {
        bool won = false;
        int levels = 0;
        int kills = 0;
        std::int64_t score = 0;
        int deaths = 0;
        double gameTime = 0;
    };

    Autoplayer(GameProbe& probe, engine::World& world, engine::HeadlessPlatform& platform,
               engine::ScriptedWearable& wearable);

    // Hears the audio requests among the trace's records.
    void Record(std::string_view ev, const std::vector<engine::TraceField>& fields) override;

    // One frame's look, thought and move; at the input stage, after the script's commands.
    void Step();

    // The winner screen has been seen and read: the run may end.
    bool Done() const { return done_; }
    Summary Result() const;

    // "autoplay: won, levels 4, kills 31, score 5250, deaths 0, game time 512.5 s"
    static std::string SummaryLine(const Summary& s);
    // The trace's "summary" record.
    static void TraceSummary(const Summary& s);

private:
    enum class Answer { Duck, Block };

    struct Sound {
        std::string object;
        std::string clip;
        std::optional<engine::Vector3> pos;
        double onset = 0;
    };
    struct Foe {
        std::string kind;
        engine::Vector3 pos;
        double heardAt = 0;
        engine::Vector3 velocity;
        bool moving = true;
        bool deflected = false;  // a cut glanced off: it must be answered first
        bool open = false;       // its guard is down
    };
    struct Attempt {
        Answer answer = Answer::Duck;
        std::string kind;
        double until = 0;  // given up as unanswered after this
        bool star = false;
    };

    void Hear(const Sound& s);
    void HearPlayer(const Sound& s);
    void LookAtScreens(double now);
    void Press(const std::string& screen, const std::string& handler);
    bool Fighting() const;
    void Fight(double now);
    void Lesson(double now, const GameProbe::ScreenView& tip);
    void Move(double dt);
    void Swing(double now);
    void StartAnswer(Answer answer, const std::string& kind, double now, bool star = false);
    void EndAnswer(bool answered);
    bool Facing(const Foe& foe) const;
    bool Closed(const Foe& foe) const;
    double Distance(const Foe& foe, double now) const;
    static double Yaw(engine::Vector3 pos);
    void Forget();

    GameProbe& probe_;
    engine::World& world_;
    engine::HeadlessPlatform& platform_;
    engine::ScriptedWearable& wearable_;

    std::vector<Sound> pending_;  // delayed requests, heard at their onset
    std::map<std::string, Foe> foes_;
    std::map<std::string, Answer> answers_;  // by kind: the answer that last worked, or the other after a miss
    std::set<std::string> guarded_;          // kinds whose cuts glance off until answered
    std::optional<Attempt> attempt_;
    std::vector<double> attacks_;  // onsets of attacks still to react to
    std::vector<double> stars_;    // onsets of stars still to react to

    // The head and the hands.
    double yaw_ = 0, pitch_ = 0;
    bool tookOver_ = false;
    double targetYaw_ = 0, targetPitch_ = 0;
    bool touching_ = false;
    double lastSwing_ = -10;

    // What is on screen, looked at a few times a second.
    std::vector<GameProbe::ScreenView> screens_;
    double nextLook_ = 0;
    std::string seenScreen_;  // the screen and button waited on
    double seenAt_ = 0;
    double tipActionAt_ = -1;
    int tipAction_ = 0;
    double calibrateAt_ = -1;
    double panelAt_ = -1;

    // The tally.
    std::map<std::string, bool> seen_;  // outcome screens open at the last look
    int levels_ = 0;
    int kills_ = 0;
    std::int64_t score_ = 0;
    int deaths_ = 0;
    bool won_ = false;
    double wonAt_ = 0;
    bool done_ = false;
};

}  // namespace velkaro

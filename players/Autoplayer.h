#pragma once

#include <span>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "players/GameProbe.h"
#include "players/PlayerInput.h"
#include "players/PlayerSkill.h"
#include "players/HumanPace.h"
#include "engine/Math.h"
#include "engine/Trace.h"
#include "engine/platform/Platform.h"

namespace engine {
class ScriptedInput;
class ScriptedHead;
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
//
// It plays with one input's controls alone: the phone's swing and touch, or at the desktop keys held
// to turn and duck, the mouse moved in steps, or the stick pushed, with that input's cut and block
// (DesktopInput's defaults). A head it cannot move (the mouse's, outside play) stays where it is.
//
// At the human skill it plays as a typical person: its reactions, head turns, aim and slips are drawn
// from the run's seed (HumanPace), its head overshoots a turn and settles back, and it knows only the
// cut until a lesson's tip shows it the duck or the block.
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

    // `wearable` drives the head of a phone or a head tracker; null where the mouse's head is the
    // wearable, turned through `input`'s controls.
    Autoplayer(GameProbe& probe, engine::World& world, engine::ScriptedInput& platform,
               engine::ScriptedHead* wearable, PlayerSkill skill = PlayerSkill::Expert,
               std::uint64_t seed = 1, bool blind = false, PlayerInput input = PlayerInput::Phone);

    // Hears the audio requests among the trace's records, and (blind) what the game says.
    void Record(std::string_view ev, std::span<const engine::TraceField> fields) override;
    // It hears the sounds asked for and, blind, what is said: no other record need be made for it.
    bool Wants(std::string_view ev) const override { return ev == "audio" || (blind_ && ev == "speech"); }

    // One frame's look, thought and move; at the input stage, after the script's commands.
    void Step();

    // The winner screen has been seen and read: the run may end.
    bool Done() const { return done_; }
    Summary Result() const;

    // "autoplay: won, levels 4, kills 31, score 5250, deaths 0, game time 512.5 s"
    static std::string SummaryLine(const Summary& s);
    // The trace's "summary" record.
    static void TraceSummary(const Summary& s);

protected:
    // The hands, the head and the menus are shared with the players that sense the game otherwise;
    // the fight is each one's own.
    enum class Answer { Duck, Block };

    // A name as heard, held in place: the game's names of objects and clips are short. A longer one
    // goes to the heap.
    class Name {
    public:
        Name& operator=(std::string_view s) {
            if (s.size() <= sizeof held_) {
                s.copy(held_, s.size());
                size_ = s.size();
            } else {
                longer_.assign(s);
                size_ = kLonger;
            }
            return *this;
        }
        std::string_view View() const { return size_ == kLonger ? std::string_view(longer_) : std::string_view(held_, size_); }

    private:
        static constexpr std::size_t kLonger = static_cast<std::size_t>(-1);
        char held_[32] = {};
        std::size_t size_ = 0;
        std::string longer_;
    };
    struct Sound {
        Name object;
        Name clip;
        std::optional<engine::Vector3> pos;
        double onset = 0;
    };
    struct Foe {
        std::string kind;
        engine::Vector3 pos;
        double yaw = 0;  // of pos, worked out as it is heard rather than each frame
        void Place(engine::Vector3 p) {
            pos = p;
            yaw = Yaw(p);
        }
        double heardAt = 0;
        engine::Vector3 velocity;
        bool moving = true;
        bool deflected = false;  // a cut glanced off: it must be answered first
        bool open = false;       // its guard is down
        double judgement = 1;    // its distance as judged by ear, as a share of the true one
        bool mirrored = false;   // heard in front when behind, or behind when in front
        double noticedAt = 0;    // a reaction after its last sound: when that sound can be acted on
    };
    struct Attempt {
        Answer answer = Answer::Duck;
        std::string kind;
        double until = 0;  // given up as unanswered after this
        bool star = false;
        double began = 0;
    };

    void Hear(const Sound& s);
    void HearPlayer(const Sound& s);
    void LookAtScreens(double now);
    void Press(const std::string& screen, const std::string& handler);
    bool Fighting() const;
    // What a lesson's tip asks for: 0 a cut, 1 a duck, 2 a block; -1 for words that are no tip's.
    int TipAsks(std::string_view text) const;

    // Blind: what it hears of the screens, and the focus keys it answers with.
    enum class Heard { Nothing, Start, ModeSelect, Rules, Calibration, Calibrating, SwingToStart, Play, LevelEnd, Died, Winner };
    void HearSpeech(std::string_view text, double now);
    void HearScreen(Heard screen, const std::string& wanted, double now);
    void ListenToScreens(double now);
    virtual void Fight(double now);
    void Lesson(double now, std::string_view tip);
    void Move(double dt);
    void Swing(double now);
    void StartAnswer(Answer answer, std::string_view kind, double now, bool star = false);
    void EndAnswer(bool answered);
    bool Facing(const Foe& foe) const;
    bool Closed(const Foe& foe) const;
    double Distance(const Foe& foe, double now) const;
    static double Yaw(engine::Vector3 pos);
    void Forget();

    // The human skill's own ways.
    virtual void FightAsPerson(double now);
    void MoveAsPerson(double now, double dt);
    // Sends the head where it has turned to, if it moved, and the touch as held.
    void Hold(double yaw, double pitch);
    // The input's own hands: the head turned towards (yaw, pitch) as far as its controls take it in
    // a frame, a cut, the block held or let go, a focus key pressed.
    void Steer(double yaw, double pitch);
    void Cut();
    void Block(bool held);
    void FocusKey(engine::KeyCode key);
    void Key(int code, std::optional<engine::KeyCode> key, bool down);
    bool VirtualHead() const { return !wearable_; }
    // Facing the front, as the calibration makes it: a head the controls cannot move outside play is
    // taken as the front from there.
    void FaceFront();
    void TurnTo(double yaw, bool aimed);
    bool SettledOn(const Foe& foe) const;
    static double HeardYaw(const Foe& foe);
    bool Knows(Answer a) const { return a == Answer::Duck ? knowsDuck_ : knowsBlock_; }
    std::optional<Answer> Choose(const Foe& foe, bool wrong) const;

    GameProbe& probe_;
    engine::World& world_;
    engine::ScriptedInput& platform_;
    engine::ScriptedHead* wearable_;
    PlayerInput input_;
    // The desktop's hands: what is held down, and the settings a player knows their input by.
    double degreesPerPixel_ = 0.2, turnSpeed_ = 90;
    int turnKey_ = 0;  // -1 the left key held, 1 the right one
    bool duckHeld_ = false, blockHeld_ = false;
    float stick_ = 0;

    // What it keeps of the fight lives in room taken when it is made: hearing and fighting take
    // nothing from the heap in a frame of play.
    static constexpr std::size_t kRoom = 64 * 1024;
    std::unique_ptr<std::byte[]> room_ = std::make_unique<std::byte[]>(kRoom);
    std::pmr::monotonic_buffer_resource arena_{room_.get(), kRoom};
    std::pmr::unsynchronized_pool_resource pool_{&arena_};

    std::pmr::vector<Sound> pending_{&pool_};  // delayed requests, heard at their onset
    std::pmr::map<std::string, Foe, std::less<>> foes_{&pool_};
    std::pmr::map<std::string, Answer, std::less<>> answers_{&pool_};  // by kind: the answer that last worked, or the other after a miss
    std::pmr::set<std::string, std::less<>> guarded_{&pool_};          // kinds whose cuts glance off until answered
    std::optional<Attempt> attempt_;
    std::pmr::vector<double> attacks_{&pool_};  // when to react to the attacks heard
    std::pmr::vector<double> stars_{&pool_};    // when to react to the stars heard

    // The head and the hands.
    double yaw_ = 0, pitch_ = 0;
    bool tookOver_ = false;
    double targetYaw_ = 0, targetPitch_ = 0;
    bool touching_ = false;
    double lastSwing_ = -10;

    // A person's head, hands and knowledge; only at the human skill.
    std::optional<HumanPace> human_;
    struct Turn {
        enum class Phase { Still, Sweep, Pause, Settle };
        Phase phase = Phase::Still;
        double intended = 0;  // where it means to look: where the foe was heard
        double aim = 0;       // where the turn ends, a little off
        double sweepTo = 0;   // past the aim: the overshoot
        double rate = 0;
        double pauseUntil = 0;
        double startAt = -1;  // a turn decided on, begun after a reaction
        double pendingYaw = 0;
        bool pendingAimed = true;
    } turn_;
    double nodRate_ = 0;
    double cutGap_ = 0;
    bool swingAnswered_ = true;  // the last cut was heard landing or glancing off
    bool knowsDuck_ = false, knowsBlock_ = false;
    std::optional<Answer> taught_;  // the answer the latest lesson showed
    std::pmr::set<std::string, std::less<>> hurtBy_{&pool_};  // kinds whose blows landed: their swings are listened for

    // What is on screen, looked at a few times a second.
    std::vector<GameProbe::ScreenView> screens_;
    bool playStopped_ = false;  // one of them stops play
    double nextLook_ = 0;
    std::string seenScreen_;  // the screen and button waited on
    double seenAt_ = 0;
    double tipActionAt_ = -1;
    int tipAction_ = 0;
    double calibrateAt_ = -1;
    double panelAt_ = -1;

    // Blind: the screen last heard, the focus last heard and the button it is after.
    bool blind_ = false;
    Heard heard_ = Heard::Nothing;
    std::string focusLabel_;
    bool focusUsable_ = false;
    std::string wanted_;
    double wantedFrom_ = 0;
    double nextKeyAt_ = 0;
    int tabs_ = 0;
    std::string tipHeard_;
    double tipHeardAt_ = -1;
    int tipTries_ = 0;
    double panelHeardAt_ = -1;

    // The tally.
    bool seen_[3] = {};  // the outcome screens (level end, winner, death) open at the last look
    int levels_ = 0;
    int kills_ = 0;
    std::int64_t score_ = 0;
    int deaths_ = 0;
    bool won_ = false;
    double wonAt_ = 0;
    bool done_ = false;
};

}  // namespace velkaro

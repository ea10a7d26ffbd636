#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "players/Autoplayer.h"
#include "players/Ears.h"

namespace engine {
class AudioRecorder;
}  // namespace engine

namespace velkaro {

// The built-in player that plays by ear: it has the two ears' signals of the binaural mix, what the
// game says (the `speech` records) and the keys; no sound request, position, clip or object name.
// Screens it works as the player without sight does (Autoplayer's focus keys).
//
// In a fight it places each onset its ears hear at one of the four points the rules say foes come
// from, weighing the sounds of the last seconds, and turns a little off the front/back line to tell
// the two apart when they are mixed up. Facing one it cuts again and again. A sound from it just
// after a cut is the cut glancing off: it answers the blow to come as that sound asks, learnt in the
// lessons (a sound that glanced off while a lesson's tip showed a duck or a block asks for that
// answer), the nearest sound learnt telling it; before any lesson it ducks. Two quick sounds from a
// foe just come are a star thrown: it ducks.
class ByEarPlayer : public Autoplayer {
public:
    static constexpr int kRate = 48000;  // the mix's, as --audio-out writes it

    ByEarPlayer(GameProbe& probe, engine::World& world, engine::ScriptedInput& platform,
                engine::ScriptedHead* wearable, std::vector<Ears::Direction> head,
                PlayerSkill skill = PlayerSkill::Expert, std::uint64_t seed = 1, PlayerInput input = PlayerInput::Phone);

    // What a listener knows of their own ears: noise bursts from every side, mixed by `scratch`
    // (a recorder of its own, heard through its listener). Empty when it mixes nothing.
    static std::vector<Ears::Direction> LearnHead(engine::AudioRecorder& scratch);

    // The next stretch of the mix, as the run renders it in step with game time.
    void Hear(const float* frames, int count);

    // The speech records, heard; and the audio records, which only keep the summary's tally of foes
    // killed (as the other players count them) and never reach the fight, which has the mix alone.
    void Record(std::string_view ev, std::span<const engine::TraceField> fields) override;
    bool Wants(std::string_view ev) const override { return ev == "speech" || ev == "audio"; }

protected:
    void Fight(double now) override;
    void FightAsPerson(double now) override;

private:
    void TallyKill(std::span<const engine::TraceField> fields);

    struct Onset {
        double time = 0;
        double head = 0;     // the head's yaw then
        double yaw = 0;      // world yaw of the reading taken
        double mirror = 0;   // and of its front/back mirror
        bool resolved = false;
        bool centred = false;  // heard as from ahead or behind the head
        int kind = 0;          // the ears' kind of sound
    };

    void Listen(double now);
    void Weigh(const Onset& o);
    void Think(double now, bool person);
    bool Ignored(double time) const;
    int Point() const;  // the point the foe is taken to stand at, -1 none
    using Signature = std::array<double, 10>;
    Signature SignatureAt(double time) const;
    static double Unlike(const Signature& a, const Signature& b);
    void Hurt(double now);
    void Guard(Autoplayer::Answer a, double hold, double now, bool star);
    void Acted(double now) { acted_.push_back(now); }

    Ears ears_;
    std::int64_t heardFrames_ = 0;
    std::vector<float> sound_;  // the last second of the mix, stereo
    std::FILE* placements_ = nullptr;

    // Where the foe is: support for each of the four points (the world's front, right, back, left).
    std::array<double, 4> support_{};
    double lastWeighed_ = -100;
    double foeHeardAt_ = -100;
    double foeFirstAt_ = -100;
    std::vector<double> recent_;  // onsets of the foe since it came, for the star's pair
    bool starDucked_ = false;
    int probing_ = -1;  // the point whose front/back is being told apart by a turn off it
    int locked_ = -1;   // the point told, held while sounds from the line between it and its opposite say nothing
    double toldAt_ = -100;  // the last sound off that line
    double glancedAt_ = -100;

    // The hands' own sounds, not to be taken for the foe's.
    std::vector<double> acted_;

    // What sounds mean, learnt.
    struct Meaning {
        Signature sound;
        Autoplayer::Answer answer;
        int kind = 0;
    };
    std::vector<Meaning> meanings_;  // sounds that glanced off in a lesson, and the answer it taught
    std::optional<Autoplayer::Answer> lessonTaught_;    // the answer the lesson now under way showed
    bool inLesson_ = false;
    std::optional<Signature> answeredSound_;  // the sound the answer held now was for
    int answeredKind_ = 0;
    double answerBegan_ = -1;
    Autoplayer::Answer answerGiven_ = Autoplayer::Answer::Duck;
    bool braceForStars_ = false;  // hit by a star: every foe just come may throw one
    std::string lesson_;  // the lesson last announced
    double lastCut_ = -10;
    bool cutGlanced_ = false;
    double answerEnds_ = -1;
    double pendingAt_ = -1;  // a person's reaction before an answer
    Autoplayer::Answer pending_ = Autoplayer::Answer::Duck;
    double pendingHold_ = 0;
    bool pendingStar_ = false;
};

}  // namespace velkaro

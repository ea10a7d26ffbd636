#pragma once

#include <cstdint>
#include <random>

namespace velkaro {

// A typical person's pace, aim and slips, drawn from the run's seed for the built-in player's
// human skill. It keeps its own generator, so the game's own draws are the same whichever skill
// plays.
class HumanPace {
public:
    enum class Slip { None, Wrong, Missed };

    explicit HumanPace(std::uint64_t seed);

    // From a sound's onset to the first move: about a third of a second, never under 0.2 s.
    double Reaction();
    // The same to a sound it has learnt to expect: a blow it took from that kind of foe.
    double PrimedReaction();
    // Peak rate of one head turn, degrees a second.
    double TurnRate();
    // How far a turn of `degrees` carries past where it was meant to stop.
    double Overshoot(double degrees);
    // Degrees off the direction a foe was heard from.
    double AimError();
    // Rate of bending down and straightening up, degrees a second.
    double NodRate();
    // How far down a duck looks, degrees.
    double DuckPitch();
    // Wait after a cut before the next.
    double CutGap();
    // How long a block or a duck is held before it is given up as unanswered.
    double AnswerHold();
    // A foe's distance as judged by its loudness, as a share of the true one.
    double DistanceJudgement();
    // A sound from in front heard as from behind, or the other way round: the first sound of a foe
    // sometimes is, until a later one (heard with the head turned) sets it right.
    bool FrontBackConfusion();
    bool ConfusionResolved();
    // Now and then the wrong answer to an attack, or none.
    Slip Answer();

private:
    double Uniform();  // [0, 1)
    double Normal();   // mean 0, deviation 1

    std::mt19937_64 engine_;
};

}  // namespace velkaro

#include "players/HumanPace.h"

#include <algorithm>
#include <cmath>

namespace velkaro {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Kept apart from the game's generator, which is seeded with the same number.
constexpr std::uint64_t kStream = 0x68756d616e706163ULL;

constexpr double kWrongAnswer = 0.05;
constexpr double kNoAnswer = 0.05;

}  // namespace

HumanPace::HumanPace(std::uint64_t seed) : engine_(seed ^ kStream) {}

double HumanPace::Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

double HumanPace::Normal() {
    // Box-Muller, written out: the standard library's distributions differ between libraries.
    double u = 1.0 - Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * Uniform());
}

double HumanPace::Reaction() {
    // Skewed as reaction times are: a median of 0.33 s, a long tail of slow ones.
    return std::min(1.0, 0.2 + 0.13 * std::exp(0.45 * Normal()));
}

double HumanPace::PrimedReaction() { return std::max(0.2, 0.8 * Reaction()); }

double HumanPace::TurnRate() { return std::clamp(200.0 + 40.0 * Normal(), 120.0, 320.0); }

double HumanPace::Overshoot(double degrees) {
    if (degrees < 10) return 0;
    return std::min(12.0, degrees * (0.05 + 0.1 * Uniform()));
}

double HumanPace::AimError() { return std::clamp(4.0 * Normal(), -12.0, 12.0); }

double HumanPace::NodRate() { return std::clamp(220.0 + 40.0 * Normal(), 140.0, 320.0); }

double HumanPace::DuckPitch() { return 70.0 + 15.0 * Uniform(); }

double HumanPace::CutGap() { return 0.6 + 0.4 * Uniform(); }

double HumanPace::AnswerHold() { return 1.1 + 0.4 * Uniform(); }

double HumanPace::DistanceJudgement() { return std::clamp(1.0 + 0.12 * Normal(), 0.7, 1.3); }

bool HumanPace::FrontBackConfusion() { return Uniform() < 0.2; }

bool HumanPace::ConfusionResolved() { return Uniform() < 0.6; }

HumanPace::Slip HumanPace::Answer() {
    double u = Uniform();
    return u < kWrongAnswer ? Slip::Wrong : u < kWrongAnswer + kNoAnswer ? Slip::Missed : Slip::None;
}

}  // namespace velkaro

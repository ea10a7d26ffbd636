#pragma once

#include <cstdint>

namespace velkaro {

// The score of the level being played. Each kill's points are doubled while the radar is hidden,
// and a level score that beats the stored high score is saved at once.
class ScoreTracker {
public:
    void AddKillScore(std::int32_t scoreIncrement);
    void ResetScore() { totalScoreForLevel = 0; }
    std::int32_t TotalScoreForLevel() const { return totalScoreForLevel; }

private:
    std::int32_t totalScoreForLevel = 0;
};

}  // namespace velkaro

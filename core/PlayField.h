#pragma once

namespace velkaro {

// The fight in the gameplay scene as the main mode drives it. The enemy spawner is the one kind
// of it, so the modes reach the fighters without depending on them.
class PlayField {
public:
    virtual ~PlayField() = default;

    // Play has begun: spawn requests are taken from now on.
    virtual void BeginPlay() = 0;
    // The next level is played as its lesson first, or straight away.
    virtual void ChooseLesson(bool lesson) = 0;
    // Starts the round in the chosen way.
    virtual void StartRound() = 0;
    // A level loads: full health, a fresh score, and the round started.
    virtual void StartLevel() = 0;
    // The player retries after dying: full health, a fresh score, no block or duck left raised.
    virtual void ResetForReplay() = 0;
};

}  // namespace velkaro

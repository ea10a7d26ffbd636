/*
 * Polls the player's duck and block state once a frame while counting a time window down.
 */
#include "combat/AnswerWindow.h"

#include "combat/FrameSum.h"
#include "combat/Player.h"
#include "engine/scene/Time.h"

namespace velkaro {

// `answer` is held by reference across frames, so it must outlive the routine. Marks are only ever
// set, so the caller supplies it cleared.
engine::Routine AnswerWindow(float seconds, bool duckable, bool blockable, Answer& answer,
                             std::function<void()> onAnswer) {
    float remaining = seconds;
    while (remaining > kFrameSumMargin) {
        // Fetched anew each frame, as the player may go while the routine waits; without one, time
        // just runs down.
        Player* player = Player::Instance.Get();
        bool answered = false;
        if (player && player->isDucking && duckable) {
            answer.ducked = true;
            answered = true;
        }
        if (player && player->isBlocking && player->IsFacingAnEnemy() && blockable) {
            answer.blocked = true;
            answered = true;
        }
        if (answered) {
            if (onAnswer) onAnswer();
            remaining = -1.0f;
        }
        remaining -= engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
}

}  // namespace velkaro

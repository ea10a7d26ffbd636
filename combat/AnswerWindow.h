#pragma once

#include <functional>

#include "engine/scene/Routine.h"

namespace velkaro {

// How the player met an attack's window; both can be seen in one frame.
struct Answer {
    bool ducked = false;
    bool blocked = false;
};

// Holds an attack's window open for `seconds`: in this frame first, then once in each later
// frame, it marks a duck (when `duckable`) and a block made facing an enemy (when `blockable`),
// running `onAnswer` once, in the frame the first answer is seen. It closes one frame after that,
// or when the time is up.
engine::Routine AnswerWindow(float seconds, bool duckable, bool blockable, Answer& answer,
                             std::function<void()> onAnswer = {});

}  // namespace velkaro

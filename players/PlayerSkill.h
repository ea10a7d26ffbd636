#pragma once

namespace velkaro {

// How well a built-in player plays: `Expert` as a machine can, `Human` as a typical person does.
enum class PlayerSkill { Expert, Human };

}  // namespace velkaro

#pragma once

#include "engine/data/Range.h"

namespace velkaro {

// What the fighters' numbers may be, shared so that an enemy and a star read alike. Each bound is
// one a round can still be played through: a value past it stalls play without a word.
inline constexpr engine::Range kSpeedRange = engine::Range::Above(0, 100);  // metres a second
// Where a walker stops short of the player: nearer, its steps pass over the spot and it never
// arrives.
inline constexpr engine::Range kDistanceRange = engine::Range::From(0.5, 1000);  // metres
// What an enemy's blow or a star takes: 0 still injures.
inline constexpr engine::Range kHarmRange = engine::Range::From(0, 100);  // health points
// What a cut takes: at 0 no enemy ever dies.
inline constexpr engine::Range kCutDamageRange = engine::Range::From(1, 100);  // health points
// Answers an enemy needs before a cut lands: each costs one attack cycle of several seconds.
inline constexpr engine::Range kGuardCountRange = engine::Range::From(0, 5);
// Enemies kept in play: with none, a round passes in silence.
inline constexpr engine::Range kInPlayRange = engine::Range::From(1, 100);
inline constexpr engine::Range kDelayRange = engine::Range::From(0, 600);  // seconds
// The wait before the next enemy and the length of a swing, during which no cut starts.
inline constexpr engine::Range kPaceRange = engine::Range::From(0, 10);  // seconds
// A time between repeats: above 0, so that a repeat never comes every frame.
inline constexpr engine::Range kIntervalRange = engine::Range::Above(0, 600);
// The longest a walker may take from its spawn point to where it stops, at its speed.
inline constexpr float kLongestWalkSeconds = 30.0f;

}  // namespace velkaro

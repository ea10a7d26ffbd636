#include <gtest/gtest.h>

#include <array>

#include "players/SoundKinds.h"

using velkaro::SoundKinds;

namespace {

// A sound loud in the bands from `from` to `to`, falling off either side.
SoundKinds::Timbre Band(std::size_t from, std::size_t to) {
    SoundKinds::Timbre t{};
    for (std::size_t b = 0; b < SoundKinds::kBands; ++b)
        t[b] = b < from ? -6.0 * static_cast<double>(from - b) : b > to ? -6.0 * static_cast<double>(b - to) : 0.0;
    return t;
}

// Duller from behind: the top bands 8 dB down.
SoundKinds::Timbre Behind() {
    SoundKinds::Timbre t{};
    for (std::size_t b = 10; b < SoundKinds::kBands; ++b) t[b] = -8;
    return t;
}

SoundKinds::Timbre Plus(SoundKinds::Timbre a, const SoundKinds::Timbre& b) {
    for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
    return a;
}

}  // namespace

// Two narrow sounds apart in pitch are of two kinds, each heard again, louder or softer, of its own;
// a broad one is neither.
TEST(SoundKinds, TellTheSameSoundAgainFromAnother) {
    SoundKinds kinds;
    const SoundKinds::Timbre flat{};
    const std::array<SoundKinds::Timbre, 1> ways{flat};
    const int low = kinds.Classify(Band(3, 4), ways.data(), 1, 1, 0).kind;
    const int high = kinds.Classify(Band(9, 10), ways.data(), 1, 1, 0).kind;
    const int broad = kinds.Classify(Band(2, 13), ways.data(), 1, 1, 0).kind;
    EXPECT_NE(low, high);
    EXPECT_NE(broad, low);
    EXPECT_NE(broad, high);
    SoundKinds::Timbre louder = Band(3, 4);
    for (double& b : louder) b += 12;  // level does not make a kind
    const SoundKinds::Match again = kinds.Classify(louder, ways.data(), 1, 1, 0);
    EXPECT_EQ(again.kind, low);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(kinds.Classify(Band(9, 10), ways.data(), 1, 1, 0).kind, high);
    EXPECT_EQ(kinds.All().size(), 3u);
}

// A kind first heard from a side, where its way is known, is heard again from behind: its colour
// says which of the two ways it came, and it is still the same kind.
TEST(SoundKinds, AKindKnownFromASideTellsFrontFromBack) {
    SoundKinds kinds;
    const SoundKinds::Timbre side{};
    const int kind = kinds.Classify(Band(5, 12), &side, 1, 1, 0).kind;
    const std::array<SoundKinds::Timbre, 2> frontOrBack{SoundKinds::Timbre{}, Behind()};
    const SoundKinds::Match fromBehind = kinds.Classify(Plus(Band(5, 12), Behind()), frontOrBack.data(), 2, 2, 2);
    EXPECT_EQ(fromBehind.kind, kind);
    EXPECT_TRUE(fromBehind.told);
    EXPECT_EQ(fromBehind.way, 1u);
    const SoundKinds::Match fromAhead = kinds.Classify(Band(5, 12), frontOrBack.data(), 2, 2, 2);
    EXPECT_TRUE(fromAhead.told);
    EXPECT_EQ(fromAhead.way, 0u);
    // Never heard from a known way, a kind tells nothing.
    const int other = kinds.Classify(Band(0, 3), frontOrBack.data(), 2, 2, 2).kind;
    const SoundKinds::Match unknown = kinds.Classify(Plus(Band(0, 3), Behind()), frontOrBack.data(), 2, 2, 2);
    EXPECT_EQ(unknown.kind, other);
    EXPECT_FALSE(unknown.told);
}

// Heard centred as the head turns under it, across the back of the yaw's range as well; a foe of a
// kind faced exactly, one after another at their own yaws, is not.
TEST(SoundKinds, AKindCentredWhileTheHeadTurnsIsHeadLocked) {
    SoundKinds kinds;
    const SoundKinds::Timbre flat{};
    const int voice = kinds.Classify(Band(4, 8), &flat, 1, 1, 1).kind;
    kinds.Count(voice, true, 175, 10.0);
    kinds.Count(voice, true, 178, 10.3, true);
    EXPECT_FALSE(kinds.Find(voice)->HeadLocked()) << "one hearing, and 3 degrees of turn, tell nothing";
    kinds.Count(voice, true, -174, 10.6, true);
    kinds.Count(voice, true, -170, 12.0);
    EXPECT_TRUE(kinds.Find(voice)->HeadLocked());
    // Faced one after the other, seconds apart, each exactly ahead.
    const int steps = kinds.Classify(Band(11, 14), &flat, 1, 1, 1).kind;
    kinds.Count(steps, true, 0, 20.0);
    kinds.Count(steps, true, 0, 21.8);
    kinds.Count(steps, true, 90, 30.0);
    kinds.Count(steps, true, 90, 31.8);
    EXPECT_FALSE(kinds.Find(steps)->HeadLocked());
    // Heard once off to a side, it was never in the head.
    kinds.Count(voice, false, 0, 13.0);
    EXPECT_FALSE(kinds.Find(voice)->HeadLocked());
    EXPECT_EQ(kinds.Find(99), nullptr);
}

#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velkaro {

// The kinds of sound a listener has met: each new sound is taken for the kind it is most like, by
// its spectrum once the colour its direction gives it is taken out, or starts a kind of its own.
// A kind keeps its id for good, so that "the same sound again" is known across a game. It knows
// no names: what a kind means is for the player to learn.
class SoundKinds {
public:
    static constexpr std::size_t kBands = 16;
    using Timbre = std::array<double, kBands>;  // level per band, dB

    SoundKinds();

    struct Kind {
        int id = 0;
        int heard = 0;    // sounds taken for it
        int centred = 0;  // of them, the ones that differed not at all between the ears
        // Centred hearings in a run, each within a second of the one before: the yaw at the run's
        // first, how far left and right of it the head was since, and when the last was.
        double runYaw = 0, runLeft = 0, runRight = 0, runLast = -1e9;
        bool turnedCentred = false;  // some run spread over a turn of the head
        // Always centred, even while the head turned: the listener's own sounds and voices, which
        // move with the head. A foe faced exactly is centred too, but a turn makes it move off.
        bool HeadLocked() const { return heard >= 2 && centred == heard && turnedCentred; }
    };

    // What a sound heard as `heard` is taken for, coming one of `count` ways, each colouring it by
    // `colourings[i]` as the head does from there. Ways from `open` on are only weighed against
    // sounds of a kind heard from a known way: unlikely ways, that would otherwise bend any sound
    // to any kind. `known`, if less than `count`, is the way it is known to have come.
    struct Match {
        int kind = 0;
        std::size_t way = 0;  // the way whose colouring fits the kind best
        bool told = false;    // that way fits clearly better than any other: the sound said where it came from
        bool isNew = false;
    };
    Match Classify(const Timbre& heard, const Timbre* colourings, std::size_t count, std::size_t open, std::size_t known);
    // The kind nearest to a sound, as Classify weighs it, without counting the sound in: 0 if none.
    struct Nearest {
        int kind = 0;
        double unlike = 0;  // dB per sounding band
    };
    Nearest Closest(const Timbre& heard, const Timbre* colourings, std::size_t count, std::size_t open) const;
    // Counts a sound taken for `kind`, heard `centred` or not with the head at `yaw` at `time`;
    // an onset that only continues a sound is not counted, but tells what the head did meanwhile.
    void Count(int kind, bool centred, double yaw, double time, bool continues = false);

    const Kind* Find(int id) const;
    const std::vector<Kind>& All() const { return kinds_; }

private:
    static constexpr std::size_t kMostExamples = 8;
    struct Example {
        Timbre timbre{};    // a sound of the kind as it sounds dry, over its loudest band
        bool sure = false;  // heard from a known way
    };
    // Sounds of the kind as they were heard: one sound is heard differently under others, or far.
    struct Model {
        std::array<Example, kMostExamples> examples{};
        std::size_t count = 0;
        void Add(const Example& example);
    };
    static Timbre Dry(const Timbre& heard, const Timbre& colouring);
    static double Unlike(const Timbre& a, const Timbre& b);

    std::vector<Kind> kinds_;
    std::vector<Model> models_;
};

}  // namespace velkaro

#include "players/SoundKinds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velkaro {
namespace {

constexpr double kKindFloor = 20;    // dB under a sound's loudest band that still tell it
constexpr double kKindNear = 3.0;    // dB per sounding band, on average, within which a sound is of a kind
constexpr double kKindTells = 0.4;   // dB per band by which one way must fit better to tell it
constexpr double kKindKeeps = 0.5;   // share of kKindNear beyond which a sound of a kind is kept as an example
constexpr std::size_t kKindLeastBands = 3;
constexpr double kKindRunGap = 1.0;       // seconds between centred hearings that keep one run
constexpr double kKindLockedTurn = 10;    // degrees the head turns within a run that show it head-locked

}  // namespace

SoundKinds::SoundKinds() {
    // Room for a game's kinds, so that meeting a new one does not allocate.
    kinds_.reserve(256);
    models_.reserve(256);
}

SoundKinds::Timbre SoundKinds::Dry(const Timbre& heard, const Timbre& colouring) {
    Timbre dry{};
    double loudest = -1e300;
    for (std::size_t b = 0; b < kBands; ++b) {
        dry[b] = heard[b] - colouring[b];
        loudest = std::max(loudest, dry[b]);
    }
    for (double& d : dry) d = std::max(d - loudest, -kKindFloor);
    return dry;
}

double SoundKinds::Unlike(const Timbre& a, const Timbre& b) {
    // Over the bands where either sounds: two narrow sounds apart are not alike for the silence
    // they share.
    double sum = 0;
    std::size_t sounding = 0;
    for (std::size_t i = 0; i < kBands; ++i) {
        sum += std::abs(a[i] - b[i]);
        sounding += std::max(a[i], b[i]) > -kKindFloor;
    }
    return sum / static_cast<double>(std::max<std::size_t>(sounding, kKindLeastBands));
}

void SoundKinds::Model::Add(const Example& example) {
    // The first stays, as the kind's founder; the oldest of the rest makes room.
    if (count == kMostExamples) {
        std::move(examples.begin() + 2, examples.end(), examples.begin() + 1);
        --count;
    }
    examples[count++] = example;
}

SoundKinds::Nearest SoundKinds::Closest(const Timbre& heard, const Timbre* colourings, std::size_t count, std::size_t open) const {
    Nearest nearest;
    double best = 1e300;
    for (std::size_t w = 0; w < std::min<std::size_t>(count, 3); ++w) {
        const Timbre dry = Dry(heard, colourings[w]);
        for (std::size_t m = 0; m < models_.size(); ++m)
            for (std::size_t e = 0; e < models_[m].count; ++e) {
                if (w >= open && !models_[m].examples[e].sure) continue;
                const double u = Unlike(dry, models_[m].examples[e].timbre);
                if (u < best) best = u, nearest = {kinds_[m].id, u};
            }
    }
    return nearest;
}

SoundKinds::Match SoundKinds::Classify(const Timbre& heard, const Timbre* colourings, std::size_t count, std::size_t open,
                                       std::size_t known) {
    std::array<Timbre, 3> dry{};
    count = std::min(count, dry.size());
    for (std::size_t w = 0; w < count; ++w) dry[w] = Dry(heard, colourings[w]);
    Match match;
    double best = 1e300;
    std::size_t bestModel = 0;
    for (std::size_t m = 0; m < models_.size(); ++m)
        for (std::size_t e = 0; e < models_[m].count; ++e)
            for (std::size_t w = 0; w < count; ++w) {
                const Example& example = models_[m].examples[e];
                if (w >= open && !example.sure) continue;
                const double u = Unlike(dry[w], example.timbre);
                if (u < best) {
                    best = u;
                    bestModel = m;
                    match.way = w;
                }
            }
    const bool isKnown = known < count;
    if (best > kKindNear) {
        match.way = isKnown ? known : 0;
        match.isNew = true;
        match.kind = static_cast<int>(kinds_.size()) + 1;
        kinds_.push_back({match.kind});
        models_.emplace_back();
        models_.back().Add({dry[match.way], isKnown});
        return match;
    }
    match.kind = kinds_[bestModel].id;
    Model& model = models_[bestModel];
    // Which way fits the sounds of the kind heard from known ways.
    std::array<double, 3> sureFit{1e300, 1e300, 1e300};
    for (std::size_t e = 0; e < model.count; ++e)
        if (model.examples[e].sure)
            for (std::size_t w = 0; w < count; ++w) sureFit[w] = std::min(sureFit[w], Unlike(dry[w], model.examples[e].timbre));
    const bool anySure = sureFit[0] < 1e300;
    if (anySure) {
        std::size_t fits = 0;
        for (std::size_t w = 1; w < count; ++w)
            if (sureFit[w] < sureFit[fits]) fits = w;
        double other = 1e300;
        for (std::size_t w = 0; w < count; ++w)
            if (w != fits) other = std::min(other, sureFit[w]);
        if (other - sureFit[fits] >= kKindTells) {
            match.way = fits;
            match.told = true;
        }
    }
    // A sound unlike the kind's others, or the first from a known way, is kept as one of its own.
    const std::size_t way = isKnown ? known : match.way;
    if (best > kKindNear * kKindKeeps || (isKnown && !anySure)) model.Add({dry[way], isKnown});
    return match;
}

void SoundKinds::Count(int kind, bool centred, double yaw, double time, bool continues) {
    if (kind < 1 || static_cast<std::size_t>(kind) > kinds_.size()) return;
    Kind& k = kinds_[static_cast<std::size_t>(kind - 1)];
    if (!continues) {
        ++k.heard;
        k.centred += centred;
    }
    if (!centred) {
        k.runLast = -1e9;
        return;
    }
    // Two foes of a kind faced in turn are each centred at their own yaw; a voice stays centred
    // while the head turns under it.
    if (time - k.runLast > kKindRunGap) {
        k.runYaw = yaw;
        k.runLeft = k.runRight = 0;
    }
    const double turn = std::remainder(yaw - k.runYaw, 360.0);
    k.runLeft = std::min(k.runLeft, turn);
    k.runRight = std::max(k.runRight, turn);
    k.runLast = time;
    if (k.runRight - k.runLeft >= kKindLockedTurn) k.turnedCentred = true;
}

const SoundKinds::Kind* SoundKinds::Find(int id) const {
    if (id < 1 || static_cast<std::size_t>(id) > kinds_.size()) return nullptr;
    return &kinds_[static_cast<std::size_t>(id - 1)];
}

}  // namespace velkaro

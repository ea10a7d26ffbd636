#include "players/Ears.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace velkaro {
namespace {

using EarComplex = std::complex<double>;

constexpr std::array<std::pair<double, double>, Ears::kBands> kEarBands = {
    {{300, 700}, {700, 1500}, {1500, 3000}, {3000, 6000}, {6000, 12000}}};
constexpr std::array<std::pair<double, double>, 6> kOnsetBands = {
    {{100, 300}, {300, 700}, {700, 1500}, {1500, 3000}, {3000, 6000}, {6000, 16000}}};
constexpr double kTimbreLow = 150, kTimbreHigh = 16000;
constexpr double kPhaseLow = 200, kPhaseHigh = 1400;  // where the phase between the ears is heard
constexpr std::size_t kHeardWindow = 4096;                 // frames listened to for one sound
constexpr std::size_t kHeardTransform = 2 * kHeardWindow;       // room for every lag
constexpr std::size_t kOnsetHop = 256;                     // onsets are looked for this often
constexpr double kOnsetRise = 7.94;                        // 9 dB
constexpr double kOnsetSwell = 15.8;                       // 12 dB over the hops before the recent ones
constexpr double kOnsetSwelling = 2.0;                     // and 3 dB over the recent ones
constexpr double kOnsetAudible = 1e-10;                    // a band's power in a hop worth hearing
constexpr double kOnsetRefractory = 0.03;                  // seconds between onsets
constexpr double kEarsMaxLag = 0.001;
constexpr double kSourceMoves = 25;  // degrees a source may move between its onsets
constexpr double kSourceColour = 8;   // dB per band, on average, that one source's sounds may differ
constexpr double kSourceDegreesPerDb = 3;
constexpr double kSourceForget = 8;       // seconds a source is remembered, past a foe's pause between blows
constexpr double kTurnTells = 10;        // degrees of turn that tells front from back
constexpr double kTurnResolves = 400;   // squared degrees the wrong reading must lag by
constexpr double kCentred = -200;       // dB of left less right under both: none at all but rounding
constexpr double kContinues = 0.25;     // seconds within which a later onset from the same place is the same sound
constexpr double kBreaksOut = 1.5;      // dB per band within which a sound under another is plainly of a kind met
constexpr double kLike = 3.0;           // dB per band within which a continuing onset sounds like a kind
constexpr double kKindTaughtApart = 40; // degrees between the readings within which a kind learns from a sound

double WrapAzimuth(double a) {
    a = std::fmod(a + 180.0, 360.0);
    if (a < 0) a += 360.0;
    a -= 180.0;
    return a == -180.0 ? 180.0 : a;
}

double AzimuthsApart(double a, double b) { return std::abs(WrapAzimuth(a - b)); }

// The forward twiddles of a transform of `n`, the inverse's being their conjugates.
std::vector<EarComplex> Twiddles(std::size_t n) {
    std::vector<EarComplex> w(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        w[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
    return w;
}

void Fourier(std::vector<EarComplex>& x, const std::vector<EarComplex>& twiddles, bool inverse) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t step = n / len;
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                const EarComplex v = inverse ? std::conj(twiddles[k * step]) : twiddles[k * step];
                const EarComplex a = x[i + k], b = x[i + k + len / 2] * v;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
    }
}

}  // namespace

Ears::Ears(int rate, std::vector<Direction> head)
    : rate_(rate),
      head_(std::move(head)),
      ring_(4 * kHeardWindow * 2),
      hopTwiddles_(Twiddles(2 * kOnsetHop)),
      windowTwiddles_(Twiddles(kHeardTransform)),
      hopTaper_(2 * kOnsetHop),
      hopStretch_(2 * 2 * kOnsetHop),
      sound_(2 * kHeardWindow),
      before_(2 * kHeardWindow),
      heardSpectra_{std::vector<EarComplex>(kHeardTransform), std::vector<EarComplex>(kHeardTransform)},
      quietSpectra_{std::vector<EarComplex>(kHeardTransform), std::vector<EarComplex>(kHeardTransform)},
      cross_(kHeardTransform) {
    for (std::size_t f = 0; f < hopTaper_.size(); ++f)
        hopTaper_[f] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(f) / static_cast<double>(hopTaper_.size()));
    const double binHz = static_cast<double>(rate_) / (2 * kOnsetHop);
    for (std::size_t b = 0; b < kOnsetBands.size(); ++b) {
        // The bins of 1 to kOnsetHop - 1 whose frequency lies in the band.
        auto first = static_cast<std::size_t>(std::ceil(kOnsetBands[b].first / binHz));
        auto last = static_cast<std::size_t>(std::ceil(kOnsetBands[b].second / binHz));
        first = std::clamp<std::size_t>(first, 1, kOnsetHop);
        last = std::clamp<std::size_t>(last, first, kOnsetHop);
        onsetBins_[b] = {first, last};
    }
    for (auto& x : hopSpectra_) x.resize(2 * kOnsetHop);
    timbreBandOfBin_.assign(kHeardTransform / 2, -1);
    const double windowBinHz = static_cast<double>(rate_) / static_cast<double>(kHeardTransform);
    for (std::size_t k = 1; k < kHeardTransform / 2; ++k) {
        const double hz = static_cast<double>(k) * windowBinHz;
        if (hz < kTimbreLow || hz >= kTimbreHigh) continue;
        const auto band = static_cast<std::size_t>(std::log(hz / kTimbreLow) / std::log(kTimbreHigh / kTimbreLow) * SoundKinds::kBands);
        timbreBandOfBin_[k] = static_cast<int>(std::min(band, SoundKinds::kBands - 1));
    }
    sources_.reserve(64);
    placed_.reserve(64);
}

// Both ears' spectra of a stretch, tapered quickly at its start so that an onset's attack counts.
void Ears::EarSpectra(const std::vector<float>& stereo, std::array<std::vector<EarComplex>, 2>& out) const {
    for (auto& x : out) std::fill(x.begin(), x.end(), EarComplex{});
    const std::size_t frames = std::min(kHeardWindow, stereo.size() / 2), taper = frames / 16;
    for (std::size_t f = 0; f < frames; ++f) {
        double g = 1;
        if (f < taper) g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(f) / static_cast<double>(taper));
        if (f >= frames - taper)
            g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(frames - f) / static_cast<double>(taper));
        out[0][f] = stereo[2 * f] * g;
        out[1][f] = stereo[2 * f + 1] * g;
    }
    Fourier(out[0], windowTwiddles_, false);
    Fourier(out[1], windowTwiddles_, false);
}

Ears::Cues Ears::Listen(const std::vector<float>& sound, const std::vector<float>& before) {
    EarSpectra(sound, heardSpectra_);
    EarSpectra(before, quietSpectra_);
    const auto& heard = heardSpectra_;
    const auto& quiet = quietSpectra_;
    const int rate = rate_;
    const double binHz = static_cast<double>(rate) / static_cast<double>(kHeardTransform);
    std::array<std::array<double, 2>, kBands> signal{}, noise{};
    std::vector<EarComplex>& cross = cross_;
    std::fill(cross.begin(), cross.end(), EarComplex{});
    double timedPower = 0, timedNoise = 0, total = 0, apart = 0;
    std::array<double, SoundKinds::kBands> timbreOwn{}, timbreUnder{};
    for (std::size_t k = 1; k < kHeardTransform / 2; ++k) {
        const double hz = static_cast<double>(k) * binHz;
        double own[2], under[2];
        for (int e = 0; e < 2; ++e) {
            own[e] = std::norm(heard[static_cast<std::size_t>(e)][k]);
            under[e] = std::norm(quiet[static_cast<std::size_t>(e)][k]);
        }
        total += std::max(0.0, own[0] + own[1] - under[0] - under[1]);
        apart += std::max(0.0, std::norm(heard[0][k] - heard[1][k]) - std::norm(quiet[0][k] - quiet[1][k]));
        if (const int t = timbreBandOfBin_[k]; t >= 0) {
            timbreOwn[static_cast<std::size_t>(t)] += own[0] + own[1];
            timbreUnder[static_cast<std::size_t>(t)] += under[0] + under[1];
        }
        for (int b = 0; b < kBands; ++b)
            if (hz >= kEarBands[static_cast<std::size_t>(b)].first && hz < kEarBands[static_cast<std::size_t>(b)].second)
                for (int e = 0; e < 2; ++e) {
                    signal[static_cast<std::size_t>(b)][static_cast<std::size_t>(e)] += own[e];
                    noise[static_cast<std::size_t>(b)][static_cast<std::size_t>(e)] += under[e];
                }
        if (hz >= kPhaseLow && hz < kPhaseHigh) {
            // What sounded before the onset, centred lines above all, taken out of the sound's
            // correlation so that it pulls the lag less towards zero.
            const EarComplex c = heard[1][k] * std::conj(heard[0][k]) - quiet[1][k] * std::conj(quiet[0][k]);
            cross[k] = c;
            cross[kHeardTransform - k] = std::conj(c);
            timedPower += own[0] + own[1];
            timedNoise += under[0] + under[1];
        }
    }
    Cues cues;
    double strongest = 0;
    std::array<std::array<double, 2>, kBands> clean{};
    for (int b = 0; b < kBands; ++b) {
        const auto i = static_cast<std::size_t>(b);
        for (std::size_t e = 0; e < 2; ++e) clean[i][e] = std::max(signal[i][e] - noise[i][e], 0.1 * signal[i][e]) + 1e-20;
        strongest = std::max(strongest, clean[i][0] + clean[i][1]);
    }
    for (int b = 0; b < kBands; ++b) {
        const auto i = static_cast<std::size_t>(b);
        const double own = clean[i][0] + clean[i][1], under = noise[i][0] + noise[i][1];
        cues.level[i] = 10 * std::log10(clean[i][0] / clean[i][1]);
        cues.usable[i] = own > 4 * under && own > strongest * 3e-4;
        cues.colour[i] = 10 * std::log10(std::max(own, strongest * 1e-4) / strongest);
    }
    double mean = 0;
    for (double c : cues.colour) mean += c / kBands;
    for (double& c : cues.colour) c -= mean;
    cues.timed = timedPower - timedNoise > 0.05 * total && timedPower > 4 * timedNoise;
    cues.sideways = 10 * std::log10((apart + 1e-30) / (total + 1e-20));
    {
        double loudest = 0, middle = 0;
        std::array<double, SoundKinds::kBands> fresh{};
        for (std::size_t t = 0; t < SoundKinds::kBands; ++t) {
            fresh[t] = std::max(timbreOwn[t] - timbreUnder[t], 0.1 * timbreOwn[t]) + 1e-20;
            loudest = std::max(loudest, fresh[t]);
        }
        for (std::size_t t = 0; t < SoundKinds::kBands; ++t) {
            cues.timbre[t] = 10 * std::log10(std::max(fresh[t], loudest * 1e-5));
            middle += cues.timbre[t] / SoundKinds::kBands;
        }
        for (double& t : cues.timbre) t -= middle;
    }

    Fourier(cross, windowTwiddles_, true);
    const auto maxLag = static_cast<std::ptrdiff_t>(kEarsMaxLag * rate);
    auto at = [&](std::ptrdiff_t lag) {
        return cross[static_cast<std::size_t>((lag + static_cast<std::ptrdiff_t>(kHeardTransform)) % static_cast<std::ptrdiff_t>(kHeardTransform))].real();
    };
    std::ptrdiff_t best = 0;
    for (std::ptrdiff_t lag = -maxLag; lag <= maxLag; ++lag)
        if (at(lag) > at(best)) best = lag;
    // Between samples: the peak of the parabola through the best lag and its neighbours.
    const double l = at(best - 1), c = at(best), r = at(best + 1), bend = l - 2 * c + r;
    const double shift = bend < 0 ? std::clamp(0.5 * (l - r) / bend, -0.5, 0.5) : 0.0;
    cues.delay = (static_cast<double>(best) + shift) / rate;
    return cues;
}

std::vector<Ears::Direction> Ears::Learn(int rate, const Render& render, int step) {
    // Noise, the same every time: every band, so each is learnt as loud as the head lets it be.
    std::vector<float> burst(kHeardWindow);
    std::uint32_t state = 7;
    for (auto& v : burst) {
        state = state * 1664525u + 1013904223u;
        v = 0.3f * (static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f);
    }
    const std::vector<float> silence(2 * kHeardWindow, 0.0f);
    Ears ears(rate, {});
    std::vector<Direction> head;
    for (int a = -180 + step; a <= 180; a += step) {
        const std::vector<float> heard = render(burst, a);
        // From its first sample, wherever the renderer began it.
        std::size_t first = 0;
        while (2 * first + 1 < heard.size() && std::abs(heard[2 * first]) + std::abs(heard[2 * first + 1]) < 1e-6f) ++first;
        std::vector<float> sound(heard.begin() + static_cast<std::ptrdiff_t>(2 * first),
                                 heard.begin() + static_cast<std::ptrdiff_t>(std::min(heard.size(), 2 * (first + kHeardWindow))));
        sound.resize(2 * kHeardWindow);
        const Cues cues = ears.Listen(sound, silence);
        head.push_back({static_cast<double>(a), cues.level, cues.delay, cues.timbre});
    }
    return head;
}

double Ears::Place(const Cues& cues) const {
    double best = 0, least = 1e300;
    for (const Direction& d : head_) {
        double cost = 0;
        int bands = 0;
        for (std::size_t b = 0; b < kBands; ++b)
            if (cues.usable[b]) {
                cost += (cues.level[b] - d.level[b]) * (cues.level[b] - d.level[b]) / 4.0;
                ++bands;
            }
        if (bands) cost /= bands;
        if (cues.timed) cost += std::pow((cues.delay - d.delay) / 0.00008, 2);
        if (cost < least) {
            least = cost;
            best = d.azimuth;
        }
    }
    return best;
}

void Ears::Stretch(std::int64_t from, std::size_t frames, std::vector<float>& out) const {
    const std::size_t ring = ring_.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int64_t at = from + static_cast<std::int64_t>(f);
        if (at < 0 || at >= heard_ || heard_ - at > static_cast<std::int64_t>(ring)) {
            out[2 * f] = out[2 * f + 1] = 0.0f;
            continue;
        }
        const auto i = static_cast<std::size_t>(at) % ring;
        out[2 * f] = ring_[2 * i];
        out[2 * f + 1] = ring_[2 * i + 1];
    }
}

void Ears::Hear(const float* frames, std::size_t count, double yaw) {
    const std::size_t ring = ring_.size() / 2;
    for (std::size_t f = 0; f < count; ++f) {
        const auto i = static_cast<std::size_t>(heard_) % ring;
        ring_[2 * i] = frames[2 * f];
        ring_[2 * i + 1] = frames[2 * f + 1];
        ++heard_;
        if (heard_ % static_cast<std::int64_t>(kOnsetHop) == 0) Detect(heard_ - static_cast<std::int64_t>(kOnsetHop), yaw);
    }
    PlaceReady();
}

void Ears::Detect(std::int64_t hop, double yaw) {
    // Left, right, and left less right, band by band: what is centred (the lines, the ambience's
    // middle) cancels in the last, so a sound off to one side rises out of it even under speech;
    // and a sound ahead still rises in the bands a voice leaves empty.
    Stretch(hop - static_cast<std::int64_t>(kOnsetHop), 2 * kOnsetHop, hopStretch_);
    for (std::size_t f = 0; f < 2 * kOnsetHop; ++f) {
        const double w = hopTaper_[f];
        const double l = hopStretch_[2 * f], r = hopStretch_[2 * f + 1];
        hopSpectra_[0][f] = l * w;
        hopSpectra_[1][f] = r * w;
        hopSpectra_[2][f] = (l - r) * w;
    }
    const bool judged = energiesKept_ == kOnsetKept;
    bool onset = false;
    for (std::size_t s = 0; s < kOnsetSignals; ++s) {
        Fourier(hopSpectra_[s], hopTwiddles_, false);
        for (std::size_t b = 0; b < kOnsetBandCount; ++b) {
            double now = 0;
            for (std::size_t k = onsetBins_[b].first; k < onsetBins_[b].second; ++k) now += std::norm(hopSpectra_[s][k]);
            now /= static_cast<double>(kOnsetHop * kOnsetHop);
            std::array<double, kOnsetKept>& kept = energies_[s * kOnsetBandCount + b];
            if (judged) {
                double recent = 0, earlier = 0;
                for (std::size_t h = 1; h <= kOnsetKept; ++h)
                    (h <= kOnsetRecent ? recent : earlier) += kept[(energiesNext_ + kOnsetKept - h) % kOnsetKept];
                recent /= kOnsetRecent;
                earlier /= kOnsetRecent;
                // A sudden rise, or a swell (a swing's whoosh) still rising well over what was before it.
                if (now > kOnsetAudible && (now > kOnsetRise * recent || (now > kOnsetSwell * earlier && now > kOnsetSwelling * recent)))
                    onset = true;
            }
            kept[energiesNext_] = now;
        }
    }
    energiesNext_ = (energiesNext_ + 1) % kOnsetKept;
    energiesKept_ = std::min(energiesKept_ + 1, kOnsetKept);
    if (onset && static_cast<double>(hop - lastOnset_) > kOnsetRefractory * rate_) {
        lastOnset_ = hop;
        // Onsets come at most every refractory spell and wait a window: the ring never fills.
        if (pendingCount_ < kMostPending) {
            pending_[(pendingFirst_ + pendingCount_) % kMostPending] = {hop, yaw};
            ++pendingCount_;
        }
    }
}

void Ears::PlaceReady() {
    while (pendingCount_ && pending_[pendingFirst_].frame + static_cast<std::int64_t>(kOnsetHop + kHeardWindow) <= heard_) {
        const Pending p = pending_[pendingFirst_];
        pendingFirst_ = (pendingFirst_ + 1) % kMostPending;
        --pendingCount_;
        // From a hop before the one that rose, so that the attack is in; against what came before.
        const std::int64_t start = p.frame - static_cast<std::int64_t>(kOnsetHop);
        Stretch(start, kHeardWindow, sound_);
        Stretch(start - static_cast<std::int64_t>(kHeardWindow), kHeardWindow, before_);
        const Cues cues = Listen(sound_, before_);
        if (!cues.timed && std::none_of(cues.usable.begin(), cues.usable.end(), [](bool u) { return u; })) continue;
        Heard heard;
        heard.time = static_cast<double>(p.frame) / rate_;
        heard.yaw = p.yaw;
        heard.azimuth = Place(cues);
        heard.mirror = WrapAzimuth(180.0 - heard.azimuth);

        Follow(heard, cues);
        Classify(heard, cues);
        placed_.push_back(heard);
    }
}

void Ears::Follow(Heard& heard, const Cues& cues) {
    const std::array<double, 2> world{WrapAzimuth(heard.yaw + heard.azimuth), WrapAzimuth(heard.yaw + heard.mirror)};
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [&](const Source& s) { return heard.time - s.time > kSourceForget; }),
                   sources_.end());
    // After a turn a reading may land on another source's mirror; what the sound is like tells
    // them apart, as a cry is not a footstep.
    Source* match = nullptr;
    double nearest = 1e300;
    for (Source& s : sources_) {
        double unlike = 0;
        for (std::size_t b = 0; b < kBands; ++b) unlike += std::abs(s.colour[b] - cues.colour[b]) / kBands;
        if (unlike > kSourceColour) continue;
        for (double w : s.world)
            for (double v : world)
                if (AzimuthsApart(w, v) < kSourceMoves && AzimuthsApart(w, v) + kSourceDegreesPerDb * unlike < nearest) {
                    nearest = AzimuthsApart(w, v) + kSourceDegreesPerDb * unlike;
                    match = &s;
                }
    }
    if (!match) {
        sources_.push_back({++sourcesMet_, heard.time, heard.yaw, world, {}, cues.colour, false});
        heard.source = sourcesMet_;
        // A new kind of sound where a foe already placed stands is taken to be that foe's: its
        // front or back is the one already told.
        for (const Source& s : sources_) {
            if (!s.turned || std::abs(s.misfit[0] - s.misfit[1]) <= kTurnResolves) continue;
            const double there = s.world[s.misfit[0] < s.misfit[1] ? 0 : 1];
            for (std::size_t j = 0; j < 2; ++j)
                if (AzimuthsApart(there, world[j]) < kSourceMoves && AzimuthsApart(there, world[1 - j]) >= kSourceMoves) {
                    Source& born = sources_.back();
                    born.turned = true;
                    born.misfit[1 - j] = 2 * kTurnResolves;
                    if (j == 1) std::swap(heard.azimuth, heard.mirror);
                    heard.resolved = true;
                    return;
                }
        }
        return;
    }
    // Each reading of the source follows the nearer reading of this onset; after a turn the wrong
    // one has to jump, for the ears' axis has moved under it.
    std::array<int, 2> followed{};
    for (std::size_t i = 0; i < 2; ++i) {
        const int j = AzimuthsApart(match->world[i], world[0]) <= AzimuthsApart(match->world[i], world[1]) ? 0 : 1;
        followed[i] = j;
        const double miss = AzimuthsApart(match->world[i], world[static_cast<std::size_t>(j)]);
        match->misfit[i] += miss * miss;
        match->world[i] = WrapAzimuth(match->world[i] + 0.5 * WrapAzimuth(world[static_cast<std::size_t>(j)] - match->world[i]));
    }
    match->time = heard.time;
    for (std::size_t b = 0; b < kBands; ++b) match->colour[b] = 0.5 * (match->colour[b] + cues.colour[b]);
    if (AzimuthsApart(heard.yaw, match->firstYaw) >= kTurnTells) match->turned = true;
    heard.source = match->id;
    if (match->turned && std::abs(match->misfit[0] - match->misfit[1]) > kTurnResolves) {
        const std::size_t right = match->misfit[0] < match->misfit[1] ? 0 : 1;
        if (followed[right] == 1) std::swap(heard.azimuth, heard.mirror);
        heard.resolved = true;
    }
}

const Ears::Direction* Ears::Toward(double azimuth) const {
    const Direction* nearest = nullptr;
    for (const Direction& d : head_)
        if (!nearest || AzimuthsApart(d.azimuth, azimuth) < AzimuthsApart(nearest->azimuth, azimuth)) nearest = &d;
    return nearest;
}

void Ears::Classify(Heard& heard, const Cues& cues) {
    // Not a trace of difference between the ears: only what is exactly ahead, behind, or played to
    // both ears alike (the listener's own sounds and voices) is heard so.
    heard.centred = cues.sideways < kCentred;
    const std::array<double, 2> world{WrapAzimuth(heard.yaw + heard.azimuth), WrapAzimuth(heard.yaw + heard.mirror)};
    // Each way the sound may have come colours it as the head does from there; the kind it is most
    // like, so coloured, says which way fits.
    std::array<SoundKinds::Timbre, 3> ways{};
    std::array<double, 3> azimuths{};
    std::size_t count = 0, open = 0;
    if (heard.centred && !head_.empty()) {
        // Played to both ears alike, as the listener's own sounds are, or from dead ahead or
        // behind, as only a foe already known can be told to be.
        ways[count] = {};
        azimuths[count++] = 0;
        open = 1;
    }
    for (double a : {heard.azimuth, heard.mirror}) {
        if (head_.empty() || (!heard.centred && count && AzimuthsApart(a, azimuths[0]) < 1)) continue;
        ways[count] = Toward(a)->timbre;
        azimuths[count++] = a;
    }
    if (!heard.centred) open = count;
    for (const Recent& r : recent_) {
        if (heard.time - r.time > kContinues || r.centred != heard.centred) continue;
        bool near = false;
        for (double w : r.world)
            for (double v : world) near = near || AzimuthsApart(w, v) < kSourceMoves;
        if (!near) continue;
        // Dead ahead a foe's sound shares its place with a line: one plainly of a kind met before,
        // and not the line's, is a sound of its own.
        const SoundKinds::Nearest known = count ? kinds_.Closest(cues.timbre, ways.data(), count, open) : SoundKinds::Nearest{};
        if (heard.centred && known.kind && known.kind != r.kind && known.unlike <= kBreaksOut) break;
        heard.kind = r.kind;
        heard.continues = true;
        if (known.kind && known.unlike <= kLike) heard.like = known.kind;
        break;
    }
    if (!heard.continues && count) {
        // A side, where front and back are one, or a way a turn has told, is known.
        const bool known = !heard.centred && (heard.resolved || AzimuthsApart(heard.azimuth, heard.mirror) <= kKindTaughtApart);
        const SoundKinds::Match match = kinds_.Classify(cues.timbre, ways.data(), count, open, known ? 0 : count);
        heard.kind = match.kind;
        const double chosen = azimuths[match.way];
        if (!heard.resolved && match.told && AzimuthsApart(chosen, heard.mirror) < 1 && AzimuthsApart(chosen, heard.azimuth) >= 1) {
            std::swap(heard.azimuth, heard.mirror);
            heard.told = true;
        }
    }
    kinds_.Count(heard.kind, heard.centred, heard.yaw, heard.time, heard.continues);
    recent_[recentNext_] = {heard.time, world, heard.centred, heard.kind};
    recentNext_ = (recentNext_ + 1) % recent_.size();
}

std::vector<Ears::Heard> Ears::Take() {
    std::vector<Heard> out;
    Take(out);
    return out;
}

void Ears::Take(std::vector<Heard>& out) {
    out.assign(placed_.begin(), placed_.end());
    placed_.clear();
}

}  // namespace velkaro

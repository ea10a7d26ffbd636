#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "players/SoundKinds.h"

namespace velkaro {

// A player's two ears: fed the binaural mix as it is heard, it finds where new sounds begin and
// places each from what differs between the ears, as a listener would. It knows nothing of what
// made a sound. Azimuths are in degrees, 0 ahead, positive to the right, in (-180, 180].
class Ears {
public:
    static constexpr int kBands = 5;

    // How a noise burst from one direction differs between the ears of this head.
    struct Direction {
        double azimuth = 0;
        std::array<double, kBands> level{};  // left over right per band, dB
        double delay = 0;                    // seconds the right ear lags the left
        SoundKinds::Timbre timbre{};         // how the head colours a sound from there: both ears' level per fine band, dB
    };

    // One sound heard: its two front/back readings, until a turn of the head tells them apart.
    struct Heard {
        double time = 0;     // seconds into the mix of its onset
        double yaw = 0;      // the head's yaw when it began
        double azimuth = 0;  // from the head, the reading taken for it
        double mirror = 0;   // the same ear differences from the other side of the ears' axis
        bool resolved = false;  // `azimuth` chosen by a turn, not a guess
        int source = 0;      // onsets taken for one source share this
        int kind = 0;        // what sound it is: the same sound again has the same kind (`Kinds`)
        bool continues = false;  // a later onset within the sound before, from the same place: of its kind
        bool centred = false;    // no difference at all between the ears: ahead, or the listener's own
        bool told = false;       // `azimuth` chosen by the sound's colour, its kind known from a known side
    };

    // Renders `burst` (mono, at the mix's rate) heard from `azimuth` as interleaved stereo.
    using Render = std::function<std::vector<float>(const std::vector<float>& burst, double azimuth)>;

    // A head learnt from noise bursts heard from every `step` degrees: what a listener knows of
    // their own ears.
    static std::vector<Direction> Learn(int rate, const Render& render, int step = 10);

    Ears(int rate, std::vector<Direction> head);

    // The next `count` interleaved stereo frames of the mix, heard with the head at `yaw`.
    void Hear(const float* frames, std::size_t count, double yaw);
    // The sounds placed since the last call.
    std::vector<Heard> Take();
    // The same into `out`, cleared first: no allocation once `out` has room.
    void Take(std::vector<Heard>& out);
    // The kinds of sound met so far, by `Heard::kind`.
    const SoundKinds& Kinds() const { return kinds_; }

private:
    struct Cues {
        std::array<double, kBands> level{};
        std::array<bool, kBands> usable{};
        std::array<double, kBands> colour{};  // both ears' level per band over their mean, dB
        double delay = 0;
        bool timed = false;
        SoundKinds::Timbre timbre{};  // both ears' new power per fine band over its mean, dB
        double sideways = -100;       // left less right's new power over both ears', dB
    };
    struct Source {
        int id = 0;
        double time = 0;
        double firstYaw = 0;
        std::array<double, 2> world{};   // both readings' azimuths from the room
        std::array<double, 2> misfit{};  // how badly each has followed the onsets since
        std::array<double, kBands> colour{};
        bool turned = false;
    };

    static constexpr std::size_t kOnsetBandCount = 6;
    static constexpr std::size_t kOnsetSignals = 3;  // left, right, left less right
    static constexpr std::size_t kOnsetRecent = 8;   // hops an onset must stand over
    static constexpr std::size_t kMostPending = 16;

    // The cues of `sound` (stereo) over those of `before` it, both of the listening window's length.
    Cues Listen(const std::vector<float>& sound, const std::vector<float>& before);
    double Place(const Cues& cues) const;
    void Follow(Heard& heard, const Cues& cues);
    void Classify(Heard& heard, const Cues& cues);
    const Direction* Toward(double azimuth) const;
    void Detect(std::int64_t hop, double yaw);
    void PlaceReady();
    // `frames` frames heard from frame `from` on into `out` (stereo), silence where none was kept.
    void Stretch(std::int64_t from, std::size_t frames, std::vector<float>& out) const;
    void EarSpectra(const std::vector<float>& stereo, std::array<std::vector<std::complex<double>>, 2>& out) const;

    int rate_;
    std::vector<Direction> head_;
    std::vector<float> ring_;  // the last frames heard, stereo
    std::int64_t heard_ = 0;   // frames heard so far
    // Recent hops' power per band and signal, a ring of kOnsetRecent.
    std::array<std::array<double, kOnsetRecent>, kOnsetSignals * kOnsetBandCount> energies_{};
    std::size_t energiesKept_ = 0;
    std::size_t energiesNext_ = 0;
    std::int64_t lastOnset_ = -1000000;
    struct Pending {
        std::int64_t frame = 0;
        double yaw = 0;
    };
    std::array<Pending, kMostPending> pending_{};  // a ring: onsets waiting for their window to pass
    std::size_t pendingFirst_ = 0;
    std::size_t pendingCount_ = 0;
    std::vector<Source> sources_;
    int sourcesMet_ = 0;
    std::vector<Heard> placed_;
    SoundKinds kinds_;
    struct Recent {
        double time = -1e9;
        std::array<double, 2> world{};
        bool centred = false;
        int kind = 0;
    };
    std::array<Recent, 8> recent_{};  // the last sounds, whose later onsets continue them
    std::size_t recentNext_ = 0;

    // Room for the work of each hop and each onset, made once.
    std::vector<std::complex<double>> hopTwiddles_, windowTwiddles_;
    std::vector<double> hopTaper_;
    std::array<std::pair<std::size_t, std::size_t>, kOnsetBandCount> onsetBins_{};
    std::vector<int> timbreBandOfBin_;  // -1 for none
    std::vector<float> hopStretch_, sound_, before_;
    std::array<std::vector<std::complex<double>>, kOnsetSignals> hopSpectra_;
    std::array<std::vector<std::complex<double>>, 2> heardSpectra_, quietSpectra_;
    std::vector<std::complex<double>> cross_;
};

}  // namespace velkaro

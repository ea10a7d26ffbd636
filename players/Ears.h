#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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
    };

    // One sound heard: its two front/back readings, until a turn of the head tells them apart.
    struct Heard {
        double time = 0;     // seconds into the mix of its onset
        double yaw = 0;      // the head's yaw when it began
        double azimuth = 0;  // from the head, the reading taken for it
        double mirror = 0;   // the same ear differences from the other side of the ears' axis
        bool resolved = false;  // `azimuth` chosen by a turn, not a guess
        int source = 0;      // onsets taken for one source share this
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

private:
    struct Cues {
        std::array<double, kBands> level{};
        std::array<bool, kBands> usable{};
        std::array<double, kBands> colour{};  // both ears' level per band over their mean, dB
        double delay = 0;
        bool timed = false;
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

    // The cues of `sound` (stereo) over those of `before` it, of the same length.
    static Cues Listen(const std::vector<float>& sound, const std::vector<float>& before, int rate);
    double Place(const Cues& cues) const;
    void Follow(Heard& heard, const Cues& cues);
    void Detect(std::int64_t hop, double yaw);
    void PlaceReady();
    std::vector<float> Stretch(std::int64_t from) const;

    int rate_;
    std::vector<Direction> head_;
    std::vector<float> ring_;  // the last frames heard, stereo
    std::int64_t heard_ = 0;   // frames heard so far
    std::array<std::vector<double>, 3 * 6> energies_;  // recent hops' power per band: left, right, left less right
    std::int64_t lastOnset_ = -1000000;
    struct Pending {
        std::int64_t frame;
        double yaw;
    };
    std::vector<Pending> pending_;
    std::vector<Source> sources_;
    int sourcesMet_ = 0;
    std::vector<Heard> placed_;
};

}  // namespace velkaro

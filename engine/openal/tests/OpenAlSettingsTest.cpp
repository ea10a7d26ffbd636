/*
 * Drives the loopback device directly, without a world or its sync, so each setting has to show in
 * the very next mix. Voice prepares a looping source in a group, the test plays it, and Ears
 * measures both sides. Levels are compared as ratios to an earlier measurement, which keeps the
 * tests free of the mixer's absolute loudness.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceMix.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/tests/WhiteNoise.h"
#include "engine/tests/LogCapture.h"

using namespace engine;

namespace {

// The player's volumes and HRTF, heard through the loopback device.
class OpenAlSettingsTest : public ::testing::Test {
protected:
    OpenAlSettingsTest() : device(OpenAlAudioDevice::OpenLoopback()) {
        if (!device) return;
        clip.name = "Noise";
        // The samples need the device's rate, so the clip is filled only once the device is known
        // to exist.
        clip.samples = std::make_shared<AudioSamples>(engine::testing::WhiteNoise(device->Frequency(), 1.0f));
        clip.length = 1;
    }
    void SetUp() override { ASSERT_NE(device, nullptr) << "OpenAL Soft cannot make a loopback device"; }

    AudioDevice::Voice Voice(const char* group, bool spatial = false) {
        auto v = device->CreateVoice();
        device->SetClip(v, &clip);
        device->SetSpatial(v, spatial);
        // Three metres to the right; this matters for spatial voices, where it makes the right ear
        // the near one.
        device->SetPosition(v, {3, 0, 0});
        // One Ears call mixes 0.4 s, so a few of them would outlast the 1 s clip if it did not
        // loop.
        device->SetLoop(v, true);
        VoiceMix mix;
        mix.group = group;
        device->SetMix(v, mix);
        return v;
    }
    // RMS of each ear over a fifth of a second, after a settling one.
    std::pair<double, double> Ears() {
        std::vector<float> out(static_cast<std::size_t>(device->Frequency() / 5) * 2);
        device->Render(out.data(), static_cast<int>(out.size() / 2));
        // Overwrites the first stretch, in which a changed gain may still be settling.
        device->Render(out.data(), static_cast<int>(out.size() / 2));
        double l = 0, r = 0;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            l += double(out[i]) * out[i];
            r += double(out[i + 1]) * out[i + 1];
        }
        // Tests use these only in ratios, where the frame count, equal in each, cancels out.
        return {std::sqrt(l), std::sqrt(r)};
    }

    tests::LogCapture quiet;
    std::unique_ptr<OpenAlAudioDevice> device;
    AudioClip clip;
};

TEST_F(OpenAlSettingsTest, TheMasterAndEachGroupsVolumeScaleWhatIsHeard) {
    auto cue = Voice("Cues");
    device->Play(cue, {"Enemy"});
    // Measured before any volume is set, as the base for the ratios below.
    double full = Ears().first;
    device->SetGroupVolume("Cues", 0.5f);
    EXPECT_NEAR(Ears().first / full, 0.5, 0.02);
    device->SetGroupVolume("Ambience", 0.0f);  // another group's changes nothing here
    EXPECT_NEAR(Ears().first / full, 0.5, 0.02);
    device->SetMasterVolume(0.5f);
    // Master and group multiply: 0.5 × 0.5 leaves a quarter.
    EXPECT_NEAR(Ears().first / full, 0.25, 0.02);
    // A voice made after the setting gets it too.
    device->Stop(cue, {"Enemy"});
    auto later = Voice("Cues");
    device->Play(later, {"Enemy"});
    EXPECT_NEAR(Ears().first / full, 0.25, 0.02);
}

TEST_F(OpenAlSettingsTest, HrtfCanBeTurnedOffAndOnAgainWhilePlaying) {
    if (!device->HrtfOn()) GTEST_SKIP() << "no HRTF data set for this rate";
    auto v = Voice("Cues", true);
    device->Play(v, {"Enemy"});
    auto binaural = Ears();
    // The device is reset under a playing voice, which has to survive it and go on sounding.
    device->SetHrtf(false);
    EXPECT_FALSE(device->HrtfOn());
    auto panned = Ears();
    EXPECT_TRUE(device->IsPlaying(v));
    // Panned, the far ear hears far less of a source at the right than through the head's filters.
    EXPECT_LT(panned.first / panned.second, binaural.first / binaural.second);
    device->SetHrtf(true);
    EXPECT_TRUE(device->HrtfOn());
    auto again = Ears();
    // The balance between the ears must return to what it was before the switch.
    EXPECT_NEAR(again.first / again.second, binaural.first / binaural.second, 0.05);
}

}  // namespace

#include <atomic>

#include <gtest/gtest.h>

#include "engine/speech/flite/tests/BuiltInVoice.h"

using namespace engine;
using engine::testing::VoiceWorld;

namespace {

class FliteSpeechTest : public ::testing::Test {
protected:
    // Frame() uses the device without a check, so a null one must end the test before its body
    // runs.
    void SetUp() override { ASSERT_NE(w.device, nullptr) << "OpenAL Soft cannot make a loopback device"; }

    FliteSpeech& Voice() {
        if (!speech) {
            auto made = std::make_unique<FliteSpeech>();
            speech = made.get();
            w.world.GetServices().speech = std::move(made);
        }
        return *speech;
    }

    // Frames of mixed sound from the first audible one until the voice falls silent. The frames here
    // run faster than real time, so the text is made before the first.
    int FramesHeard(std::string_view text) {
        Voice().Speak(text, true);
        while (Voice().Synthesising()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; })) << "no speech was heard";
        int frames = 0;
        // 3000 frames are 50 seconds of sound at 60 a second; a voice that never falls silent ends
        // the loop there instead of hanging the test.
        while (Voice().IsSpeaking() && frames < 3000) {
            w.Frame();
            ++frames;
        }
        return frames;
    }

    // The root of the energy of everything heard while `text` is said.
    double LoudnessOf(std::string_view text) {
        w.heard.clear();
        FramesHeard(text);
        double energy = 0;
        for (float v : w.heard) energy += double(v) * v;
        return std::sqrt(energy);
    }

    VoiceWorld w;
    FliteSpeech* speech = nullptr;
};

TEST_F(FliteSpeechTest, SpeaksThroughTheAudioDeviceInsideTheHeadAndFallsSilentAfter) {
    Voice().Speak("Settings. Master volume, one hundred.", false);
    // True before a single frame has run, since sentences queued or being made count as speaking.
    EXPECT_TRUE(Voice().IsSpeaking());
    ASSERT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; }));
    ASSERT_NE(Voice().Voice(), AudioDevice::kNoVoice);
    ASSERT_TRUE(w.FramesUntil([&] { return !Voice().IsSpeaking(); }));
    // Not spatial: both ears hear the same.
    double left = 0, right = 0;
    for (std::size_t i = 0; i + 1 < w.heard.size(); i += 2) {
        left += std::abs(w.heard[i]);
        right += std::abs(w.heard[i + 1]);
    }
    EXPECT_NEAR(left / right, 1.0, 0.01);
    EXPECT_LT(w.Frame(), 1e-6f);
}

TEST_F(FliteSpeechTest, AnInterruptOrAStopCutsOffWhatIsSaidAndWhatWasQueued) {
    Voice().Speak("Welcome, warrior. Here your ears are your eyes. Every enemy is heard before it is seen.", false);
    ASSERT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; }));
    int interrupted = FramesHeard("Back.");
    int alone = FramesHeard("Back.");
    EXPECT_NEAR(interrupted, alone, 3) << "the long text went on after the interrupt";

    Voice().Speak("Welcome, warrior. Here your ears are your eyes.", false);
    ASSERT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; }));
    Voice().Stop();
    EXPECT_FALSE(Voice().IsSpeaking());
    for (int i = 0; i < 30; ++i) w.Frame();
    EXPECT_LT(w.Frame(), 1e-6f);
}

// The front end is woken once a text, as its first sound is ready, and that sound is then ready
// for the next frame's sync: every sentence after it, and every piece, comes without a wake.
TEST_F(FliteSpeechTest, ATextsFirstSoundWakesTheFrontEndOnce) {
    std::atomic<int> wakes = 0;
    Voice().WakeOnFirstSound([&wakes] { ++wakes; });
    Voice().Speak("Settings. Master volume, one hundred. Voice volume, eighty.", false);
    while (wakes == 0 && Voice().Synthesising()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(wakes, 1);
    w.Frame();
    EXPECT_NE(Voice().Voice(), AudioDevice::kNoVoice) << "woken before the sound could be taken";
    ASSERT_TRUE(w.FramesUntil([&] { return !Voice().IsSpeaking(); }));
    EXPECT_EQ(wakes, 1);
    // Queued, not cut in, after a silence: it is woken for as well.
    Voice().Speak("Back.", false);
    while (Voice().Synthesising()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(wakes, 2);
}

TEST_F(FliteSpeechTest, RateChangesHowLongATextTakesAndVolumeHowLoudItIs) {
    const std::string_view text = "Three hearts left.";
    int normal = FramesHeard(text);
    Voice().SetRate(100);
    int fast = FramesHeard(text);
    Voice().SetRate(-100);
    int slow = FramesHeard(text);
    EXPECT_LT(fast, normal * 0.7);
    EXPECT_GT(slow, normal * 1.5);

    auto loudness = [&](float volume) {
        Voice().SetRate(0);
        Voice().SetVolume(volume);
        return LoudnessOf(text);
    };
    double full = loudness(1.0f);
    double quarter = loudness(0.25f);
    EXPECT_NEAR(quarter / full, 0.25, 0.02);
}

// The voice's volume is of full loudness whatever the master and the speech group: as the settings
// give it (the voice's share of the master), and at 1 for a question about silencing the game, which
// the master turned down must not make quieter.
TEST_F(FliteSpeechTest, AVolumeIsOfFullLoudnessOverTheMasterAndTheSpeechGroup) {
    const std::string_view text = "Master volume: 0%.";
    auto loudness = [&](float master, float group, float volume) {
        w.device->SetMasterVolume(master);
        w.device->SetGroupVolume("Speech", group);
        Voice().SetVolume(volume);
        return LoudnessOf(text);
    };
    const double full = loudness(1, 1, 1);
    struct Case {
        float master, group, volume;
        double share;  // of full loudness
    };
    const Case cases[] = {
        {0.1f, 1, 1, 1},           // the master at its lowest step
        {0.1f, 0.1f, 1, 1},        // and the voice's own volume too
        {0.5f, 0.8f, 0.4f, 0.4f},  // as the settings set it: the voice's share of the master
        {0.1f, 0.5f, 0.05f, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "master " << c.master << ", group " << c.group << ", volume " << c.volume);
        EXPECT_NEAR(loudness(c.master, c.group, c.volume) / full, c.share, 0.02 * c.share + 0.002);
    }
}

}  // namespace

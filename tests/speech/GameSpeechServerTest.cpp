// The game's announcements through the window's speech: a real speech-dispatcher server first (its
// output module writes what it is given to a file), the built-in voice once the server has gone.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/Services.h"
#include "engine/speech/FallbackSpeech.h"
#include "engine/speech/flite/FliteSpeech.h"
#include "engine/speech/speechd/SpeechDispatcherSpeech.h"
#include "engine/speech/speechd/tests/SpeechServer.h"
#include "menus/MenuManager.h"
#include "screens/SettingsUI.h"
#include "tests/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::SpeechServer;

// The plain pointers look at objects the world's services own: the loopback device whose mix is
// measured, the server's speech, and the pair that falls back from it to the built-in voice. They
// let a test ask which voice is active and whether the built-in one made a sound.
class GameSpeechServerTest : public GameFixture {
protected:
    void SetUp() override {
        if (!fs::exists(engine::testing::kServer) || !fs::exists(engine::testing::kGenericModule))
            GTEST_SKIP() << "speech-dispatcher is not installed";
        // A server that is installed but does not start is a failure, while one that is not
        // installed only skips the test.
        ASSERT_TRUE(server.Start()) << "speech-dispatcher did not come up";
        // A loopback device mixes into memory on request, so no sound is made until Render is
        // called.
        auto loopback = engine::OpenAlAudioDevice::OpenLoopback();
        if (!loopback) GTEST_SKIP() << "OpenAL Soft cannot make a loopback device";
        device = loopback.get();
        world.GetServices().audio = std::move(loopback);
        std::string error;
        auto opened = engine::SpeechDispatcherSpeech::Open(server.Socket(), error);
        ASSERT_NE(opened, nullptr) << error;
        // Kept before the move, to be compared with Active() later.
        first = opened.get();
        auto both = std::make_unique<engine::FallbackSpeech>(std::move(opened), std::make_unique<engine::FliteSpeech>());
        speech = both.get();
        world.GetServices().speech = std::move(both);
        MakeObject("Player", [](engine::GameObject& o) { Add<engine::AudioListener>(o); });
        MakeObject("Menus", [](engine::GameObject& o) { Add<velkaro::MenuManager>(o); });
        velkaro::SettingsUI::Open();
        Step();
    }

    // Frames, each one's sound mixed, until `done` holds or ten seconds of wall-clock time pass.
    bool FramesUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // One frame of stereo sound: at 48,000 Hz that is 800 samples for each of two channels,
        // 1,600 floats. Render is given the 800, hence the halving below.
        std::vector<float> out(static_cast<std::size_t>(device->Frequency() / 60) * 2);
        while (!done() && std::chrono::steady_clock::now() < until) {
            Step();
            device->Render(out.data(), static_cast<int>(out.size() / 2));
            // The peak is never reset, so it covers every frame since the test began.
            for (float v : out) loudest = std::max(loudest, std::abs(v));
            // The server is another process and needs real time between frames to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, so a condition met in the last frame still counts.
        return done();
    }
    bool Told(const std::string& text) { return server.SaidText().find(text) != std::string::npos; }

    SpeechServer server;
    engine::OpenAlAudioDevice* device = nullptr;
    engine::SpeechDevice* first = nullptr;
    engine::FallbackSpeech* speech = nullptr;
    float loudest = 0;
};

TEST_F(GameSpeechServerTest, TheSettingsScreenSpeaksThroughTheServerThenTheBuiltInVoiceOnceItHasGone) {
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepSpeechRate"));
    ASSERT_TRUE(FramesUntil([&] { return Told("Speech rate: +20"); })) << "the server was told: " << server.SaidText();
    EXPECT_TRUE(FramesUntil([&] { return !speech->IsSpeaking(); }));
    EXPECT_EQ(speech->Active(), first);
    // The near silence so far also makes the later rise above 1e-3 proof that the built-in voice
    // spoke after the server was killed.
    EXPECT_LT(loudest, 1e-6f) << "the built-in voice spoke while the server did";

    server.Kill();
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepCaptionsOn"));
    ASSERT_TRUE(FramesUntil([&] { return loudest > 1e-3f; })) << "the built-in voice did not take over";
    EXPECT_NE(speech->Active(), first);
    // The line spoken after the kill must not appear in what the server was given.
    EXPECT_FALSE(Told("Captions: off"));
}

}  // namespace

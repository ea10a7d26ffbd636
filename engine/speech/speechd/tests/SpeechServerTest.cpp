// The player's speech server, a real one, and the built-in voice behind it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/speech/FallbackSpeech.h"
#include "engine/speech/flite/tests/BuiltInVoice.h"
#include "engine/speech/speechd/SpeechDispatcherSpeech.h"
#include "engine/speech/speechd/tests/SpeechServer.h"

using namespace engine;
using engine::testing::SpeechServer;
using engine::testing::VoiceWorld;

namespace {

namespace fs = std::filesystem;
using engine::testing::kGenericModule;
using engine::testing::kServer;

// Sleeps 10 ms between checks and runs no frames, so it suits only conditions that the server or
// another thread brings about. Sound from the loopback device needs FramesUntil instead.
bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more after the loop, so a condition met during the last sleep still counts. It is
    // evaluated again after success too, so it must stay true once it is.
    return done();
}

TEST(SpeechServerTest, AnnouncementsReachTheServerAndTheBuiltInVoiceTakesOverWhenItGoes) {
    if (!fs::exists(kServer) || !fs::exists(kGenericModule)) GTEST_SKIP() << "speech-dispatcher is not installed";
    // Declared before the world, so it is destroyed after it: the speech held by the world's
    // services goes first.
    SpeechServer server;
    ASSERT_TRUE(server.Start()) << "speech-dispatcher did not come up";

    VoiceWorld w;
    ASSERT_NE(w.device, nullptr);
    std::string error;
    auto opened = SpeechDispatcherSpeech::Open(server.Socket(), error);
    ASSERT_NE(opened, nullptr) << error;
    // Kept because ownership moves into the fallback next; the checks below need this very object,
    // to compare with Active() and to ask whether it failed.
    auto* first = opened.get();
    auto fallback = std::make_unique<FallbackSpeech>(std::move(opened), std::make_unique<FliteSpeech>());
    auto* speech = fallback.get();
    w.world.GetServices().speech = std::move(fallback);

    speech->Speak("Settings.", false);
    speech->Speak("Master volume, one hundred.", false);
    EXPECT_TRUE(speech->IsSpeaking());
    // One worker sends the texts in the order they were queued, so once the last is there the
    // first must be too, and the whole log can be compared.
    ASSERT_TRUE(WaitFor([&] { return server.SaidText().find("one hundred") != std::string::npos; }))
        << "the server was told: " << server.SaidText();
    EXPECT_EQ(server.SaidText(), "Settings.\nMaster volume, one hundred.\n");
    EXPECT_TRUE(WaitFor([&] { return !speech->IsSpeaking(); }));
    EXPECT_EQ(speech->Active(), first);
    EXPECT_LT(w.Frame(), 1e-6f) << "the built-in voice spoke while the server did";

    server.Kill();
    // Speak only queues a cancel and then the text. The loss shows later, when the worker's
    // request returns a negative result and sets the failed flag.
    speech->Speak("Play.", true);
    // The condition mixes a frame itself and judges that frame's peak; FramesUntil runs another
    // between checks.
    ASSERT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; })) << "the built-in voice did not take over";
    EXPECT_TRUE(first->Failed());
    EXPECT_NE(speech->Active(), first);
    EXPECT_TRUE(w.quiet.Contains("the built-in voice speaks"));
}

TEST(SpeechServerTest, AServerKilledAndStartedAgainSpeaksAgainAndSaysSoOnce) {
    if (!fs::exists(kServer) || !fs::exists(kGenericModule)) GTEST_SKIP() << "speech-dispatcher is not installed";
    SpeechServer server;
    ASSERT_TRUE(server.Start()) << "speech-dispatcher did not come up";
    VoiceWorld w;
    ASSERT_NE(w.device, nullptr);
    std::string error;
    auto opened = SpeechDispatcherSpeech::Open(server.Socket(), error);
    ASSERT_NE(opened, nullptr) << error;
    auto fallback = std::make_unique<FallbackSpeech>(std::move(opened), std::make_unique<FliteSpeech>());
    auto* speech = fallback.get();
    // Copied by value into the reopening function, which is kept and called later, after the
    // server has been killed.
    std::string socket = server.Socket();
    speech->ReopenFirst(
        [socket]() -> std::unique_ptr<SpeechDevice> {
            std::string ignored;
            return SpeechDispatcherSpeech::Open(socket, ignored);
        },
        [] { return "Speech is back."; }, 0.05);
    w.world.GetServices().speech = std::move(fallback);

    server.Kill();
    // A unix socket's file can outlast the process that bound it, and a bind to an existing path
    // fails. Removing a path that is already gone is no error here.
    std::filesystem::remove(socket);
    speech->Speak("Play.", true);
    ASSERT_TRUE(w.FramesUntil([&] { return w.Frame() > 1e-3f; })) << "the built-in voice did not take over";
    const SpeechDevice* builtIn = speech->Second();
    EXPECT_EQ(speech->Active(), builtIn);

    ASSERT_TRUE(server.Start()) << "speech-dispatcher did not come up again";
    // Compared with the built-in voice, not the first device, because each reopening makes a new
    // object.
    ASSERT_TRUE(w.FramesUntil([&] { return speech->Active() != builtIn; })) << "the server was not taken up again";
    speech->Speak("Settings.", false);
    ASSERT_TRUE(WaitFor([&] { return server.SaidText().find("Settings") != std::string::npos; })) << server.SaidText();
    EXPECT_EQ(server.SaidText(), "Speech is back.\nSettings.\n");
    EXPECT_FALSE(builtIn->IsSpeaking()) << "the built-in voice talked on over the server";
    EXPECT_TRUE(w.quiet.Contains("answers again"));
}

TEST(SpeechServerTest, AServerGivenATextThatIsNotUtf8IsToldItsValidPartAndKept) {
    if (!fs::exists(kServer) || !fs::exists(kGenericModule)) GTEST_SKIP() << "speech-dispatcher is not installed";
    SpeechServer server;
    ASSERT_TRUE(server.Start()) << "speech-dispatcher did not come up";
    std::string error;
    auto speech = SpeechDispatcherSpeech::Open(server.Socket(), error);
    ASSERT_NE(speech, nullptr) << error;

    // SDL's name for key code 1114112, one past the last character.
    speech->Speak("Cut: \xF4\x90\x80\x80", false);
    // A refused first text would mark the backend failed and Push would drop this one, so its
    // arrival shows that the connection was kept.
    speech->Speak("Block: J", false);
    // Failure ends the wait as well, so a refusal is reported at once and not after ten seconds.
    ASSERT_TRUE(WaitFor([&] { return server.SaidText().find("Block") != std::string::npos || speech->Failed(); }));
    EXPECT_FALSE(speech->Failed());
    // The four bytes encode 0x110000, above the Unicode limit of 0x10FFFF, so they are dropped and
    // "Cut: " keeps its trailing space.
    EXPECT_EQ(server.SaidText(), "Cut: \nBlock: J\n");
}

}  // namespace

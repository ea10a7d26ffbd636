/*
 * Checks how FallbackSpeech hands speech from a first device to a second, either after a failure
 * or by preference. Pair builds it over two Recorder devices and keeps plain pointers to them, so
 * a test can make one fail and read what each was told.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/speech/FallbackSpeech.h"
#include "engine/tests/LogCapture.h"

using namespace engine;

namespace {

// A backend that remembers what it was told and fails when told to.
class Recorder : public SpeechDevice {
public:
    // A leading "!" marks a text spoken with interrupt set, so one string carries both arguments.
    void Speak(std::string_view text, bool interrupt) override { said.push_back((interrupt ? "!" : "") + std::string(text)); }
    void Stop() override { ++stops; }
    bool IsSpeaking() const override { return !said.empty(); }
    bool Failed() const override { return failed; }

    std::vector<std::string> said;
    int stops = 0;
    bool failed = false;
};

struct Pair {
    Pair() {
        // The plain pointers are taken before the move, which leaves a and b empty. They stay
        // usable as long as speech owns the devices.
        auto a = std::make_unique<Recorder>(), b = std::make_unique<Recorder>();
        first = a.get();
        second = b.get();
        speech = std::make_unique<FallbackSpeech>(std::move(a), std::move(b));
    }
    // Declared first, so it is built before speech and destroyed after it.
    tests::LogCapture log;
    Recorder* first;
    Recorder* second;
    std::unique_ptr<FallbackSpeech> speech;
};

TEST(FallbackSpeechTest, TheSecondSaysAgainWhatTheFirstFailedOnAndEverythingAfter) {
    Pair p;
    p.speech->Speak("Settings", false);
    EXPECT_EQ(p.speech->Active(), p.first);
    // The server goes while it has the next text: found out at the frame's sync, or the next Speak.
    p.speech->Speak("Master volume", false);
    p.first->failed = true;
    p.speech->Sync();
    p.speech->Speak("Back", false);
    EXPECT_EQ(p.first->said, (std::vector<std::string>{"Settings", "Master volume"}));
    // Only the text in progress is said again: "Settings" is not repeated. The repeat interrupts
    // although "Master volume" was first spoken without it, while "Back" keeps its own flag.
    EXPECT_EQ(p.second->said, (std::vector<std::string>{"!Master volume", "Back"}));
    EXPECT_EQ(p.speech->Active(), p.second);
    EXPECT_EQ(p.log.Count("the built-in voice speaks"), 1);
}

TEST(FallbackSpeechTest, PreferringTheSecondSilencesTheFirstAndRateAndVolumeReachBoth) {
    Pair p;
    p.speech->SetRate(40);
    p.speech->SetVolume(0.5f);
    p.speech->PreferSecond(true);
    p.speech->Speak("Play", true);
    EXPECT_EQ(p.first->stops, 1);
    EXPECT_TRUE(p.first->said.empty());
    EXPECT_EQ(p.second->said, std::vector<std::string>{"!Play"});
    // Both were set before the switch, so the second device speaks with the same settings as the
    // first.
    for (Recorder* r : {p.first, p.second}) {
        EXPECT_EQ(r->Rate(), 40);
        EXPECT_EQ(r->Volume(), 0.5f);
    }
    // With no backend left nothing is said and nothing breaks.
    FallbackSpeech none(nullptr, nullptr);
    none.Speak("Play", false);
    EXPECT_FALSE(none.IsSpeaking());
    EXPECT_TRUE(none.Failed());
}

}  // namespace

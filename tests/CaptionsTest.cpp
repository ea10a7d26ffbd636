/*
 * Runs the captions component in a headless world and reads back what a player would see, then
 * feeds malformed files to the text loader. The texts are loaded through a static call before any
 * component exists, so they outlive a single test: the fixture loads them on entry and resets them
 * on exit. Lesson lines are asked for by clip name and announcements come from the world's speech
 * service, and the tests step the world before they read the panel.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/PlayerSettings.h"
#include "engine/Services.h"
#include "engine/speech/SpeechDevice.h"
#include "engine/ui/Text.h"
#include "screens/Captions.h"
#include "tests/GameFixture.h"

using velkaro::Captions;
using velkaro::PlayerSettings;

namespace {

namespace fs = std::filesystem;

class CaptionsTest : public GameFixture {
protected:
    CaptionsTest() {
        EXPECT_TRUE(Captions::LoadTexts(AssetsFolder() / "audio" / "voice" / "VoiceLines.json").empty());
        MakeObject("Captions", [this](engine::GameObject& o) {
            auto& c = Add<Captions>(o);
            panel = MakeObject("Panel", {}, &o);
            // The callback runs inside MakeObject, so `line` is already set when it is handed to
            // the component below.
            MakeObject("Line", [this](engine::GameObject& l) { line = &Add<engine::Text>(l); }, panel);
            c.panel = panel;
            c.line = line;
        });
        Step();
    }
    ~CaptionsTest() override { Captions::LoadTexts({}); }

    // What a player reads now: nothing while the panel is hidden.
    std::string Read() const { return panel->ActiveSelf() ? line->text : ""; }

    engine::GameObject* panel = nullptr;
    engine::Text* line = nullptr;
};

TEST_F(CaptionsTest, ALessonLineShowsForItsLengthAndAnAnnouncementWhileItIsSaid) {
    EXPECT_EQ(Read(), "");
    Captions::ShowLine("Lesson1Line1", 2.0f);
    Step();
    EXPECT_EQ(Read(), "First, the cut. Swing the phone quickly through the air, as if slashing with a sword. Try it now: swing the phone.");
    RunFor(2.1);
    EXPECT_EQ(Read(), "") << "the line is over";

    // 15 characters a second headless: "Harpy, left." is said in 0.8 s.
    world.GetServices().speech->Speak("Harpy, left.", true);
    Step();
    EXPECT_EQ(Read(), "Harpy, left.");
    // This 5 s line starts while the 0.8 s announcement is still being said. One second later the
    // speech is over and about 4 s of the line remain, so it shows without being asked for again.
    Captions::ShowLine("Lesson1Line1", 5.0f);
    Step();
    EXPECT_EQ(Read(), "Harpy, left.") << "what is being said comes first";
    RunFor(1.0);
    EXPECT_EQ(Read().substr(0, 15), "First, the cut.") << "then the line still playing";

    Captions::ShowLine("NoSuchLine", 5.0f);
    Step();
    EXPECT_EQ(Read().substr(0, 15), "First, the cut.") << "a clip without a text changes nothing";
}

// Both texts are requested while captions are off, yet the announcement appears one step after
// they are turned on: the setting hides speech without forgetting it. "Settings." has 9
// characters, so it lasts 0.6 s and must be read soon.
TEST_F(CaptionsTest, TheSettingTurnsThemOffAndOnAgain) {
    PlayerSettings::Set("CaptionsOn", 0);
    Captions::ShowLine("Lesson1Line1", 5.0f);
    world.GetServices().speech->Speak("Settings.", false);
    Step();
    EXPECT_EQ(Read(), "");
    EXPECT_FALSE(panel->ActiveSelf());
    PlayerSettings::Set("CaptionsOn", 1);
    Step();
    EXPECT_EQ(Read(), "Settings.");
}

TEST(CaptionTexts, AFileThatIsNotLinesOfTextIsNamedWithWhatIsWrong) {
    fs::path folder = fs::temp_directory_path() / ("velkaro-captions-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::path file = folder / "VoiceLines.json";
    // The truncated third case expects just the file name, since the rest of that message need not
    // be fixed here.
    struct Case {
        const char* content;
        const char* problem;
    } cases[] = {
        {"[1, 2]", "VoiceLines.json: the voice lines are an object of clip names and their texts"},
        {R"({"Lesson1Line0": 3})", "VoiceLines.json: the text of \"Lesson1Line0\" is not text"},
        {"{\"Lesson1Line0\": ", "VoiceLines.json"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before LoadTexts opens the file.
        std::ofstream(file) << c.content;
        auto problems = Captions::LoadTexts(file);
        ASSERT_EQ(problems.size(), 1u) << c.content;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
    fs::remove_all(folder);
    EXPECT_TRUE(Captions::LoadTexts(file).empty()) << "no file is no lines";
}

}  // namespace

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/VelkaroProbe.h"
#include "engine/platform/ControlScheme.h"
#include "engine/platform/Platform.h"
#include "runner/HeadlessRunner.h"
#include "app/GameBoot.h"

namespace velkaro {
namespace {

using engine::ControlScheme;

struct Heard {
    int status = -1;
    std::vector<std::string> speech;  // every speech record's text but the connection panel's list of devices
    std::vector<std::string> lines;   // the lesson lines played, as their captions read
};

// A whole game from launch, played by the built-in player who cannot see, at `input`.
Heard PlayBlind(ControlScheme input, std::vector<std::pair<std::string, std::int32_t>> prefs = {}) {
    HeadlessOptions options;
    options.autoplay = true;
    options.blind = true;
    options.input = input;
    options.prefs = std::move(prefs);
    VelkaroProbe probe;
    std::ostringstream trace, errors, output;
    Heard heard;
    heard.status = HeadlessRunner::Run(options, probe, nullptr, &trace, errors, &output);

    const auto folder = GameBoot::DefaultAssetsFolder();
    std::ifstream textsFile(folder / "audio" / "voice" / "VoiceLines.json");
    const auto texts = nlohmann::json::parse(textsFile);
    std::ifstream screensFile(folder / "speech" / "Screens.json");
    const std::string panel = nlohmann::json::parse(screensFile).at("lines").at("ConnectionPanel");
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") == "speech" && j.at("text") != panel) heard.speech.push_back(j.at("text"));
        if (j.at("ev") == "audio" && j.at("op") == "play" && j.at("object") == "FTUE(Clone)")
            heard.lines.push_back(texts.at(j.at("clip").get<std::string>()));
    }
    return heard;
}

// What each input says stays within that input's controls: no phone, tap or touch at the desktop,
// no mouse or click at the phone, a controller's own buttons at a controller; the lesson lines,
// one version for the keyboard and the mouse, keep the same rule but for naming the mouse there.
TEST(InputWords, NoSpokenTextNamesAControlOfAnotherInput) {
    struct Case {
        ControlScheme input;
        const char* neverSaid;  // in speech records
        const char* neverInLines;
        const char* said;       // names one of its own controls
    };
    const Case cases[] = {
        {ControlScheme::Phone, R"(\b(mouse|click|controller|stick|d-pad)\b)", R"(\b(mouse|click))", "Swing your phone"},
        {ControlScheme::KeyboardAndMouse, R"(\b(phone|tap|touch|controller|stick|d-pad)\b)", R"(\b(phone|tap|touch|screen))",
         "Press Space or click the right mouse button"},
        {ControlScheme::Keyboard, R"(\b(phone|tap|touch|mouse|click|controller|stick|d-pad)\b)",
         R"(\b(phone|tap|touch|screen))", "Hold Down arrow"},
        {ControlScheme::HeadTracker, R"(\b(phone|tap|touch|controller|stick|d-pad)\b)", R"(\b(phone|tap|touch|screen))",
         "Look down"},
        {ControlScheme::Controller, R"(\b(phone|tap|touch|mouse|click|keyboard|tab|arrow keys)\b)",
         R"(\b(phone|tap|touch|screen|mouse|click))", "Press X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::ControlSchemeName(c.input)));
        const Heard heard = PlayBlind(c.input);
        EXPECT_EQ(heard.status, 0);
        const std::regex never(c.neverSaid, std::regex::icase), neverInLines(c.neverInLines, std::regex::icase);
        bool own = false;
        for (const std::string& text : heard.speech) {
            EXPECT_FALSE(std::regex_search(text, never)) << text;
            own = own || text.find(c.said) != std::string::npos;
        }
        EXPECT_TRUE(own) << c.said;
        int complete = 0;
        for (const std::string& text : heard.speech) complete += text.starts_with("Calibration complete.");
        EXPECT_GE(complete, 1);
        EXPECT_EQ(heard.lines.size(), 7u + 7u + 3u + 1u);
        for (const std::string& text : heard.lines) EXPECT_FALSE(std::regex_search(text, neverInLines)) << text;
    }
}

// The cut moved to J is what the screens say, and Space is said no more for it.
TEST(InputWords, ACutMovedToAnotherKeyIsNamedByEveryTextThatNamesIt) {
    const Heard heard = PlayBlind(ControlScheme::Keyboard, {{"KeyCut", 'j'}});
    EXPECT_EQ(heard.status, 0);
    int named = 0;
    for (const std::string& text : heard.speech) {
        EXPECT_EQ(text.find("Press Space"), std::string::npos) << text;
        named += text.find("Press J") != std::string::npos;
    }
    EXPECT_GE(named, 3);  // the rules, the calibration's prompt and the lessons' tips
}

}  // namespace
}  // namespace velkaro

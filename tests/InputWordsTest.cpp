#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessBinding.h"
#include "app/VelkaroProbe.h"
#include "engine/platform/Platform.h"
#include "players/PlayerInput.h"
#include "runner/HeadlessRunner.h"
#include "app/GameBoot.h"

namespace velkaro {
namespace {



struct Heard {
    int status = -1;
    std::vector<std::string> speech;  // every speech record's text but the connection panel's list of devices
    std::vector<std::string> lines;   // the lesson lines played, as their captions read
};

// A whole game from launch, played by the built-in player who cannot see, at `input`.
Heard PlayBlind(PlayerInput input, std::vector<std::pair<std::string, std::int32_t>> prefs = {}) {
    HeadlessOptions options;
    options.autoplay = true;
    options.blind = true;
    options.input = input;
    options.prefs = std::move(prefs);
    VelkaroProbe probe;
    std::ostringstream trace, errors, output;
    Heard heard;
    heard.status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, &trace, errors, &output);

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
        PlayerInput input;
        const char* name;
        const char* neverSaid;  // in speech records
        const char* neverInLines;
        const char* said;       // names one of its own controls
    };
    const Case cases[] = {
        {PlayerInput::Phone, "phone", R"(\b(mouse|click|controller|stick|d-pad)\b)", R"(\b(mouse|click))", "Swing your phone"},
        {PlayerInput::Mouse, "mouse", R"(\b(phone|tap|touch|controller|stick|d-pad)\b)", R"(\b(phone|tap|touch|screen))",
         "Press Space or click the right mouse button"},
        {PlayerInput::Keyboard, "keyboard", R"(\b(phone|tap|touch|mouse|click|controller|stick|d-pad)\b)",
         R"(\b(phone|tap|touch|screen))", "Hold Down arrow"},
        {PlayerInput::Tracker, "tracker", R"(\b(phone|tap|touch|controller|stick|d-pad)\b)", R"(\b(phone|tap|touch|screen))",
         "Look down"},
        {PlayerInput::Controller, "controller", R"(\b(phone|tap|touch|mouse|click|keyboard|tab|arrow keys)\b)",
         R"(\b(phone|tap|touch|screen|mouse|click))", "Press X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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

// The cut moved to J is what the rules, the calibration's prompt and the lesson's tip say, and J
// is what cuts; Space is named for it nowhere.
TEST(InputWords, ACutMovedToAnotherKeyIsNamedByEveryTextThatNamesIt) {
    const Script script = Script::Parse(R"(wait menu StartUI within 10
press StartUI.OnPlay_Pressed
wait menu ModeSelectUI within 5
press ModeSelectUI.OnNewGame_Pressed
wait speech Press J to strike. within 5
press RulesUI.OnContinue_Pressed
wait menu CalibrationUI within 2
press CalibrationUI.OnCalibrate_Pressed
wait speech Calibration complete. Press J to draw your sword and start! within 10
keydown j
+0.1 keyup j
wait closed CalibrationUI within 1
wait menu ContinueUI within 30
press ContinueUI.OnPressContinue
wait speech Press J to strike! within 30
)",
                                        "rebound.vks");
    HeadlessOptions options;
    options.input = PlayerInput::Keyboard;
    options.prefs = {{"KeyCut", 'j'}};  // the window's code for J
    VelkaroProbe probe;
    std::ostringstream trace, errors;
    EXPECT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                  &script, &trace, errors), 0) << errors.str();
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") == "speech") {
            EXPECT_EQ(j.at("text").get<std::string>().find("Press Space"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace velkaro

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <tuple>

#include "app/HeadlessBinding.h"
#include "players/Autoplayer.h"
#include "runner/HeadlessRunner.h"
#include "players/PlayRecord.h"
#include "runner/Script.h"
#include "app/VelkaroProbe.h"
#include "core/GameManager.h"

namespace velkaro {
namespace {

// The gameplay scene, with the lessons off and play skipping to `level`: the built-in player goes
// through the rules and the calibration and fights that level's round.
class RoundProbe : public VelkaroProbe {
public:
    explicit RoundProbe(int level) : level_(level) {}

    void Boot(engine::World& world, const HeadlessOptions& options) override {
        VelkaroProbe::Boot(world, options);
        GameManager& game = *GameManager::Instance;
        game.isTutorialEnabled = false;
        game.debugModeEnabled = true;
        game.skipToLevel = level_;
    }

private:
    int level_;
};

struct Fight {
    int status = -1;
    std::string trace;
    std::string output;
    int kills = 0;    // enemies heard dying
    int hurts = 0;    // blows and stars that landed
    bool died = false;
    int ducks = 0, blocks = 0;
};

Fight FightRound(int level, double seconds, std::uint64_t seed = 1) {
    HeadlessOptions options;
    options.startScene = "MainScene";
    options.autoplay = true;
    options.maxTime = seconds;
    options.seed = seed;
    RoundProbe probe(level);
    std::ostringstream trace, errors, output;
    Fight f;
    f.status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, &trace, errors, &output);
    f.trace = trace.str();
    f.output = output.str();
    std::istringstream in(f.trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j.at("ev") == "log" && j.at("msg") == "Player is dead") f.died = true;
        if (j.at("ev") == "log" && j.at("msg") == "Player was injured!") ++f.hurts;
        if (j.at("ev") != "audio" || j.at("op") != "play") continue;
        std::string clip = j.at("clip");
        if (clip.ends_with("Death")) ++f.kills;
        if (clip == "DuckSuccess") ++f.ducks;
        if (clip == "BlockImpact") ++f.blocks;
    }
    return f;
}

TEST(Autoplayer, FightsEveryLevelsFoesByEarAndSurvivesTheRound) {
    for (int level = 1; level <= 4; ++level) {
        Fight f = FightRound(level, level == 4 ? 95 : 65);
        EXPECT_FALSE(f.died) << "level " << level;
        // A Tengu's first attack teaches that it must be blocked: one blow at most.
        EXPECT_LE(f.hurts, 1) << "level " << level;
        // They walk in from 24 m one at a time: three or more a minute at the first levels.
        EXPECT_GE(f.kills, level == 4 ? 8 : 3) << "level " << level;
        if (level >= 2) {
            EXPECT_GE(f.ducks, 1) << "level " << level;  // stars and the Kappa
        }
        if (level == 3) {
            EXPECT_GE(f.blocks, 1) << "level " << level;  // the Tengu
        }
    }
}

// A level beyond the four: a round of 90 s, and the winner screen after it.
TEST(Autoplayer, PlaysALevelBeyondTheFourToTheWinnerScreen) {
    Fight f = FightRound(5, 120);
    EXPECT_FALSE(f.died);
    double firstSpawn = -1, winner = -1;
    std::istringstream in(f.trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j.at("ev") == "spawn" && firstSpawn < 0) firstSpawn = j.at("t");
        if (j.at("ev") == "menu" && j.at("op") == "open" && j.at("menu") == "WinnerUI") winner = j.at("t");
    }
    EXPECT_NE(f.trace.find("Spawning a random level 5 enemy!"), std::string::npos);
    ASSERT_GE(winner, 0) << f.output;
    EXPECT_GE(winner - firstSpawn, 88.0);
}

TEST(Autoplayer, TheRunEndsWithTheSummaryInTheTraceAndOnTheOutput) {
    Fight f = FightRound(1, 20);
    EXPECT_EQ(f.status, 1);  // no winner screen in 20 s
    std::string last = f.trace.substr(f.trace.rfind('\n', f.trace.size() - 2) + 1);
    auto j = nlohmann::ordered_json::parse(last);
    EXPECT_EQ(j.at("ev"), "summary");
    EXPECT_EQ(j.at("won"), false);
    EXPECT_EQ(j.at("kills"), f.kills);
    EXPECT_EQ(f.output, "autoplay: lost, levels 0, kills " + std::to_string(f.kills) +
                            ", score 0, deaths 0, game time 20 s\n");
}

TEST(Autoplayer, TheSameSeedPlaysTheSameGame) {
    Fight a = FightRound(4, 30, 7), b = FightRound(4, 30, 7);
    EXPECT_EQ(a.trace, b.trace);
}

// From launch: the connection panel, a new game, the four lessons and levels, the winner screen.
TEST(Autoplayer, WinsTheGameFromLaunchAndTheSameSeedSaysTheSameSummary) {
    auto run = [] {
        HeadlessOptions options;
        options.autoplay = true;
        VelkaroProbe probe;
        std::ostringstream trace, errors, output;
        int status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, &trace, errors, &output);
        return std::tuple{status, output.str(), trace.str()};
    };
    auto [status, summary, trace] = run();
    EXPECT_EQ(status, 0) << summary;
    EXPECT_TRUE(summary.starts_with("autoplay: won, levels 4, ")) << summary;
    for (const char* seen : {"\"menu\":\"LevelEndUI\"", "\"menu\":\"ContinueUI\"", "\"menu\":\"WinnerUI\"",
                             "\"key\":\"RoninUnlocked\",\"value\":1"})
        EXPECT_NE(trace.find(seen), std::string::npos) << seen;
    EXPECT_NE(trace.rfind("\"ev\":\"summary\",\"won\":true,\"levels\":4,"), std::string::npos);
    auto [again, summaryAgain, traceAgain] = run();
    EXPECT_EQ(summaryAgain, summary);
    EXPECT_EQ(traceAgain, trace);
}

// It turns from where its own head is: a script that left the head turned or bowed changes nothing.
TEST(Autoplayer, WinsWhereverTheScriptLeftTheHead) {
    for (const char* head : {"head 10 0\n", "head -170 0\n", "head 0 60\n"}) {
        SCOPED_TRACE(head);
        Script script = Script::Parse(head, "head.vks");
        HeadlessOptions options;
        options.autoplay = true;
        VelkaroProbe probe;
        std::ostringstream trace, errors, output;
        EXPECT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                      &script, &trace, errors, &output), 0) << errors.str();
        EXPECT_TRUE(output.str().starts_with("autoplay: won, levels 4, ")) << output.str();
    }
}

// The script runs first; the player then takes over where it left the game, here with the settings
// open over the mode-select screen: it backs out of them before it chooses a new game.
TEST(Autoplayer, TakesOverWhereTheScriptLeavesTheGame) {
    Script script = Script::Parse("wait menu StartUI within 10\n"
                                  "press StartUI.OnPlay_Pressed\n"
                                  "wait menu BlankLoadingUI within 1\n"
                                  "+0.5 panel success\n"
                                  "wait menu ModeSelectUI within 1\n"
                                  "press ModeSelectUI.OnSettings_Pressed\n",
                                  "settings.vks");
    HeadlessOptions options;
    options.autoplay = true;
    options.maxTime = 20;
    VelkaroProbe probe;
    std::ostringstream trace, errors;
    EXPECT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, &script, &trace, errors), 1);
    std::vector<std::string> menus;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j.at("ev") == "menu")
            menus.push_back(j.at("op").get<std::string>() + " " + j.at("menu").get<std::string>());
    }
    std::vector<std::string> expected = {"close BlankLoadingUI", "open ModeSelectUI", "open SettingsUI", "close SettingsUI",
                                         "close ModeSelectUI", "open RulesUI"};
    auto from = std::find(menus.begin(), menus.end(), "close BlankLoadingUI");
    ASSERT_GE(menus.end() - from, 6) << trace.str();
    EXPECT_EQ(std::vector<std::string>(from, from + 6), expected);
}

TEST(Autoplayer, TheSummaryLineReadsAsTheContractSays) {
    EXPECT_EQ(Autoplayer::SummaryLine({true, 4, 31, 5250, 1, 512.5}),
              "autoplay: won, levels 4, kills 31, score 5250, deaths 1, game time 512.5 s");
}

}  // namespace
}  // namespace velkaro

namespace velkaro {
namespace {

HeadlessOptions HumanGame(std::uint64_t seed) {
    HeadlessOptions options;
    options.autoplay = true;
    options.skill = HeadlessOptions::Skill::Human;
    options.seed = seed;
    return options;
}

// A level-1 round with no defence: both kinds of the level strike until the player dies, twice.
TEST(HumanSkill, EveryLevelOneBlowComesASecondOrMoreAfterItsWarning) {
    Script script = Script::Parse("wait menu RulesUI within 5\n"
                                  "+0.5 press RulesUI.OnContinue_Pressed\n"
                                  "wait menu CalibrationUI within 1\n"
                                  "press CalibrationUI.OnCalibrate_Pressed\n"
                                  "wait log Calibration Complete within 6\n"
                                  "swing\n"
                                  "wait menu PlayerDiedUI within 120\n"
                                  "+1 press PlayerDiedUI.OnPressedRetry\n"
                                  "wait menu CalibrationUI within 1\n"
                                  "press CalibrationUI.OnCalibrate_Pressed\n"
                                  "wait log Calibration Complete within 6\n"
                                  "swing\n"
                                  "wait menu PlayerDiedUI within 120\n",
                                  "undefended.vks");
    for (std::uint64_t seed : {1, 2, 3}) {
        HeadlessOptions options;
        options.startScene = "MainScene";
        options.seed = seed;
        RoundProbe probe(1);
        std::ostringstream trace, errors;
        ASSERT_EQ(HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                      &script, &trace, errors), 0) << errors.str();
        PlayRecord r = PlayRecord::Read(trace.str());
        std::set<std::string> strikers;
        for (const auto& b : r.Blows()) {
            EXPECT_GE(b.at - b.warnedAt, 1.0) << "seed " << seed << ", " << b.warnedBy << " at " << b.at;
            strikers.insert(b.warnedBy);
        }
        EXPECT_EQ(strikers, (std::set<std::string>{"Harpy(Clone)", "Oni(Clone)"})) << "seed " << seed;
    }
}

// A typical person, forty games in four runs of ten that can go side by side: every game won
// within the hour, some with deaths, few of those at the first level (at most one in ten).
class HumanSkillGames : public ::testing::TestWithParam<int> {};

TEST_P(HumanSkillGames, AreWonWithinTheHourWithDeathsButFewAtTheFirstLevel) {
    int gamesWithADeath = 0, diedAtLevelOne = 0;
    for (int i = 1; i <= 10; ++i) {
        const std::uint64_t seed = static_cast<std::uint64_t>(GetParam() * 10 + i);
        VelkaroProbe probe;
        std::ostringstream trace, errors, output;
        EXPECT_EQ(HeadlessRunner::Run(HumanGame(seed), probe, HeadlessBinding::Devices,
                                      nullptr, &trace, errors, &output), 0)
            << "seed " << seed << ": " << output.str();
        PlayRecord r = PlayRecord::Read(trace.str());
        EXPECT_TRUE(r.Won()) << "seed " << seed;
        EXPECT_LE(r.GameTime(), 3600.0) << "seed " << seed;
        int deaths = 0;
        for (const auto& level : r.Levels()) deaths += level.deaths;
        gamesWithADeath += deaths > 0 ? 1 : 0;
        diedAtLevelOne += r.Levels().front().deaths > 0 ? 1 : 0;
        EXPECT_NE(output.str().find(", deaths " + std::to_string(deaths) + ","), std::string::npos) << output.str();
        for (const auto& b : r.Blows()) {
            if (b.level == 1) {
                EXPECT_GE(b.at - b.warnedAt, 1.0) << "seed " << seed << " at " << b.at;
            }
        }
    }
    EXPECT_GE(gamesWithADeath, 1);
    EXPECT_LE(diedAtLevelOne, 1);
}
INSTANTIATE_TEST_SUITE_P(FortySeeds, HumanSkillGames, ::testing::Range(0, 4));

// The expert's draws are the game's own: a person's come from a generator of their own, so the
// same seed plays the same person, and another seed another.
TEST(HumanSkill, TheSeedDrawsThePerson) {
    auto play = [](std::uint64_t seed) {
        HeadlessOptions options = HumanGame(seed);
        options.maxTime = 120;
        VelkaroProbe probe;
        std::ostringstream trace, errors;
        HeadlessRunner::Run(options, probe, HeadlessBinding::Devices, nullptr, &trace, errors);
        return trace.str();
    };
    std::string a = play(3);
    EXPECT_EQ(a, play(3));
    EXPECT_NE(a, play(4));
}

}  // namespace
}  // namespace velkaro

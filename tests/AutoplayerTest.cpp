#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Autoplayer.h"
#include "app/HeadlessRunner.h"
#include "app/VelkaroProbe.h"
#include "combat/EnemySpawner.h"
#include "combat/Player.h"
#include "core/MainMode.h"
#include "engine/World.h"

namespace velkaro {
namespace {

// The gameplay scene with a round of `level` begun on its second frame, as the calibration screen
// begins it, so that the built-in player can fight without the screens before play.
class RoundProbe : public VelkaroProbe {
public:
    explicit RoundProbe(int level) : level_(level) {}

    void Boot(engine::World& world, const HeadlessOptions& options) override {
        VelkaroProbe::Boot(world, options);
        world.InputRead().Add([this, &world] {
            if (started_ || world.FrameCount() < 2 || !MainMode::Instance || !EnemySpawner::Instance) return;
            started_ = true;
            MainMode::Instance->currentLevel = level_;
            EnemySpawner::Instance->gameStarted = true;
            EnemySpawner::Instance->currentSpawnMode = EnemySpawner::SpawnMode::Random;
            MainMode::Instance->LoadLevel();
        });
    }

private:
    int level_;
    bool started_ = false;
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
    f.status = HeadlessRunner::Run(options, probe, nullptr, &trace, errors, &output);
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

TEST(Autoplayer, TheSummaryLineReadsAsTheContractSays) {
    EXPECT_EQ(Autoplayer::SummaryLine({true, 4, 31, 5250, 1, 512.5}),
              "autoplay: won, levels 4, kills 31, score 5250, deaths 1, game time 512.5 s");
}

}  // namespace
}  // namespace velkaro

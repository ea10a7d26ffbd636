#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <numbers>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/VelkaroProbe.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/StreamRecorder.h"
#include "players/Ears.h"
#include "runner/HeadlessRunner.h"
#include "runner/Script.h"

namespace fs = std::filesystem;
using velkaro::Ears;

namespace {

constexpr double kEarsFrame = 1.0 / 60;

double WrapDegrees(double a) {
    a = std::fmod(a + 180.0, 360.0);
    if (a < 0) a += 360.0;
    return a - 180.0 == -180.0 ? 180.0 : a - 180.0;
}

double DegreesApart(double a, double b) { return std::abs(WrapDegrees(a - b)); }

// The head the game mixes for, learnt as a listener learns their own: noise bursts from every side,
// played through the same OpenAL device the game's runs mix through.
const std::vector<Ears::Direction>& LearntHead() {
    static const std::vector<Ears::Direction> head = [] {
        engine::World world;
        std::unique_ptr<engine::OpenAlAudioDevice> opened = engine::OpenAlAudioDevice::OpenLoopback();
        if (!opened || !opened->HrtfOn()) return std::vector<Ears::Direction>{};
        engine::OpenAlAudioDevice* device = opened.get();
        const int rate = device->Frequency();
        world.GetServices().audio = std::move(opened);
        world.CreateObject("Player")->AddComponent<engine::AudioListener>();
        world.Step(kEarsFrame);
        int bursts = 0;
        return Ears::Learn(rate, [&](const std::vector<float>& burst, double azimuth) {
            const engine::AudioClip& clip = world.GetServices().clips->Add(
                "Burst" + std::to_string(bursts++), engine::AudioSamples{rate, 1, burst});
            engine::GameObject* from = world.CreateObject("From");
            const double a = azimuth * std::numbers::pi / 180;
            from->GetTransform().SetPosition({static_cast<float>(3 * std::sin(a)), 0, static_cast<float>(3 * std::cos(a))});
            auto* source = from->AddComponent<engine::AudioSource>();
            source->SetClip(&clip);
            source->SetSpatial(true);
            source->Play();
            world.Step(kEarsFrame);
            std::vector<float> heard(2 * 3 * burst.size());
            device->Render(heard.data(), static_cast<int>(heard.size() / 2));
            world.Destroy(from);
            world.Step(kEarsFrame);
            return heard;
        });
    }();
    return head;
}

struct Placed {
    std::vector<Ears::Heard> heard;
    std::string trace;
    int status = -1;
    std::string errors;
};

// A run of `script` heard by the ears, the head turned as `yawAt` says for each time of the run.
Placed HearRun(const velkaro::Script& script, const std::function<double(double)>& yawAt, std::uint64_t seed = 1) {
    velkaro::HeadlessOptions options;
    options.seed = seed;
    options.prefs.emplace_back("RoninUnlocked", 1);
    options.audioOut = "ears";  // heard, not written
    Ears ears(48000, LearntHead());
    std::int64_t frames = 0;
    velkaro::HeadlessRunner::Recorders recorders = [&](const std::string&, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
        return engine::StreamRecorder::Open([&](const float* stereo, int count) {
            const double t = static_cast<double>(frames) / 48000;
            ears.Hear(stereo, static_cast<std::size_t>(count), yawAt(t));
            frames += count;
        }, error);
    };
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors;
    Placed p;
    p.status = velkaro::HeadlessRunner::Run(options, probe, &script, &trace, errors, nullptr, recorders);
    p.trace = trace.str();
    p.errors = errors.str();
    p.heard = ears.Take();
    return p;
}

struct Sounded {
    double start = 0;
    double azimuth = 0;  // from the room: the trace's truth, read only to grade the ears
    std::string object;
    std::string clip;
};

// What a cue is, from its clip's name less the enemy's: "Footstep", "Swing", "Death"...
std::string CueKind(const std::string& clip) {
    for (const char* enemy : {"Harpy", "Kappa", "Ninja", "Oni", "Tengu", "Star"})
        if (clip.rfind(enemy, 0) == 0) return clip.substr(std::string(enemy).size());
    return clip;
}

std::vector<Sounded> Positional(const std::string& trace) {
    std::vector<Sounded> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || !j.contains("pos") || (j.at("op") != "play" && j.at("op") != "play-delayed")) continue;
        const double x = j.at("pos")[0], z = j.at("pos")[2];
        if (std::hypot(x, z) < 1) continue;
        out.push_back({j.at("t").get<double>() + j.value("delay", 0.0), std::atan2(x, z) * 180 / std::numbers::pi,
                       j.value("object", ""), j.value("clip", "")});
    }
    return out;
}

// The onset heard for a sound, if any: from its first frame to a little after.
const Ears::Heard* HeardFor(const Placed& p, const Sounded& s) {
    for (const Ears::Heard& h : p.heard)
        if (h.time >= s.start - 0.01 && h.time <= s.start + 0.05) return &h;
    return nullptr;
}

std::string RoninRoundTurning(double yaw, double turnAfter, double turnedYaw) {
    std::ifstream in(fs::path(VELKARO_DEFAULT_ASSETS).parent_path() / "tests/scripts/ronin.vks");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(text.rfind("+0.5 quit"));
    text.replace(text.find("\nswing\n"), 7, "\nswing\nhead " + std::to_string(yaw) + " 0\n");
    return text + "+" + std::to_string(turnAfter) + " head " + std::to_string(turnedYaw) + " 0\n+" +
           std::to_string(16 - turnAfter) + " quit\n";
}

}  // namespace

double SpawnTime(const std::string& trace) {
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.find("Spawning a random level") != std::string::npos) return nlohmann::json::parse(line).at("t").get<double>();
    return -1;
}

// Seed by seed, the round's enemy heard from eight sides: the head held still for its walk in and
// first blows, then turned 20 degrees right for the rest.
TEST(Ears, PlaceARoninRoundsCuesOnTheirSideAndTellFrontFromBackAfterATurn) {
    ASSERT_FALSE(LearntHead().empty()) << "OpenAL Soft cannot mix with HRTF here";
    constexpr double kTurnAfter = 5, kTurn = 20;
    struct Tally {
        int still = 0, stillWithin = 0, turned = 0, turnedWithin = 0;
    };
    std::map<std::string, Tally> kinds;
    int sided = 0, onSide = 0, still = 0, within = 0, taken = 0, turned = 0, frontRight = 0, sounded = 0, found = 0;
    std::ostringstream log;
    // Seeds that bring in a Tengu, a Harpy, a Kappa, an Oni and a Ninja first as the content stands;
    // whatever comes is graded all the same.
    for (std::uint64_t seed : {1, 3, 4, 5, 14}) {
        velkaro::HeadlessOptions plain;
        plain.seed = seed;
        plain.prefs.emplace_back("RoninUnlocked", 1);
        velkaro::VelkaroProbe probe;
        std::ostringstream trace, errors;
        const velkaro::Script round = velkaro::Script::Parse(RoninRoundTurning(0, kTurnAfter, 0), "ronin.vks");
        ASSERT_EQ(velkaro::HeadlessRunner::Run(plain, probe, &round, &trace, errors), 0) << errors.str();
        const double spawn = SpawnTime(trace.str());
        ASSERT_GT(spawn, 0);
        const double side = Positional(trace.str()).at(0).azimuth;
        for (double direction : {-135.0, -90.0, -45.0, 0.0, 45.0, 90.0, 135.0, 180.0}) {
            const double yaw = WrapDegrees(side - direction), turnedYaw = WrapDegrees(yaw + kTurn);
            const velkaro::Script script = velkaro::Script::Parse(RoninRoundTurning(yaw, kTurnAfter, turnedYaw), "ronin.vks");
            const double turnAt = spawn + kTurnAfter + kEarsFrame;
            const Placed p = HearRun(script, [&](double t) { return t < turnAt ? yaw : turnedYaw; }, seed);
            ASSERT_EQ(p.status, 0) << p.errors;
            for (const Sounded& s : Positional(p.trace)) {
                const bool afterTurn = s.start > turnAt;
                const double truth = WrapDegrees(s.azimuth - (afterTurn ? turnedYaw : yaw));
                ++sounded;
                const Ears::Heard* h = HeardFor(p, s);
                log << "seed " << seed << " " << s.clip << " at " << s.start << " s from " << truth << ": ";
                Tally& kind = kinds[CueKind(s.clip)];
                ++(afterTurn ? kind.turned : kind.still);
                if (!h) {
                    log << "not heard\n";
                    continue;
                }
                ++found;
                log << h->azimuth << " or " << h->mirror << (h->resolved ? " (resolved)" : "") << '\n';
                (afterTurn ? kind.turnedWithin : kind.stillWithin) += DegreesApart(h->azimuth, truth) <= 45;
                if (std::abs(std::sin(truth * std::numbers::pi / 180)) > 0.5) {
                    ++sided;
                    onSide += (std::sin(h->azimuth * std::numbers::pi / 180) > 0) == (truth > 0);
                }
                if (!afterTurn) {
                    ++still;
                    within += std::min(DegreesApart(h->azimuth, truth), DegreesApart(h->mirror, truth)) <= 45;
                    taken += DegreesApart(h->azimuth, truth) <= 45;
                } else if (std::abs(std::cos(truth * std::numbers::pi / 180)) > 0.5) {
                    ++turned;
                    frontRight += h->resolved && (std::cos(h->azimuth * std::numbers::pi / 180) > 0) == (std::cos(truth * std::numbers::pi / 180) > 0);
                }
            }
        }
    }
    std::cout << "found " << found << "/" << sounded << ", on their side " << onSide << "/" << sided << ", within 45 degrees "
              << within << "/" << still << " with the head still (" << taken << " by the reading taken), front or back right after the turn " << frontRight << "/"
              << turned << '\n';
    // Every cue sounded counts, heard or not: within 45 degrees by the reading taken.
    std::cout << "cue kind: within 45 degrees with the head still, after a 20 degree turn\n";
    for (const auto& [kind, t] : kinds)
        std::cout << "  " << kind << ": " << t.stillWithin << "/" << t.still << ", " << t.turnedWithin << "/" << t.turned << '\n';
    EXPECT_GE(found * 10, sounded * 9) << log.str();
    EXPECT_EQ(onSide, sided) << log.str();
    EXPECT_GE(within * 5, still * 4) << log.str();
    EXPECT_GE(frontRight * 5, turned * 4) << log.str();
}

// Lesson 1 as its script plays it, the head turned to face each enemy as it comes: the enemies'
// footsteps and swings that sound under a lesson line are found and placed ahead, not taken for
// the voice.
TEST(Ears, FindTheEnemysCuesUnderALessonLine) {
    ASSERT_FALSE(LearntHead().empty()) << "OpenAL Soft cannot mix with HRTF here";
    // The Harpy is left to walk in from the left, under a line, before it is faced.
    std::ifstream in1(fs::path(VELKARO_DEFAULT_ASSETS).parent_path() / "tests/scripts/lesson1.vks");
    std::string text((std::istreambuf_iterator<char>(in1)), std::istreambuf_iterator<char>());
    text.replace(text.find("head -90 0\n+10.5 swing"), 22, "+9 head -90 0\n+1.5 swing");
    const velkaro::Script lesson = velkaro::Script::Parse(text, "lesson1.vks");
    velkaro::VelkaroProbe probe;
    std::ostringstream plainTrace, errors;
    velkaro::HeadlessOptions plain;
    plain.prefs.emplace_back("RoninUnlocked", 1);  // as the ears' runs have it
    ASSERT_EQ(velkaro::HeadlessRunner::Run(plain, probe, &lesson, &plainTrace, errors), 0) << errors.str();
    // The Harpy at -90 is faced 9 s after it came, the Oni at 90 at once.
    std::vector<double> spawns;
    std::istringstream in(plainTrace.str());
    for (std::string line; std::getline(in, line);)
        if (line.find("\"ev\":\"spawn\"") != std::string::npos) spawns.push_back(nlohmann::json::parse(line).at("t").get<double>());
    ASSERT_GE(spawns.size(), 2u);
    auto yawAt = [&](double t) { return t <= spawns[0] + 9 + kEarsFrame ? 0.0 : t <= spawns[1] + kEarsFrame ? -90.0 : 90.0; };
    const Placed p = HearRun(lesson, yawAt);
    ASSERT_EQ(p.status, 0) << p.errors;
    ASSERT_TRUE(p.trace == plainTrace.str()) << "listening changed the run";


    engine::AudioClipLibrary clips;
    ASSERT_TRUE(clips.LoadFolder(fs::path(VELKARO_DEFAULT_ASSETS) / "audio").empty());
    std::vector<std::pair<double, double>> lines;
    std::istringstream records(p.trace);
    for (std::string line; std::getline(records, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || j.at("op") != "play" || j.value("object", "") != "FTUE(Clone)") continue;
        const engine::AudioClip* clip = clips.Find(j.at("clip").get<std::string>());
        ASSERT_NE(clip, nullptr);
        lines.emplace_back(j.at("t").get<double>(), j.at("t").get<double>() + clip->length);
    }
    // Off to a side, every one is found and on its side; ahead, where a centred line and the
    // sound share both ears alike, the figures are only reported.
    int aside = 0, found = 0, onSide = 0, within = 0, ahead = 0, foundAhead = 0;
    std::ostringstream log;
    for (const Sounded& s : Positional(p.trace)) {
        if (std::none_of(lines.begin(), lines.end(), [&](auto l) { return s.start > l.first && s.start < l.second; })) continue;
        const double truth = WrapDegrees(s.azimuth - yawAt(s.start));
        const bool sided = std::abs(std::sin(truth * std::numbers::pi / 180)) > 0.5;
        ++(sided ? aside : ahead);
        log << s.object << " at " << s.start << " s from " << truth << ": ";
        const Ears::Heard* h = HeardFor(p, s);
        if (!h) {
            log << "not heard\n";
            continue;
        }
        log << h->azimuth << " or " << h->mirror << '\n';
        if (!sided) {
            ++foundAhead;
            continue;
        }
        ++found;
        onSide += (std::sin(h->azimuth * std::numbers::pi / 180) > 0) == (truth > 0);
        within += std::min(DegreesApart(h->azimuth, truth), DegreesApart(h->mirror, truth)) <= 45;
    }
    std::cout << "under a line, aside: " << found << "/" << aside << " found, " << onSide << " on their side, " << within
              << " within 45 degrees; ahead: " << foundAhead << "/" << ahead << " found\n";
    ASSERT_GE(aside, 4) << "the lesson's enemies no longer sound from a side under its lines";
    EXPECT_EQ(found, aside) << log.str();
    EXPECT_EQ(onSide, found) << log.str();
    EXPECT_GE(within, found * 3 / 5) << log.str();
}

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

#include "app/HeadlessBinding.h"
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
        // Duller from behind, as the game's cues are.
        std::ifstream cue(fs::path(VELKARO_DEFAULT_ASSETS) / "resources/AudioSourceTemplate/Audio3D.json");
        const float behindHighs = nlohmann::json::parse(cue).at("components").at(0).at("fields").value("behindHighs", 1.0f);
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
            engine::VoiceMix mix = source->Mix();
            mix.behindHighs = behindHighs;
            source->SetMix(mix);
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
// Ears that hear run after run, as a player's do over a game.
struct Listener {
    Ears ears{48000, LearntHead()};
    std::int64_t heard = 0;  // frames
};

// With `listener`, by ears that have heard runs before; the onsets' times count from this run's start.
Placed HearRun(const velkaro::Script& script, const std::function<double(double)>& yawAt, std::uint64_t seed = 1,
               Listener* listener = nullptr) {
    velkaro::HeadlessOptions options;
    options.seed = seed;
    options.prefs.emplace_back("RoninUnlocked", 1);
    options.audioOut = "ears";  // heard, not written
    Listener fresh;
    Listener& heardBy = listener ? *listener : fresh;
    Ears& ears = heardBy.ears;
    const std::int64_t start = heardBy.heard;
    std::int64_t frames = 0;
    velkaro::HeadlessRunner::Recorders recorders = [&](const std::string&, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
        return engine::StreamRecorder::Open([&](const float* stereo, int count) {
            const double t = static_cast<double>(frames) / 48000;
            ears.Hear(stereo, static_cast<std::size_t>(count), yawAt(t));
            frames += count;
            heardBy.heard += count;
        }, error);
    };
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors;
    Placed p;
    p.status = velkaro::HeadlessRunner::Run(options, probe, velkaro::HeadlessBinding::Devices,
                                            &script, &trace, errors, nullptr, recorders);
    p.trace = trace.str();
    p.errors = errors.str();
    p.heard = ears.Take();
    for (Ears::Heard& h : p.heard) h.time -= static_cast<double>(start) / 48000;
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
        ASSERT_EQ(velkaro::HeadlessRunner::Run(plain, probe, velkaro::HeadlessBinding::Devices,
                                               &round, &trace, errors), 0) << errors.str();
        const double spawn = SpawnTime(trace.str());
        ASSERT_GT(spawn, 0);
        const double side = Positional(trace.str()).at(0).azimuth;
        // One listener for the seed's rounds, as a player hears a game: the sides first, where a
        // sound is heard as it is whatever its front or back.
        Listener listener;
        for (double direction : {90.0, -90.0, -135.0, -45.0, 0.0, 45.0, 135.0, 180.0}) {
            const double yaw = WrapDegrees(side - direction), turnedYaw = WrapDegrees(yaw + kTurn);
            const velkaro::Script script = velkaro::Script::Parse(RoninRoundTurning(yaw, kTurnAfter, turnedYaw), "ronin.vks");
            const double turnAt = spawn + kTurnAfter + kEarsFrame;
            const Placed p = HearRun(script, [&](double t) { return t < turnAt ? yaw : turnedYaw; }, seed, &listener);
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
                log << h->azimuth << " or " << h->mirror << (h->resolved ? " (resolved)" : "") << (h->told ? " (told)" : "") << " kind " << h->kind << (h->continues ? "+" : "") << (h->centred ? " centred" : "") << '\n';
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
    ASSERT_EQ(velkaro::HeadlessRunner::Run(plain, probe, velkaro::HeadlessBinding::Devices,
                                           &lesson, &plainTrace, errors), 0) << errors.str();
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

// What a sound is for a player: the same cue, whichever foe's, is one class; the player's own
// sounds are another.
std::string CueClass(const std::string& clip, bool positional) {
    if (!positional) return clip.rfind("Lesson", 0) == 0 ? "line" : clip.rfind("Ambient", 0) == 0 ? "ambience" : "own";
    const std::string kind = CueKind(clip);
    return kind == "Swing" || kind == "Windup" || kind == "Warning" ? "warning" : kind;
}

// Two lessons and the first level as the built-in player plays them: each cue heard again is
// taken for the kind it was taken for before, and cues that mean different things are of
// different kinds, with no name to go by.
TEST(Ears, TellTheSameSoundAgainAndOneSoundFromAnother) {
    ASSERT_FALSE(LearntHead().empty()) << "OpenAL Soft cannot mix with HRTF here";
    velkaro::HeadlessOptions options;
    options.autoplay = true;
    options.maxTime = 420;
    options.audioOut = "ears";
    Ears ears(48000, LearntHead());
    velkaro::HeadlessRunner::Recorders recorders = [&](const std::string&, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
        return engine::StreamRecorder::Open([&](const float* stereo, int count) { ears.Hear(stereo, static_cast<std::size_t>(count), 0); }, error);
    };
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors;
    // Stopped in the middle of the game: the run ends short of the winner's screen.
    velkaro::HeadlessRunner::Run(options, probe, velkaro::HeadlessBinding::Devices, nullptr, &trace, errors, nullptr, recorders);
    ASSERT_GT(ears.Kinds().All().size(), 0u) << errors.str();
    struct Play {
        double start;
        std::string clip;
        bool positional;
    };
    std::vector<Play> plays;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || (j.at("op") != "play" && j.at("op") != "play-delayed")) continue;
        plays.push_back({j.at("t").get<double>() + j.value("delay", 0.0), j.at("clip").get<std::string>(), j.contains("pos")});
    }
    // Each sound's first onset, where one clip alone began.
    std::map<std::string, std::map<int, int>> kindsOf;  // clip: kind: onsets
    std::map<std::string, std::string> classOf;
    for (const Ears::Heard& h : ears.Take()) {
        if (h.continues) continue;
        const Play* only = nullptr;
        int began = 0;
        for (const Play& p : plays)
            if (h.time >= p.start - 0.01 && h.time <= p.start + 0.05) ++began, only = &p;
        if (began != 1) continue;
        ++kindsOf[only->clip][h.kind];
        classOf[only->clip] = CueClass(only->clip, only->positional);
    }
    std::map<std::string, int> mainKind;
    for (const auto& [clip, kinds] : kindsOf) {
        int most = 0;
        for (const auto& [kind, n] : kinds)
            if (n > most) most = n, mainKind[clip] = kind;
    }
    // A clip's variants (the player's three swings) may share out their kinds.
    auto ofItsClass = [&](const std::string& clip, int kind) {
        for (const auto& [other, k] : mainKind)
            if (k == kind && classOf[other] == classOf[clip]) return true;
        return false;
    };
    std::ostringstream table;
    int stable = 0, often = 0;
    for (const auto& [clip, kinds] : kindsOf) {
        int all = 0, fitting = 0;
        for (const auto& [kind, n] : kinds) {
            all += n;
            if (ofItsClass(clip, kind)) fitting += n;
        }
        table << "  " << clip << " (" << classOf[clip] << "): " << fitting << "/" << all << " of its class's kinds (kinds";
        for (const auto& [kind, n] : kinds) table << ' ' << kind << ':' << n;
        table << ")\n";
        // The foes' cues are what a player answers; its own sounds follow its own keys, and are
        // only held apart from the foes' below.
        if (all < 3 || classOf[clip] == "own") continue;
        ++often;
        stable += fitting * 4 >= all * 3;
    }
    std::cout << "foes' cues heard 3 times or more, three in four of their class's kinds: " << stable << "/" << often << '\n' << table.str();
    ASSERT_GE(often, 10) << table.str();
    EXPECT_EQ(stable, often) << table.str();
    for (const auto& [a, ka] : mainKind)
        for (const auto& [b, kb] : mainKind)
            if (a < b && ka == kb && classOf[a] != classOf[b] && kindsOf[a].size() && kindsOf[b].size()) {
                int na = 0, nb = 0;
                for (const auto& [k, n] : kindsOf[a]) na += n;
                for (const auto& [k, n] : kindsOf[b]) nb += n;
                EXPECT_TRUE(na < 3 || nb < 3) << a << " and " << b << " are both of kind " << ka << '\n' << table.str();
            }
}

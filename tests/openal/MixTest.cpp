#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessBinding.h"
#include "runner/HeadlessRunner.h"
#include "runner/Script.h"
#include "app/VelkaroProbe.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/openal/WavRecorder.h"

namespace fs = std::filesystem;
using velkaro::HeadlessOptions;
using velkaro::HeadlessBinding;
using velkaro::HeadlessRunner;
using velkaro::Script;

namespace {

// The Ronin round the scripts' tests play, with the player facing the front and never answering:
// the enemy the seed picks walks in, attacks until the player falls, and the run goes on a while.
std::string RoninRound() {
    std::ifstream in(fs::path(VELKARO_DEFAULT_ASSETS).parent_path() / "tests/scripts/ronin.vks");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Its own end comes at once; this one listens for 16 s.
    text.erase(text.rfind("+0.5 quit"));
    return text + "+16 quit\n";
}

struct Recording {
    int status = -1;
    std::string trace;
    std::string errors;
    int rate = 0;
    std::vector<float> frames;  // left, right
};

class Scratch {
public:
    Scratch() {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                (std::string("velkaro-mix-") + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::vector<float> ReadWav(const fs::path& file, int& rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> out(static_cast<std::size_t>(info.frames) * 2);
    if (info.channels == 2) sf_readf_float(f, out.data(), info.frames);
    else out.clear();
    sf_close(f);
    rate = info.samplerate;
    return out;
}

// A Ronin round, or the script given, or with `options.autoplay` and no script a whole game.
Recording Record(HeadlessOptions options, const fs::path* wav, const Script* played = nullptr) {
    Script ronin = Script::Parse(RoninRound(), "ronin.vks");
    const Script* script = played ? played : options.autoplay ? nullptr : &ronin;
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors;
    options.prefs.emplace_back("RoninUnlocked", 1);
    HeadlessRunner::Recorders recorders = [](const std::string& file, std::string& error) -> std::unique_ptr<engine::AudioRecorder> {
        return engine::WavRecorder::Open(file, error);
    };
    if (wav) options.audioOut = wav->string();
    Recording r;
    r.status = HeadlessRunner::Run(options, probe, HeadlessBinding::Devices,
                                   script, &trace, errors, nullptr, recorders);
    r.trace = trace.str();
    r.errors = errors.str();
    if (wav) r.frames = ReadWav(*wav, r.rate);
    return r;
}

// A copy of the content as `folder`, with the volumes of the controllers in the files under
// resources/`under` zeroed wherever `silent` says (given each clip's audio type).
void Silence(const fs::path& copy, const std::string& under, bool (*silent)(const std::string& type)) {
    for (const auto& entry : fs::directory_iterator(copy / "resources" / under)) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(entry.path()));
        for (auto& c : j.at("components")) {
            if (c.at("type") != "MultiAudioSourceController") continue;
            auto& f = c.at("fields");
            for (std::size_t i = 0; i < f.at("volume").size(); ++i)
                if (silent(f.at("audioType").at(i).get<std::string>())) f.at("volume").at(i) = 0.0;
        }
        std::ofstream(entry.path()) << j.dump(2);
    }
}

// The content with its ambient beds silent: a run of it and one of the real content, alike in all
// else, differ by the ambience alone.
fs::path WithoutAmbience(const Scratch& scratch) {
    fs::path copy = scratch / "assets";
    fs::copy(VELKARO_DEFAULT_ASSETS, copy, fs::copy_options::recursive);
    fs::path manager = copy / "resources/Game/GameManager.json";
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(manager));
    for (auto& c : j.at("components"))
        if (c.at("type") == "MultiAudioSourceController")
            for (auto& v : c.at("fields").at("volume")) v = 0.0;
    std::ofstream(manager) << j.dump(2);
    return copy;
}

struct Cue {
    std::string clip;
    double start = 0, end = 0;
    double x = 0, z = 0;
};

std::vector<Cue> Cues(const std::string& trace, const engine::AudioClipLibrary& clips) {
    std::vector<Cue> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || !j.contains("pos") || (j.at("op") != "play" && j.at("op") != "play-delayed")) continue;
        std::string clip = j.at("clip");
        if (!clip.ends_with("Footstep") && !clip.ends_with("Swing")) continue;
        const engine::AudioClip* c = clips.Find(clip);
        if (!c) continue;
        double start = j.at("t").get<double>() + j.value("delay", 0.0);
        out.push_back({clip, start, start + c->length, j.at("pos")[0], j.at("pos")[2]});
    }
    return out;
}

double Db(double power) { return 10 * std::log10(std::max(power, 1e-20)); }

// Mean power over [start, end) of one ear (0 left, 1 right), or of both (-1), of a - b (b may be empty).
double Power(const Recording& a, const Recording* b, double start, double end, int ear) {
    auto from = static_cast<std::size_t>(start * a.rate), to = static_cast<std::size_t>(end * a.rate);
    to = std::min(to, a.frames.size() / 2);
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t f = from; f < to; ++f)
        for (int c = 0; c < 2; ++c) {
            if (ear >= 0 && c != ear) continue;
            double v = a.frames[2 * f + static_cast<std::size_t>(c)];
            if (b) v -= b->frames[2 * f + static_cast<std::size_t>(c)];
            sum += v * v;
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0;
}

TEST(AudioOut, TheSameRunGivesTheSameFileLastingItsGameTimeAndLeavesTheTraceAsItWas) {
    Scratch scratch;
    HeadlessOptions o;
    o.seed = 1;
    o.maxTime = 12.5;  // the Harpy has walked in and swung
    Recording plain = Record(o, nullptr);
    fs::path first = scratch / "first.wav", second = scratch / "second.wav";
    Recording a = Record(o, &first), b = Record(o, &second);
    ASSERT_EQ(a.status, 0) << a.errors;
    EXPECT_EQ(a.trace, plain.trace);
    EXPECT_EQ(a.rate, 48000);
    // The run's last frame ends within one frame of the time limit; so does the file.
    double heard = static_cast<double>(a.frames.size() / 2) / a.rate;
    EXPECT_GT(heard, *o.maxTime - o.dt);
    EXPECT_LE(heard, *o.maxTime + 1e-6);
    EXPECT_EQ(a.frames, b.frames);
    double loudest = 0;
    for (float v : a.frames) loudest = std::max(loudest, static_cast<double>(std::abs(v)));
    EXPECT_GT(loudest, 0.01) << "the run was silent";
}

// The enemy's first sound, alone in a run without ambience: silent up to its record's frame, heard
// within it.
TEST(AudioOut, ASoundsFirstSampleIsInTheFrameItsTraceRecordNames) {
    Scratch scratch;
    HeadlessOptions o;
    o.seed = 1;
    o.maxTime = 12.5;
    o.assetsFolder = WithoutAmbience(scratch).string();
    fs::path file = scratch / "run.wav";
    Recording r = Record(o, &file);
    ASSERT_EQ(r.status, 0) << r.errors;
    engine::AudioClipLibrary clips;
    ASSERT_TRUE(clips.LoadFolder(fs::path(VELKARO_DEFAULT_ASSETS) / "audio").empty());
    std::vector<Cue> heard = Cues(r.trace, clips);
    ASSERT_FALSE(heard.empty());
    const double start = heard.front().start;
    EXPECT_LT(Db(Power(r, nullptr, start - o.dt, start, -1)), -90.0);
    EXPECT_GT(Db(Power(r, nullptr, start, start + o.dt, -1)), -60.0);
}

// An offset sits under the whole clip, and a clip that starts or stops on one clicks.
TEST(Clips, NoClipCarriesAnOffset) {
    engine::AudioClipLibrary clips;
    const fs::path folder = fs::path(VELKARO_DEFAULT_ASSETS) / "audio";
    ASSERT_TRUE(clips.LoadFolder(folder).empty());
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        const engine::AudioClip* clip = clips.Find(entry.path().stem().string());
        ASSERT_NE(clip, nullptr) << entry.path();
        std::string error;
        auto samples = engine::AudioClipLibrary::Samples(*clip, error);
        ASSERT_TRUE(samples) << error;
        const auto channels = static_cast<std::size_t>(samples->channels);
        for (std::size_t c = 0; c < channels; ++c) {
            double sum = 0;
            for (std::size_t f = 0; f < samples->Frames(); ++f) sum += samples->data[f * channels + c];
            EXPECT_LT(20 * std::log10(std::abs(sum) / static_cast<double>(samples->Frames()) + 1e-12), -60.0)
                << clip->name << " channel " << c;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(AudioOut, AFileThatCannotBeWrittenIsABadCommandLine) {
    Scratch scratch;
    fs::path nowhere = scratch / "no-such-folder/run.wav";
    Recording r = Record({}, &nowhere);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("--audio-out: cannot record to '" + nowhere.string() + "'"), std::string::npos) << r.errors;
}

// Facing the front, every enemy kind from a side: each footstep and swing stands at least 6 dB over
// the ambience under it and is at least 6 dB louder in the ear on its side.
TEST(RoninMix, EachEnemysFootstepsAndSwingsStandOverTheAmbienceAndOnTheirSide) {
    Scratch scratch;
    fs::path quiet = WithoutAmbience(scratch);
    engine::AudioClipLibrary clips;
    ASSERT_TRUE(clips.LoadFolder(fs::path(VELKARO_DEFAULT_ASSETS) / "audio").empty());
    struct Case {
        std::uint64_t seed;
        const char* kind;
    };
    // Seeds whose first enemy is of each kind and comes from a side, found from the trace alone so
    // that a change to the level's list or the spawn points does not quietly leave a kind out.
    std::vector<Case> cases;
    for (const char* kind : {"Harpy", "Oni", "Ninja", "Kappa", "Tengu"}) {
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            HeadlessOptions o;
            o.seed = seed;
            Recording r = Record(o, nullptr);
            std::vector<Cue> first = Cues(r.trace, clips);
            if (!first.empty() && first.front().clip.starts_with(kind) &&
                std::abs(first.front().x) > std::abs(first.front().z)) {
                cases.push_back({seed, kind});
                break;
            }
        }
    }
    ASSERT_EQ(cases.size(), 5u) << "no seed brings some kind in from a side";
    for (Case c : cases) {
        SCOPED_TRACE(c.kind);
        HeadlessOptions o;
        o.seed = c.seed;
        fs::path fullFile = scratch / "full.wav", cuesFile = scratch / "cues.wav";
        Recording full = Record(o, &fullFile);
        o.assetsFolder = quiet.string();
        Recording cues = Record(o, &cuesFile);
        ASSERT_EQ(full.status, 0) << full.errors;
        ASSERT_EQ(full.frames.size(), cues.frames.size());
        ASSERT_EQ(full.trace, cues.trace);

        std::vector<Cue> heard = Cues(full.trace, clips);
        int footsteps = 0, swings = 0;
        const double recorded = static_cast<double>(full.frames.size() / 2) / full.rate;
        for (const Cue& cue : heard) {
            if (!cue.clip.starts_with(c.kind) || cue.end > recorded) continue;
            (cue.clip.ends_with("Footstep") ? footsteps : swings)++;
            SCOPED_TRACE(cue.clip + " at " + std::to_string(cue.start) + " s");
            double own = Power(cues, nullptr, cue.start, cue.end, -1);
            double ambience = Power(full, &cues, cue.start, cue.end, -1);
            EXPECT_GE(Db(own) - Db(ambience), 6.0);
            ASSERT_GT(std::abs(cue.x), std::abs(cue.z)) << "this seed's enemy does not come from a side";
            int side = cue.x > 0 ? 1 : 0;  // the scene's x points right
            double near = Power(cues, nullptr, cue.start, cue.end, side);
            double far = Power(cues, nullptr, cue.start, cue.end, 1 - side);
            EXPECT_GE(Db(near) - Db(far), 6.0);
        }
        EXPECT_GE(footsteps, 2);
        EXPECT_GE(swings, 1);
    }
}

// Lesson 1 as its script plays it, the player's swings among the lines: in every second of every
// line, the line stands at least 6 dB over all that sounds with it but the enemies' warnings (which
// go on under speech, for they call for an answer). The lines are heard alone as the run less one
// whose lines play silent; the rest, as a run whose lines and warnings play silent.
TEST(LessonMix, EachLineStandsOverAllButTheEnemiesWarningsInEverySecond) {
    Scratch scratch;
    const fs::path silentLines = scratch / "silent-lines", rest = scratch / "rest";
    for (const fs::path& copy : {silentLines, rest}) {
        fs::copy(VELKARO_DEFAULT_ASSETS, copy, fs::copy_options::recursive);
        Silence(copy, "FTUE", [](const std::string& type) { return type == "Speech"; });
    }
    for (const char* under : {"Enemies", "EnemyWeapons"})
        Silence(rest, under, [](const std::string& type) { return type == "Audio3D"; });
    const Script lesson = Script::Load((fs::path(VELKARO_DEFAULT_ASSETS).parent_path() / "tests/scripts/lesson1.vks").string());
    HeadlessOptions o;
    fs::path fullFile = scratch / "full.wav", quietFile = scratch / "quiet.wav", restFile = scratch / "rest.wav";
    Recording full = Record(o, &fullFile, &lesson);
    o.assetsFolder = silentLines.string();
    Recording quiet = Record(o, &quietFile, &lesson);
    o.assetsFolder = rest.string();
    Recording others = Record(o, &restFile, &lesson);
    ASSERT_EQ(full.status, 0) << full.errors;
    ASSERT_EQ(full.trace, quiet.trace);
    ASSERT_EQ(full.trace, others.trace);

    engine::AudioClipLibrary clips;
    ASSERT_TRUE(clips.LoadFolder(fs::path(VELKARO_DEFAULT_ASSETS) / "audio").empty());
    const double recorded = static_cast<double>(full.frames.size() / 2) / full.rate;
    int seconds = 0;
    std::istringstream in(full.trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.at("ev") != "audio" || j.at("op") != "play" || j.value("object", "") != "FTUE(Clone)") continue;
        const engine::AudioClip* clip = clips.Find(j.at("clip").get<std::string>());
        ASSERT_NE(clip, nullptr);
        const double start = j.at("t").get<double>(), end = std::min(recorded, start + clip->length);
        for (double t = start; t + 0.5 < end; t += 1.0) {
            SCOPED_TRACE(clip->name + " at " + std::to_string(t) + " s");
            const double until = std::min(end, t + 1.0);
            EXPECT_GE(Db(Power(full, &quiet, t, until, -1)) - Db(Power(others, nullptr, t, until, -1)), 6.0);
            ++seconds;
        }
    }
    EXPECT_GT(seconds, 20) << "too little of the lesson's speech was heard";
}

// A whole autoplayed game: the lines at even places of the lesson's list and those at odd places,
// each heard alone, never sound in the same 10 ms. Lines follow one another through the list, so
// two lines heard at once would be one of each.
TEST(LessonMix, NoTwoLinesAreHeardAtOnceInAnAutoplayedGame) {
    Scratch scratch;
    const fs::path none = scratch / "no-line", evens = scratch / "even-lines";
    for (const fs::path& copy : {none, evens}) fs::copy(VELKARO_DEFAULT_ASSETS, copy, fs::copy_options::recursive);
    Silence(none, "FTUE", [](const std::string& type) { return type == "Speech"; });
    {
        fs::path ftue = evens / "resources/FTUE/FTUE.json";
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(ftue));
        for (auto& c : j.at("components"))
            if (c.at("type") == "MultiAudioSourceController")
                for (std::size_t i = 1; i < c.at("fields").at("volume").size(); i += 2) c.at("fields").at("volume").at(i) = 0.0;
        std::ofstream(ftue) << j.dump(2);
    }
    HeadlessOptions o;
    o.autoplay = true;
    fs::path fullFile = scratch / "full.wav", noneFile = scratch / "none.wav", evenFile = scratch / "even.wav";
    Recording full = Record(o, &fullFile);
    o.assetsFolder = none.string();
    Recording quiet = Record(o, &noneFile);
    o.assetsFolder = evens.string();
    Recording even = Record(o, &evenFile);
    ASSERT_EQ(full.status, 0) << full.errors;
    ASSERT_EQ(full.trace, quiet.trace);
    ASSERT_EQ(full.trace, even.trace);
    int lines = 0;
    std::istringstream in(full.trace);
    for (std::string line; std::getline(in, line);)
        lines += line.find("\"object\":\"FTUE(Clone)\"") != std::string::npos && line.find("\"op\":\"play\"") != std::string::npos;
    EXPECT_GE(lines, 18);

    const double hop = 0.01;
    int together = 0;
    std::string first;
    for (double t = 0; t + hop <= static_cast<double>(full.frames.size() / 2) / full.rate; t += hop) {
        const bool evenSounds = Db(Power(even, &quiet, t, t + hop, -1)) > -50;
        const bool oddSounds = Db(Power(full, &even, t, t + hop, -1)) > -50;
        if (evenSounds && oddSounds && !together++) first = std::to_string(t) + " s";
    }
    EXPECT_EQ(together, 0) << "two lines heard together for " << together * hop << " s, from " << first;
}

}  // namespace

/*
 * Checks how sounds play in a scene and how clips are loaded from disk, with no real audio
 * hardware. The first half steps a world by hand and asks sources whether they play, reads back
 * the trace records, and swaps in a device that notes what the scene tells it. The second half
 * writes small wave and Ogg Vorbis files into a temporary folder, some of them damaged on purpose,
 * loads the folder and compares the problems returned, the log and the clips found. Lengths and
 * rates are picked so that the expected times can be worked out by hand.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/InputFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/tests/LogCapture.h"
#include "engine/tests/RecordingSink.h"

using namespace engine;
using engine::tests::LogCapture;
using engine::tests::RecordingSink;

namespace {

// Seconds per step. The fixture's clip lasts 0.5 s, and most timing checks sit one step before and
// one after the expected end, such as 0.4 and 0.6, so no check depends on what happens exactly at
// the end.
constexpr double kFrame = 0.1;

class AudioSourceTest : public ::testing::Test {
protected:
    // The first step has to come before anything plays, so that later times count from 0. The clip
    // is given by length alone and has no sound data, which is enough for playback measured in
    // game time.
    AudioSourceTest() {
        world.Step(kFrame);  // time 0
        clip = &world.GetServices().clips->Add("Hit", 0.5f);
        object = world.CreateObject("Enemy");
        source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
    }

    // Steps until game time `t` and tells whether the source plays then.
    bool PlayingAt(double t) {
        while (world.Time() + 1e-9 < t) world.Step(kFrame);
        // The small slack in the loop lets a time that rounding left a hair under `t` count as
        // reached, instead of running one more frame. A `t` already passed takes no step, so calls
        // must go forward in time.
        return source->IsPlaying();
    }

    // The audio records of the run, "audio op=play object=Enemy clip=Hit".
    std::vector<std::string> AudioLines() const {
        std::vector<std::string> out;
        for (auto& line : records.lines)
            if (line.rfind("audio ", 0) == 0) out.push_back(line.substr(6));
        // Searching backwards from position 0 can match only at the start, so the loop keeps lines
        // that begin with "audio " and cuts those six characters off.
        return out;
    }

    // Declared before the world, so it is built first and destroyed last, and outlives whatever
    // the world does while being torn down.
    RecordingSink records;
    World world;
    // This and the two pointers below refer to things the world made; the fixture never deletes
    // them.
    const AudioClip* clip = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

// Started at 0, the 0.5 s clip still plays at 0.4 and has ended by 0.6 without a call to Stop.
TEST_F(AudioSourceTest, PlaysForTheClipLengthInGameTime) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(PlayingAt(0.4));
    EXPECT_FALSE(PlayingAt(0.6));
}

// Without a restart the clip would end at 0.5. The second Play at 0.3 moves the end to 0.8, which
// the checks at 0.7 and 0.9 enclose.
TEST_F(AudioSourceTest, PlayAgainRestartsFromTheStart) {
    source->Play();
    PlayingAt(0.3);
    source->Play();
    EXPECT_TRUE(PlayingAt(0.7));
    EXPECT_FALSE(PlayingAt(0.9));
}

// Paused at 0.2 and resumed at 1.0, the clip has 0.3 s to go and ends at 1.3. Had Play restarted
// it, it would still be playing at 1.4.
TEST_F(AudioSourceTest, PauseHoldsThePlaceAndPlayResumesFromIt) {
    source->Play();
    PlayingAt(0.2);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(PlayingAt(1.0));
    source->Play();  // 0.3 s of the clip are left
    EXPECT_TRUE(PlayingAt(1.2));
    EXPECT_FALSE(PlayingAt(1.4));
}

// The delay and the clip add up to 1.0 + 0.5 = 1.5 s. IsPlaying is already true during the silent
// wait, so callers cannot use it to tell whether sound has begun.
TEST_F(AudioSourceTest, DelayedStartCountsAsPlayingUntilTheClipEnds) {
    source->PlayDelayed(1.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(PlayingAt(1.4));
    EXPECT_FALSE(PlayingAt(1.6));
}

// 5.0 s is ten times the clip's length, so only looping can keep it playing that long.
TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(PlayingAt(5.0));
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

// The source loops so that the silence can come only from the deactivation and not from the clip
// running out. Activating the object again does not resume it.
TEST_F(AudioSourceTest, FallsSilentWhenItsObjectIsDeactivated) {
    source->SetLoop(true);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

// Stepping to 1.0 lets the first playback run out, so the last check can pass only if activating
// the object started the clip anew.
TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    source->SetPlayOnAwake(true);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlaying());
    PlayingAt(1.0);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

// A record names the reporting object when one is set: the spatial source sits on "Step" but is
// traced as "Ninja(Clone)", with the position of its own object. The delay appears only for a
// delayed start and the position only for a spatial source. A request with no clip is still
// traced, though nothing plays.
TEST_F(AudioSourceTest, EveryRequestIsTracedWithItsKeysInOrder) {
    auto* owner = world.CreateObject("Ninja(Clone)");
    auto* spatial = world.CreateObject("Step")->AddComponent<AudioSource>();
    spatial->Object().GetTransform().SetPosition({1, 2, 3});
    spatial->SetSpatial(true);
    spatial->SetReportingObject(owner);
    auto* silent = world.CreateObject("Empty")->AddComponent<AudioSource>();

    source->Play();
    source->PlayDelayed(0.25f);
    source->Pause();
    source->Stop();
    spatial->Play();
    silent->Play();
    EXPECT_FALSE(silent->IsPlaying());

    EXPECT_EQ(AudioLines(), (std::vector<std::string>{
                                "op=play object=Enemy clip=Hit",
                                "op=play-delayed object=Enemy clip=Hit delay=0.25",
                                "op=pause object=Enemy clip=Hit",
                                "op=stop object=Enemy clip=Hit",
                                "op=play object=Ninja(Clone) clip= pos=1,2,3",
                                "op=play object=Empty clip=",
                            }));
}

// Fields set from data are checked first, where an empty message means the value is good, and only
// then applied to the component.
TEST_F(AudioSourceTest, DataFieldsGoThroughTheSetters) {
    RegisterEngineTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("AudioSource");
    ASSERT_NE(info, nullptr);
    auto* fresh = world.CreateObject("Fresh")->AddComponent<AudioSource>();
    FieldContext context;
    // A failed ASSERT in here leaves the lambda, not the test, so the checks after it still run.
    auto set = [&](const char* field, nlohmann::json value) {
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        ASSERT_EQ(f->check(value, context), "") << field;
        f->apply(*fresh, value, context);
    };
    set("clip", "Hit");
    // Only the check runs here, so the refused 1.5 never reaches the component.
    EXPECT_EQ(info->FindField("volume")->check(1.5, context), "expected a number from 0 to 1, got the number 1.5");
    set("volume", 0.25);
    set("loop", true);
    set("playOnAwake", true);
    set("spatial", true);
    EXPECT_EQ(fresh->Clip(), clip);
    // 0.25 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(fresh->Volume(), 0.25f);
    EXPECT_TRUE(fresh->Loop());
    EXPECT_TRUE(fresh->PlayOnAwake());
    EXPECT_TRUE(fresh->Spatial());
    EXPECT_EQ(info->FindField("clip")->check("Nope", context), "no clip is named \"Nope\"");
}

// Notes what the scene tells the device between requests.
class WatchedDevice : public HeadlessAudioDevice {
public:
    // Passes the call on so the headless device still keeps its own state. One field serves all
    // voices and holds the latest position sent, so it is meaningful only while a single voice is
    // being moved.
    void SetPosition(Voice voice, Vector3 position) override {
        HeadlessAudioDevice::SetPosition(voice, position);
        lastPosition = position;
    }
    // Only recorded, not passed on: the headless device underneath never hears of the pause.
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    Vector3 lastPosition;
    std::vector<bool> pauses;
};

TEST_F(AudioSourceTest, EachFrameEndsWithVoicesAndTheListenerWhereTheirObjectsAreNow) {
    auto device = std::make_unique<WatchedDevice>();
    // The reference is taken before the pointer is moved away, since the world's services own the
    // device from then on.
    WatchedDevice& watched = *device;
    world.GetServices().audio = std::move(device);
    auto* player = world.CreateObject("Player");
    player->AddComponent<AudioListener>();
    source->SetSpatial(true);
    source->SetLoop(true);
    // Played after the swap, so that the voice lives on the watched device.
    source->Play();

    object->GetTransform().SetPosition({4, 0, 2});
    player->GetTransform().SetPosition({0, 1, 0});
    player->GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(watched.lastPosition, Vector3{});  // moved, not yet synced
    world.Step(kFrame);
    EXPECT_EQ(watched.lastPosition, (Vector3{4, 0, 2}));
    EXPECT_EQ(watched.ListenerPosition(), (Vector3{0, 1, 0}));
    // A turn of 90 degrees about the vertical axis points forward along x. The tolerance absorbs
    // the rounding of the rotation.
    EXPECT_NEAR((watched.ListenerRotation() * Vector3::Forward()).x, 1.0f, 1e-5f);

    // A source made 2D stops following; a listener switched off leaves the last pose.
    source->SetSpatial(false);
    player->GetComponent<AudioListener>()->SetEnabled(false);
    object->GetTransform().SetPosition({9, 9, 9});
    player->GetTransform().SetPosition({5, 5, 5});
    world.Step(kFrame);
    EXPECT_EQ(watched.lastPosition, (Vector3{4, 0, 2}));
    EXPECT_EQ(watched.ListenerPosition(), (Vector3{0, 1, 0}));
}

// The exact comparison also rules out a repeated call: one trip to the background and back gives
// the device one pause and one resume.
TEST_F(AudioSourceTest, TheDevicePausesAfterTheSceneHearsOfTheBackgroundAndResumesBeforeIt) {
    auto device = std::make_unique<WatchedDevice>();
    WatchedDevice& watched = *device;
    world.GetServices().audio = std::move(device);
    world.NotifyApplicationPause(true);
    world.NotifyApplicationPause(false);
    EXPECT_EQ(watched.pauses, (std::vector<bool>{true, false}));
}

// Settings belong to the source and voices to the device, so replacing the device silences the
// source but keeps its loop flag for the next Play. At 2.0 the 0.5 s clip could not still be
// playing without it.
TEST_F(AudioSourceTest, ASwappedDeviceTakesTheSourceWithItsSettings) {
    source->SetLoop(true);
    source->Play();
    auto* second = world.CreateObject("Second")->AddComponent<AudioSource>();
    second->SetClip(clip);
    second->Play();
    world.GetServices().audio = std::make_unique<HeadlessAudioDevice>();  // the first one is gone
    EXPECT_FALSE(source->IsPlaying());  // nothing plays on the new device yet
    source->Play();
    EXPECT_TRUE(PlayingAt(2.0));  // looping, as set before the swap
    // This source has not played since the swap, so it is destroyed while its last voice belongs
    // to a device that no longer exists. Nothing is asserted afterwards; getting through the step
    // is the test.
    world.Destroy(&second->Object());  // its voice was on the device that is gone
    world.Step(kFrame);
}

// A PCM wave file of `frames` silent frames.
void WriteWave(const std::filesystem::path& file, std::uint32_t frames, std::uint32_t rate, std::uint16_t channels = 1) {
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the host's byte order, which is what the wave format expects on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per 16-bit sample: 22050 mono frames take 44100 bytes.
    std::uint32_t bytes = frames * 2 * channels;
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with
    // its header and 8 for the data chunk's header make 36, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // Length of the format chunk's body, the six fields up to the bits per sample.
    u32(16);
    u16(1);  // PCM
    u16(channels);
    u32(rate);
    // Bytes per second, followed by bytes per frame; both must agree with the rate, channels and
    // sample size written around them.
    u32(rate * 2 * channels);
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::vector<char> silence(bytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class AudioClipLibraryTest : public ::testing::Test {
protected:
    AudioClipLibraryTest() {
        // The process id and the test's name keep tests running side by side out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("velkaro-clips-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A killed run may have left a folder of the same name, and files in it would change the
        // problems counted.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "enemies");
    }
    ~AudioClipLibraryTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// Lengths are frames over rate: 22050 / 44100 = 0.5 s and 48000 / 16000 = 3 s. Subfolders are
// searched too, but a clip's name leaves the folder out. The text file is passed over without a
// problem.
TEST_F(AudioClipLibraryTest, ReadsLengthsFromTheFilesAndNamesClipsByStem) {
    WriteWave(folder / "Swing.wav", 22050, 44100);
    WriteWave(folder / "enemies" / "NinjaStep.wav", 48000, 16000);
    std::ofstream(folder / "notes.txt") << "not a sound";

    AudioClipLibrary library;
    EXPECT_TRUE(library.LoadFolder(folder).empty());
    ASSERT_NE(library.Find("Swing"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("Swing")->length, 0.5f);
    ASSERT_NE(library.Find("NinjaStep"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("NinjaStep")->length, 3.0f);
    EXPECT_EQ(library.Find("notes"), nullptr);
    EXPECT_EQ(library.Find("swing"), nullptr);  // names compare exactly

    std::string error;
    auto samples = AudioClipLibrary::Samples(*library.Find("NinjaStep"), error);
    ASSERT_NE(samples, nullptr) << error;
    EXPECT_EQ(samples->sampleRate, 16000);
    EXPECT_EQ(samples->channels, 1);
    EXPECT_EQ(samples->Frames(), 48000u);
}

TEST_F(AudioClipLibraryTest, AClipMadeInMemoryKeepsItsSoundAndALengthlessOneHasNone) {
    AudioClipLibrary library;
    // 8000 values in 2 channels are 4000 frames, which at 8000 Hz last 0.5 s.
    const AudioClip& tone = library.Add("Tone", AudioSamples{8000, 2, std::vector<float>(8000, 0.5f)});
    EXPECT_FLOAT_EQ(tone.length, 0.5f);
    std::string error;
    // Compares pointers: the clip's own samples are handed back, not a copy.
    EXPECT_EQ(AudioClipLibrary::Samples(tone, error), tone.samples);
    EXPECT_EQ(AudioClipLibrary::Samples(library.Add("Hit", 0.5f), error), nullptr);
    EXPECT_EQ(error, "clip \"Hit\" has no sound");
}

TEST_F(AudioClipLibraryTest, AnUnreadableFileIsReportedByNameAndLeftOut) {
    WriteWave(folder / "Good.wav", 8000, 8000);
    std::ofstream(folder / "Broken.ogg") << "garbage, not a sound file at all";
    // Neither is opened: the FIFO would block the start, and no clip is that long.
    ASSERT_EQ(::mkfifo((folder / "Fifo.wav").c_str(), 0644), 0);
    WriteWave(folder / "Huge.wav", 100, 100);
    // One byte over the limit. The file's 100 Hz rate would be refused as well, so the message
    // expected below also shows that size is judged first.
    std::filesystem::resize_file(folder / "Huge.wav", InputFile::kMaxSoundBytes + 1);

    AudioClipLibrary library;
    LogCapture log;
    auto problems = library.LoadFolder(folder);
    // Must stop the test when it fails, as the lines below index the list. Problems come in file
    // name order, and the good file still loads beside them.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].rfind("audio file " + folder.filename().string() + "/Broken.ogg could not be read: ", 0), 0u)
        << problems[0];
    EXPECT_EQ(problems[1], "audio file " + folder.filename().string() + "/Fifo.wav: it is a FIFO, not a file");
    EXPECT_EQ(problems[2], "audio file " + folder.filename().string() + "/Huge.wav: it is larger than 64 MiB");
    EXPECT_TRUE(log.Contains("Broken.ogg"));
    EXPECT_EQ(library.Find("Broken"), nullptr);
    ASSERT_NE(library.Find("Good"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("Good")->length, 1.0f);
}

// The two files last 1 s and 3 s, so the length found at the end tells which one was kept.
TEST_F(AudioClipLibraryTest, ASecondClipOfTheSameNameIsReportedAndTheFirstKept) {
    WriteWave(folder / "Swing.wav", 8000, 8000);
    WriteWave(folder / "enemies" / "Swing.wav", 24000, 8000);

    AudioClipLibrary library;
    LogCapture log;
    auto problems = library.LoadFolder(folder);
    const std::string expected =
        "audio file " + folder.filename().string() + "/enemies/Swing.wav: a clip named \"Swing\" is already loaded";
    EXPECT_EQ(problems, (std::vector<std::string>{expected}));
    EXPECT_EQ(log.Count(expected, LogLevel::Error), 1);
    ASSERT_NE(library.Find("Swing"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("Swing")->length, 1.0f);
}

// An Ogg Vorbis file of `frames` frames of a quiet tone, whose last page then claims `claimed`
// frames (its checksum mended, as a file damaged by a tool rather than by the disk would be).
void WriteOgg(const std::filesystem::path& file, sf_count_t frames, int rate, std::uint64_t claimed) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    std::vector<float> tone(static_cast<std::size_t>(frames));
    // A ramp from 0 to 0.098 that repeats every 50 frames, which is 441 Hz at a rate of 22050.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.1f * static_cast<float>(i % 50) / 50.0f;
    sf_writef_float(sf, tone.data(), frames);
    // Closing writes out the final page, so it must come before the file is read back.
    sf_close(sf);

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Ogg pages begin with this marker, so its last occurrence is taken as the start of the final
    // page.
    std::size_t last = bytes.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    // The page's position field, eight bytes at offset 6, low byte first. In the last page it
    // gives the total number of frames.
    for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
    // The checksum is computed with its own field at offset 22 set to zero, so the old one must be
    // cleared first.
    for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = 0;
    std::uint32_t crc = 0;
    // Ogg's checksum covers the whole page, header included, and the last page runs to the end of
    // the file. It takes the high bit first, starts from zero and is not inverted at the end.
    for (std::size_t i = last; i < bytes.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 24;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) bytes[last + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(AudioClipLibraryTest, AClipBeyondWhatAnyClipMayHoldIsRefusedByNameAndLeftOut) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        const char* problem;
    };
    // 265 days are 22,896,000 s, the 2.2896e+07 in the message. Times 22050 that is about 5e11
    // frames, which needs 64-bit arithmetic.
    const std::uint64_t days265 = 265ull * 86400 * 22050;
    // Each case aims at one limit while staying within the others. 299 s passes the 300 s limit
    // but is too much for so small a file; 100 frames at 1 Hz last an allowed 100 s, so only the
    // rate is wrong; 301 s is a single second too long.
    const Case cases[] = {
        {"Lesson1Line0.ogg", [&](auto& f) { WriteOgg(f, 22050, 22050, days265); },
         "claims to last 2.2896e+07 s; a clip may last at most 300 s"},
        {"Lesson1Line0.ogg", [](auto& f) { WriteOgg(f, 22050, 22050, 1ull << 40); },
         "s; a clip may last at most 300 s"},
        {"Lesson1Line0.ogg", [](auto& f) { WriteOgg(f, 22050, 22050, 299ull * 22050); },
         "claims 299 s of sound, more than its "},
        {"Lesson1Line0.ogg", [](auto& f) {
             // Written with a truthful length, so that only the bytes added after the last page
             // are at fault.
             WriteOgg(f, 22050, 22050, 22050);
             std::ofstream(f, std::ios::binary | std::ios::app) << "ID3";
         },
         "could not be read: its last page is damaged, cut short or followed by other bytes"},
        {"Lesson1Line0.ogg", [](auto& f) {
             WriteOgg(f, 22050, 22050, 22050);
             // One missing byte is enough to leave the last page incomplete.
             std::filesystem::resize_file(f, std::filesystem::file_size(f) - 1);
         },
         "could not be read: its last page is damaged, cut short or followed by other bytes"},
        {"Lesson1Line0.wav", [](auto& f) { WriteWave(f, 100, 1); },
         "has a sample rate of 1 Hz; a clip's must be from 8000 to 192000 Hz"},
        {"Lesson1Line0.wav", [](auto& f) { WriteWave(f, 8000, 400000); },
         "has a sample rate of 400000 Hz; a clip's must be from 8000 to 192000 Hz"},
        {"Lesson1Line0.wav", [](auto& f) { WriteWave(f, 8000, 8000, 9); }, "has 9 channels; a clip may have 1 to 8"},
        {"Lesson1Line0.wav", [](auto& f) { WriteWave(f, 301 * 8000, 8000); },
         "claims to last 301 s; a clip may last at most 300 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // Cleared for each case, since most share one file name and a leftover .wav or .ogg would
        // add a second problem.
        std::filesystem::remove_all(folder / "voice");
        std::filesystem::create_directories(folder / "voice");
        const std::string name = c.name;
        c.write(folder / "voice" / name);
        AudioClipLibrary library;
        LogCapture log;
        auto problems = library.LoadFolder(folder);
        const std::string file = "audio file " + folder.filename().string() + "/voice/" + name + " ";
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind(file, 0), 0u) << problems[0];
        // The wording is matched anywhere in the message, because some cases give only the part
        // that does not depend on the file's size or exact length.
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(log.Count(problems[0], LogLevel::Error), 1);
        EXPECT_EQ(library.Find("Lesson1Line0"), nullptr);
    }
}

// The pages are read from the file's bytes as they come: cut anywhere, or a byte changed, the file
// is refused by name or read, and nothing past its end is looked at.
TEST_F(AudioClipLibraryTest, AnOggFileCutOrChangedAnywhereIsRefusedByNameOrRead) {
    WriteOgg(folder / "Whole.ogg", 22050, 22050, 22050);
    std::ifstream in(folder / "Whole.ogg", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed so that Clip.ogg is the only file the library meets below.
    std::filesystem::remove(folder / "Whole.ogg");
    std::vector<std::string> variants;
    // A page header has 27 fixed bytes. The first page of a Vorbis file is 58 bytes long: those
    // 27, one segment length and a 30-byte packet. The cuts therefore fall inside it, one byte
    // short of its end and exactly on its end, then further on.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{27}, std::size_t{57}, std::size_t{58},
                            whole.size() / 2, whole.size() - 1})
        variants.push_back(whole.substr(0, cut));
    // These hit the first page's flags, its segment count and the first byte of its packet, then
    // the position field of the second page, which starts at 58, and finally the last byte of the
    // file.
    for (std::size_t at : {std::size_t{5}, std::size_t{26}, std::size_t{28}, std::size_t{58 + 11}, whole.size() - 1}) {
        std::string changed = whole;
        // XOR with a nonzero value is sure to change the byte, whatever it was.
        changed[at] = static_cast<char>(changed[at] ^ 0x5a);
        variants.push_back(changed);
    }
    for (const std::string& bytes : variants) {
        SCOPED_TRACE(bytes.size());
        std::ofstream(folder / "Clip.ogg", std::ios::binary | std::ios::trunc) << bytes;
        AudioClipLibrary library;
        LogCapture log;
        auto problems = library.LoadFolder(folder);
        // Either outcome will do, but not a mixture: a clip that loads comes with no problem, and
        // one left out comes with exactly one that starts with its name.
        if (library.Find("Clip")) {
            EXPECT_TRUE(problems.empty());
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind("audio file " + folder.filename().string() + "/Clip.ogg ", 0), 0u) << problems[0];
    }
}

// The start reads a compressed clip's length from its pages; the sound, decoded when the clip is
// first played, must agree with it, however the file came to claim another.
TEST_F(AudioClipLibraryTest, ACompressedClipWhoseSoundBeliesItsLengthIsRefusedWhenFirstPlayed) {
    WriteOgg(folder / "Ambient.ogg", 44100, 22050, 44100);
    // Holds 1 s of sound but claims 200 s. That is under the 300 s limit and, unlike the 299 s
    // claim tested earlier, gets through loading, so only decoding can expose it.
    WriteOgg(folder / "Doctored.ogg", 22050, 22050, 200ull * 22050);
    AudioClipLibrary library;
    EXPECT_EQ(library.LoadFolder(folder), std::vector<std::string>{});
    ASSERT_NE(library.Find("Ambient"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("Ambient")->length, 2.0f);
    ASSERT_NE(library.Find("Doctored"), nullptr);
    EXPECT_FLOAT_EQ(library.Find("Doctored")->length, 200.0f);

    std::string error;
    auto samples = AudioClipLibrary::Samples(*library.Find("Ambient"), error);
    ASSERT_NE(samples, nullptr) << error;
    EXPECT_EQ(samples->Frames(), 44100u);
    EXPECT_EQ(AudioClipLibrary::Samples(*library.Find("Doctored"), error), nullptr);
    EXPECT_EQ(error.rfind("clip \"Doctored\" was found at start to last 200 s but its file ", 0), 0u) << error;
    // Only the start of the number is matched, leaving room for how the decoded length is rounded.
    EXPECT_NE(error.find("Doctored.ogg holds 1.0"), std::string::npos) << error;
    // Changed after the start: what it claims now decides nothing.
    WriteOgg(folder / "Ambient.ogg", 22050, 22050, 44100);
    // The file now holds 1 s of sound yet still claims 44100 frames, the 2 s found at loading. The
    // refusal shows that the decoded sound is what counts, and that the file is read again
    // although it was decoded once already.
    EXPECT_EQ(AudioClipLibrary::Samples(*library.Find("Ambient"), error), nullptr);
    EXPECT_NE(error.find("Ambient.ogg holds 1.0"), std::string::npos) << error;
}

// What was found in a file is kept only by a stamp that cannot stand for two contents: one just
// written could be written again within its time's grain, and has none.
TEST_F(AudioClipLibraryTest, OnlyAFileThatHasStoodAWhileHasASettledStamp) {
    WriteWave(folder / "Fresh.wav", 8000, 8000);
    // A file written a moment ago and one that does not exist give the same answer: no stamp.
    EXPECT_FALSE(InputFile::SettledStamp(folder / "Fresh.wav"));
    EXPECT_FALSE(InputFile::SettledStamp(folder / "Absent.wav"));
    // The checkout's own files (the tests run in it) stood long before the build.
    auto readme = InputFile::SettledStamp("README.md"), lists = InputFile::SettledStamp("CMakeLists.txt");
    // The paths are relative, so the test depends on being run from the folder that holds both
    // files.
    ASSERT_TRUE(readme && lists);
    // An untouched file must give an equal stamp on a second call, while two different files must
    // not share one.
    EXPECT_EQ(readme, InputFile::SettledStamp("README.md"));
    EXPECT_NE(readme, lists);
}

// The missing folder comes back as one problem naming it, so a caller can tell it from an empty
// folder, and LoadFolder returns normally.
TEST_F(AudioClipLibraryTest, AMissingFolderIsAnError) {
    AudioClipLibrary library;
    LogCapture log;
    auto problems = library.LoadFolder(folder / "absent");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("absent"), std::string::npos);
}

}  // namespace

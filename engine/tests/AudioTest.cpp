#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/EngineTypes.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/data/InputFile.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/tests/LogCapture.h"
#include "engine/tests/RecordingSink.h"

using namespace engine;
using engine::tests::LogCapture;
using engine::tests::RecordingSink;

namespace {

constexpr double kFrame = 0.1;

class AudioSourceTest : public ::testing::Test {
protected:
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
        return source->IsPlaying();
    }

    // The audio records of the run, "audio op=play object=Enemy clip=Hit".
    std::vector<std::string> AudioLines() const {
        std::vector<std::string> out;
        for (auto& line : records.lines)
            if (line.rfind("audio ", 0) == 0) out.push_back(line.substr(6));
        return out;
    }

    RecordingSink records;
    World world;
    const AudioClip* clip = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInGameTime) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(PlayingAt(0.4));
    EXPECT_FALSE(PlayingAt(0.6));
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheStart) {
    source->Play();
    PlayingAt(0.3);
    source->Play();
    EXPECT_TRUE(PlayingAt(0.7));
    EXPECT_FALSE(PlayingAt(0.9));
}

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

TEST_F(AudioSourceTest, DelayedStartCountsAsPlayingUntilTheClipEnds) {
    source->PlayDelayed(1.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(PlayingAt(1.4));
    EXPECT_FALSE(PlayingAt(1.6));
}

TEST_F(AudioSourceTest, LoopingPlaysUntilStopped) {
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(PlayingAt(5.0));
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, FallsSilentWhenItsObjectIsDeactivated) {
    source->SetLoop(true);
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    object->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
}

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

TEST_F(AudioSourceTest, DataFieldsGoThroughTheSetters) {
    RegisterEngineTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("AudioSource");
    ASSERT_NE(info, nullptr);
    auto* fresh = world.CreateObject("Fresh")->AddComponent<AudioSource>();
    FieldContext context;
    auto set = [&](const char* field, nlohmann::json value) {
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        ASSERT_EQ(f->check(value, context), "") << field;
        f->apply(*fresh, value, context);
    };
    set("clip", "Hit");
    set("volume", 1.5);
    set("loop", true);
    set("playOnAwake", true);
    set("spatial", true);
    EXPECT_EQ(fresh->Clip(), clip);
    EXPECT_EQ(fresh->Volume(), 1.0f);
    EXPECT_TRUE(fresh->Loop());
    EXPECT_TRUE(fresh->PlayOnAwake());
    EXPECT_TRUE(fresh->Spatial());
    EXPECT_EQ(info->FindField("clip")->check("Nope", context), "no clip is named \"Nope\"");
}

// Notes what the scene tells the device between requests.
class WatchedDevice : public HeadlessAudioDevice {
public:
    void SetPosition(Voice voice, Vector3 position) override {
        HeadlessAudioDevice::SetPosition(voice, position);
        lastPosition = position;
    }
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    Vector3 lastPosition;
    std::vector<bool> pauses;
};

TEST_F(AudioSourceTest, EachFrameEndsWithVoicesAndTheListenerWhereTheirObjectsAreNow) {
    auto device = std::make_unique<WatchedDevice>();
    WatchedDevice& watched = *device;
    world.GetServices().audio = std::move(device);
    auto* player = world.CreateObject("Player");
    player->AddComponent<AudioListener>();
    source->SetSpatial(true);
    source->SetLoop(true);
    source->Play();

    object->GetTransform().SetPosition({4, 0, 2});
    player->GetTransform().SetPosition({0, 1, 0});
    player->GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_EQ(watched.lastPosition, Vector3{});  // moved, not yet synced
    world.Step(kFrame);
    EXPECT_EQ(watched.lastPosition, (Vector3{4, 0, 2}));
    EXPECT_EQ(watched.ListenerPosition(), (Vector3{0, 1, 0}));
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

TEST_F(AudioSourceTest, TheDevicePausesAfterTheSceneHearsOfTheBackgroundAndResumesBeforeIt) {
    auto device = std::make_unique<WatchedDevice>();
    WatchedDevice& watched = *device;
    world.GetServices().audio = std::move(device);
    world.NotifyApplicationPause(true);
    world.NotifyApplicationPause(false);
    EXPECT_EQ(watched.pauses, (std::vector<bool>{true, false}));
}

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
    world.Destroy(&second->Object());  // its voice was on the device that is gone
    world.Step(kFrame);
}

// A PCM wave file of `frames` silent mono frames.
void WriteWave(const std::filesystem::path& file, std::uint32_t frames, std::uint32_t rate) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = frames * 2;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::vector<char> silence(bytes, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

class AudioClipLibraryTest : public ::testing::Test {
protected:
    AudioClipLibraryTest() {
        folder = std::filesystem::temp_directory_path() /
                 ("velkaro-clips-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "enemies");
    }
    ~AudioClipLibraryTest() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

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
    const AudioClip& tone = library.Add("Tone", AudioSamples{8000, 2, std::vector<float>(8000, 0.5f)});
    EXPECT_FLOAT_EQ(tone.length, 0.5f);
    std::string error;
    EXPECT_EQ(AudioClipLibrary::Samples(tone, error), tone.samples);
    EXPECT_EQ(AudioClipLibrary::Samples(library.Add("Hit", 0.5f), error), nullptr);
    EXPECT_EQ(error, "clip \"Hit\" has no sound");
}

TEST_F(AudioClipLibraryTest, AnUnreadableFileIsReportedByNameAndLeftOut) {
    WriteWave(folder / "Good.wav", 100, 100);
    std::ofstream(folder / "Broken.ogg") << "garbage, not a sound file at all";
    // Neither is opened: the FIFO would block the start, and no clip is that long.
    ASSERT_EQ(::mkfifo((folder / "Fifo.wav").c_str(), 0644), 0);
    WriteWave(folder / "Huge.wav", 100, 100);
    std::filesystem::resize_file(folder / "Huge.wav", InputFile::kMaxSoundBytes + 1);

    AudioClipLibrary library;
    LogCapture log;
    auto problems = library.LoadFolder(folder);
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

TEST_F(AudioClipLibraryTest, ASecondClipOfTheSameNameIsReportedAndTheFirstKept) {
    WriteWave(folder / "Swing.wav", 100, 100);
    WriteWave(folder / "enemies" / "Swing.wav", 300, 100);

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

TEST_F(AudioClipLibraryTest, AMissingFolderIsAnError) {
    AudioClipLibrary library;
    LogCapture log;
    auto problems = library.LoadFolder(folder / "absent");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("absent"), std::string::npos);
}

}  // namespace

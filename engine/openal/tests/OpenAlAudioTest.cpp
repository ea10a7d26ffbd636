/*
 * Plays sources in a small world through a loopback device and measures the mix that comes out:
 * level, balance between the ears, tone and brightness. Two clocks run apart here: world.Step
 * moves game time and hands poses and mixes to the device, while Listen or Render moves the mixer.
 * A test therefore chooses which one advances, and where a fade or delay is timed by the game it
 * must step before it listens. The last test opens the default output instead, which mixes by
 * itself in real time.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/openal/tests/WhiteNoise.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using engine::testing::WhiteNoise;
using engine::tests::LogCapture;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kSpawnDistance = 5;


struct Ears {
    double left = 0, right = 0;  // RMS
    double peak = 0;
    // How much louder the right ear hears it, in dB.
    double RightOverLeft() const { return 20 * std::log10(right / left); }
    // Judged by the peak of both ears, since one stray click would all but vanish in an RMS; 1e-6
    // is 120 dB below full scale.
    bool Silent() const { return peak < 1e-6; }
};

class OpenAlTest : public ::testing::Test {
protected:
    OpenAlTest() {
        auto opened = OpenAlAudioDevice::OpenLoopback();
        // A fatal gtest assertion cannot be used in a constructor, so the device is left null for
        // SetUp to report.
        if (!opened) return;
        // The world's services take ownership on the next line; this plain pointer is for
        // measuring and must not outlive them.
        device = opened.get();
        world.GetServices().audio = std::move(opened);
        // Made at the device's own rate, so that it needs no resampling; the test of direct voices
        // compares it sample for sample.
        noise = &world.GetServices().clips->Add("Noise", WhiteNoise(device->Frequency(), 1.0f));
        blip = &world.GetServices().clips->Add("Blip", WhiteNoise(device->Frequency(), 0.1f));
        player = world.CreateObject("Player");
        player->AddComponent<AudioListener>();
        world.Step(kFrame);
    }

    void SetUp() override { ASSERT_NE(device, nullptr) << "OpenAL Soft cannot make a loopback device"; }

    // The long noise loops, for a steady level to measure; another clip plays once and ends by
    // itself. The caller still has to call Play.
    AudioSource* Enemy(Vector3 at, const AudioClip* clip, bool spatial = true) {
        GameObject* o = world.CreateObject("Enemy");
        o->GetTransform().SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetSpatial(spatial);
        s->SetLoop(clip == noise);
        return s;
    }

    // Turns the player by `yaw` degrees about the vertical: 90 faces +x, the right spawn point.
    // The step is needed because the device gets the new rotation at the frame's sync.
    void Face(float yaw) {
        player->GetTransform().SetEulerAngles({0, yaw, 0});
        world.Step(kFrame);
    }

    // Mixes the next stretch and measures it; game time stands still meanwhile. At 48000 Hz, 0.05
    // s is 2400 frames. The stretch must hold at least one frame, or the mean divides by zero.
    Ears Listen(double seconds) {
        int frames = static_cast<int>(seconds * device->Frequency());
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        device->Render(out.data(), frames);
        Ears e;
        for (int i = 0; i < frames; ++i) {
            double l = out[2 * static_cast<std::size_t>(i)], r = out[2 * static_cast<std::size_t>(i) + 1];
            e.left += l * l;
            e.right += r * r;
            e.peak = std::max({e.peak, std::abs(l), std::abs(r)});
        }
        e.left = std::sqrt(e.left / frames);
        e.right = std::sqrt(e.right / frames);
        return e;
    }

    // A steady stretch of the source as it sounds now, past the filters' fade.
    Ears Heard() {
        Listen(0.05);
        return Listen(0.25);
    }

    LogCapture log;  // before the device, which reports on opening
    World world;
    OpenAlAudioDevice* device = nullptr;
    const AudioClip* noise = nullptr;
    const AudioClip* blip = nullptr;
    GameObject* player = nullptr;
};

TEST_F(OpenAlTest, AsksForHrtfAndSaysItIsOn) {
    EXPECT_TRUE(device->HrtfOn());
    EXPECT_TRUE(log.Contains("HRTF on (")) << "the HRTF data set for " << device->Frequency() << " Hz is missing";
}

struct Side {
    const char* name;
    Vector3 spawn;
    float yawToFace;
    double sign;  // +1: the right ear is the near one
};

// gtest finds this by argument-dependent lookup and names the side in a failure instead of dumping
// its bytes.
void PrintTo(const Side& side, std::ostream* os) { *os << side.name; }

class SpawnPointTest : public OpenAlTest, public ::testing::WithParamInterface<Side> {};

TEST_P(SpawnPointTest, AnEnemyIsHeardOnItsSideAndCentredOnceThePlayerTurnsToIt) {
    const Side& side = GetParam();
    AudioSource* enemy = Enemy(side.spawn, noise);
    enemy->Play();
    Ears front = Heard();
    // The sign folds both sides into one bound: on the left, -9 dB times -1 is 9. 6 dB means the
    // near ear gets about twice the amplitude.
    EXPECT_GE(side.sign * front.RightOverLeft(), 6.0) << side.name << " while the player faces front";

    Face(side.yawToFace);
    Ears faced = Heard();
    EXPECT_LE(std::abs(faced.RightOverLeft()), 1.0) << side.name << " once the player faces it";

    // Turned, an enemy in front of the scene is now to the player's other side.
    enemy->Stop();
    // The first enemy is stopped, so this one is heard alone. Facing +x, the player has +z on the
    // left, hence the opposite sign.
    Enemy({0, 0, kSpawnDistance}, noise)->Play();
    EXPECT_LE(side.sign * Heard().RightOverLeft(), -6.0) << "the front spawn point once turned " << side.name;
}

INSTANTIATE_TEST_SUITE_P(RightAndLeft, SpawnPointTest,
                         ::testing::Values(Side{"Right", {kSpawnDistance, 0, 0}, 90, +1},
                                           Side{"Left", {-kSpawnDistance, 0, 0}, -90, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpenAlTest, AnEnemyThatWalksRoundIsHeardWhereItIsNow) {
    AudioSource* enemy = Enemy({kSpawnDistance, 0, 0}, noise);
    enemy->Play();
    EXPECT_GE(Heard().RightOverLeft(), 6.0);
    enemy->Object().GetTransform().SetPosition({-kSpawnDistance, 0, 0});
    // The moved position reaches the playing voice at this sync; without it the old side would
    // still be heard.
    world.Step(kFrame);
    EXPECT_LE(Heard().RightOverLeft(), -6.0);
}

TEST_F(OpenAlTest, ATwoDimensionalSourceSoundsInTheMiddleWhereverItsObjectIs) {
    Enemy({kSpawnDistance, 0, 0}, noise, false)->Play();
    Ears e = Heard();
    EXPECT_FALSE(e.Silent());
    EXPECT_LE(std::abs(e.RightOverLeft()), 1.0);
}

// The share of a stereo mix's power that lies in a tone of `hz`, by 20 ms blocks: wide enough
// bins for a resampler's slightly other pitch (Goertzel, both ears).
double ShareAt(const std::vector<float>& out, int rate, double hz) {
    // 20 ms is 960 frames at 48000 Hz, which makes the bins 50 Hz wide.
    const std::size_t block = static_cast<std::size_t>(rate / 50);
    const double c = 2 * std::cos(2 * std::acos(-1.0) * hz / rate);
    double total = 0, tone = 0;
    // An incomplete block at the end is left out of both sums, so it cannot skew the share.
    for (std::size_t from = 0; from + block <= out.size() / 2; from += block)
        for (std::size_t ch = 0; ch < 2; ++ch) {
            double s1 = 0, s2 = 0;
            for (std::size_t i = from; i < from + block; ++i) {
                double x = out[2 * i + ch];
                total += x * x;
                double s0 = x + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // Scaled so that a pure tone gives a share of 1. With amplitude 0.5 over 960 samples
            // the squared bin is 240 * 240 = 57600, times 2 / 960 is 120, the same as the sum of
            // its squared samples.
            tone += 2 * (s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(block);
        }
    return tone / total;
}

TEST_F(OpenAlTest, AVoiceSpeakingToThePlayerReachesBothEarsAsItsClipIsWithoutTheHeadsColouring) {
    auto heard = [&](const AudioClip* clip) {
        AudioSource* line = Enemy({}, clip, false);
        VoiceMix mix;
        mix.group = "Speech";
        mix.direct = true;
        line->SetMix(mix);
        // Enemy set the noise looping; a spoken line plays once.
        line->SetLoop(false);
        line->Play();
        world.Step(kFrame);
        std::vector<float> out(static_cast<std::size_t>(0.2 * device->Frequency()) * 2);
        device->Render(out.data(), static_cast<int>(out.size() / 2));
        // Stopped so that the next call hears its own clip alone.
        line->Stop();
        return out;
    };
    // Noise at the mix's rate comes out sample for sample in each ear, only scaled, where the
    // head's filters would have changed it.
    std::vector<float> out = heard(noise);
    const std::vector<float>& clip = noise->samples->data;
    double both = 0, power = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        both += static_cast<double>(out[2 * i]) * clip[i];
        power += static_cast<double>(clip[i]) * clip[i];
    }
    // The least-squares gain that best maps the clip onto the left ear. Both ears are then held
    // against that one gain, so a difference between them shows as error too.
    const double gain = both / power;
    double worst = 0;
    for (std::size_t i = 0; i < out.size() / 2; ++i)
        for (std::size_t ch = 0; ch < 2; ++ch) worst = std::max(worst, std::abs(out[2 * i + ch] - gain * clip[i]));
    // Guards the next check: a silent mix would have gain 0 and no error at all.
    EXPECT_GT(gain, 0.1);
    EXPECT_LT(worst, 1e-3);

    // A line made at 22050 Hz keeps its highs, with nothing mirrored above them.
    AudioSamples tone{22050, 1, std::vector<float>(22050 / 2)};
    // Half a second at 9000 Hz, below the 11025 Hz that this rate can carry.
    for (std::size_t i = 0; i < tone.data.size(); ++i)
        tone.data[i] = 0.5f * static_cast<float>(std::sin(2 * std::acos(-1.0) * 9000.0 * static_cast<double>(i) / 22050));
    const AudioClip* high = &world.GetServices().clips->Add("High", std::move(tone));
    // Poor resampling would mirror the tone to 22050 - 9000 = 13050 Hz, and that power would lower
    // the share.
    EXPECT_GT(ShareAt(heard(high), device->Frequency(), 9000), 0.99);
}

TEST_F(OpenAlTest, AmbienceFadesUnderSpeechWhileALinePlaysAndBackAfter) {
    AudioSource* ambience = Enemy({}, noise, false);
    VoiceMix ducked;
    ducked.duckUnder = "Speech";
    ducked.duckVolume = 0.25f;  // -12 dB
    ducked.duckFade = 0.1f;
    ambience->SetMix(ducked);
    ambience->Play();
    world.Step(kFrame);
    double alone = Heard().left;

    AudioSource* line = Enemy({}, blip, false);
    VoiceMix speech;
    speech.group = "Speech";
    line->SetMix(speech);
    line->SetVolume(0);  // only its playing counts here
    line->Play();
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    // Three steps are 0.05 s, half of the fade, so the level must still be above the ducked 0.25.
    EXPECT_GT(Listen(0.01).left, alone * 0.3) << "the fade takes its time";
    // Seven steps in all make about 0.117 s, past the 0.1 s fade. The line still plays, since
    // steps do not use up its clip: only 0.05 s of its 0.1 s is mixed by the end of the next
    // measurement.
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    Listen(0.01);  // the mixer's own short ramp to a new gain
    EXPECT_NEAR(20 * std::log10(Listen(0.03).left / alone), -12.0, 1.0);

    Listen(0.1);  // the line ends
    // 0.2 s of game time, enough for the 0.1 s fade back up.
    for (int i = 0; i < 12; ++i) world.Step(kFrame);
    EXPECT_NEAR(20 * std::log10(Heard().left / alone), 0.0, 1.0);
}

TEST_F(OpenAlTest, AFadingVoiceRisesAtItsStartAndFallsAtItsStopOverItsFadesWhileTheGameSeesItStopped) {
    AudioSource* bed = Enemy({}, noise, false);
    VoiceMix mix;
    mix.fadeIn = 0.5f;
    mix.fadeOut = 0.5f;
    bed->SetMix(mix);
    bed->Play();
    std::vector<double> rising;
    // Each round moves game and mixer by one frame, so entry i holds the level after i + 1 steps.
    for (int i = 0; i < 45; ++i) {
        world.Step(kFrame);
        rising.push_back(Listen(kFrame).left);
    }
    const double full = Heard().left;
    EXPECT_LT(rising[0], full * 0.1) << "it starts from silence";
    // Entry 14 follows 15 steps, 0.25 s of the 0.5 s fade.
    EXPECT_NEAR(rising[14] / full, 0.5, 0.1) << "half way up at a quarter of a second";
    EXPECT_NEAR(rising[40] / full, 1.0, 0.05);

    bed->Stop();
    // The game sees the stop at once, though the voice still sounds while it fades.
    EXPECT_FALSE(bed->IsPlaying());
    std::vector<double> falling;
    // 40 steps are about 0.67 s, which outlasts the 0.5 s fade and leaves the voice stopped.
    for (int i = 0; i < 40; ++i) {
        world.Step(kFrame);
        falling.push_back(Listen(kFrame).left);
    }
    EXPECT_NEAR(falling[14] / full, 0.5, 0.1);
    EXPECT_TRUE(Listen(0.05).Silent()) << "stopped once the fade is done";

    // Played again while fading out: from the start, rising anew.
    bed->Play();
    world.Step(kFrame);
    bed->Stop();
    bed->Play();
    world.Step(kFrame);
    EXPECT_TRUE(bed->IsPlaying());
    // One step into a 0.5 s fade is about 0.03 of the full level.
    EXPECT_LT(Listen(kFrame).left, full * 0.2);
}

TEST_F(OpenAlTest, AVoiceUnderTwoGroupsTakesTheDeeperDuckOfThoseSounding) {
    AudioSource* own = Enemy({}, noise, false);
    VoiceMix mix;
    mix.duckUnder = "Cues";
    mix.duckVolume = 0.5f;  // -6 dB
    mix.alsoDuckUnder = "Speech";
    mix.alsoDuckVolume = 0.125f;  // -18 dB
    mix.duckFade = 0.05f;
    own->SetMix(mix);
    own->Play();
    world.Step(kFrame);
    const double alone = Heard().left;
    // Starts a looping voice of the group at volume 0: it counts as sounding until stopped, yet
    // adds nothing to the level measured.
    auto silentVoice = [&](const char* group) {
        AudioSource* s = Enemy({}, noise, false);
        VoiceMix g;
        g.group = group;
        s->SetMix(g);
        s->SetVolume(0);
        s->Play();
        return s;
    };
    // Eight steps are about 0.13 s, past the 0.05 s fade; the result is the level in dB against
    // the voice undisturbed.
    auto settled = [&] {
        for (int i = 0; i < 8; ++i) world.Step(kFrame);
        return 20 * std::log10(Heard().left / alone);
    };
    AudioSource* cue = silentVoice("Cues");
    EXPECT_NEAR(settled(), -6.0, 1.0);
    AudioSource* line = silentVoice("Speech");
    // The deeper duck replaces the other. Multiplied, 0.5 * 0.125 would give -24 dB, well outside
    // the tolerance.
    EXPECT_NEAR(settled(), -18.0, 1.0);
    cue->Stop();
    // The group that ended was not the one setting the level, so nothing changes.
    EXPECT_NEAR(settled(), -18.0, 1.0);
    line->Stop();
    EXPECT_NEAR(settled(), 0.0, 1.0);
}

// Brightness: the level of the mix's sample-to-sample change against its level, both ears.
double Brightness(const std::vector<float>& out) {
    // The samples are interleaved, so out[i - 2] is the same ear one frame earlier. Being a ratio,
    // the result does not depend on loudness: a slow wave gives nearly 0, white noise about 1.41.
    // A silent mix would divide by zero.
    double level = 0, change = 0;
    for (std::size_t i = 2; i < out.size(); ++i) {
        level += static_cast<double>(out[i]) * out[i];
        double d = static_cast<double>(out[i]) - out[i - 2];
        change += d * d;
    }
    return std::sqrt(change / level);
}

TEST_F(OpenAlTest, AVoiceBehindLosesItsHighsAsItsMixAsksWhileOneAheadOrAsideKeepsThem) {
    // Plays the noise at `at` and returns its brightness, past the filters' settling. It then
    // stops the voice and mixes a little more, so that no tail reaches the next call.
    auto heard = [&](Vector3 at, float behindHighs) {
        AudioSource* s = Enemy(at, noise);
        VoiceMix mix;
        mix.behindHighs = behindHighs;
        s->SetMix(mix);
        s->Play();
        world.Step(kFrame);
        Listen(0.05);
        std::vector<float> out(static_cast<std::size_t>(0.25 * device->Frequency()) * 2);
        device->Render(out.data(), static_cast<int>(out.size() / 2));
        s->Stop();
        world.Step(kFrame);
        Listen(0.05);
        return Brightness(out);
    };
    const Vector3 ahead{0, 0, kSpawnDistance}, behind{0, 0, -kSpawnDistance}, aside{kSpawnDistance, 0, 0};
    // Both runs use the same place, so the head's own colouring cancels out and only the effect of
    // behindHighs is left.
    EXPECT_LT(heard(behind, 0.25f), 0.7 * heard(behind, 1.0f));
    EXPECT_NEAR(heard(ahead, 0.25f) / heard(ahead, 1.0f), 1.0, 0.02);
    EXPECT_NEAR(heard(aside, 0.25f) / heard(aside, 1.0f), 1.0, 0.02);
    // It follows the head: turned round, the one ahead is the one behind.
    Face(180);
    // Facing 180 degrees, the player has +z behind, so the position that kept its highs above now
    // loses them.
    EXPECT_LT(heard(ahead, 0.25f), 0.7 * heard(ahead, 1.0f));
}

TEST_F(OpenAlTest, ASpatialSourceFadesFromItsReferenceDistanceAtItsRollOff) {
    VoiceMix near;
    near.referenceDistance = 4;
    near.rolloff = 0.5f;
    AudioSource* at4 = Enemy({0, 0, 4}, noise);
    at4->SetMix(near);
    at4->Play();
    // At exactly the reference distance there is no fall-off yet, which makes this the base level.
    // Both sources lie straight ahead, so the head's filters affect them alike.
    double four = Heard().left;
    at4->Stop();
    AudioSource* at24 = Enemy({0, 0, 24}, noise);
    at24->SetMix(near);
    at24->Play();
    // 4 / (4 + 0.5 * 20): about 11 dB down at 24 m, where the default fall-off takes 28 dB.
    EXPECT_NEAR(20 * std::log10(Heard().left / four), 20 * std::log10(4.0 / 14.0), 1.0);
}

TEST_F(OpenAlTest, PlayPauseResumeAndStopAreHeard) {
    AudioSource* enemy = Enemy({0, 0, kSpawnDistance}, noise);
    EXPECT_TRUE(Listen(0.05).Silent());
    enemy->Play();
    EXPECT_TRUE(enemy->IsPlaying());
    EXPECT_FALSE(Listen(0.05).Silent());

    enemy->Pause();
    EXPECT_FALSE(enemy->IsPlaying());
    Listen(0.02);  // what was mixed before the request
    EXPECT_TRUE(Listen(0.05).Silent());
    // Play after Pause goes on with the same voice; sound must be back within the very next
    // stretch.
    enemy->Play();
    EXPECT_TRUE(enemy->IsPlaying());
    EXPECT_FALSE(Listen(0.05).Silent());

    enemy->Stop();
    EXPECT_FALSE(enemy->IsPlaying());
    Listen(0.02);
    EXPECT_TRUE(Listen(0.05).Silent());
}

TEST_F(OpenAlTest, AClipPlaysOutOnTheMixersClockWhateverTheTimeScale) {
    // Game time stands still and no step is taken, so only rendering can carry the clip to its
    // end.
    world.SetTimeScale(0);
    AudioSource* enemy = Enemy({0, 0, kSpawnDistance}, blip);  // 0.1 s long
    enemy->Play();
    EXPECT_FALSE(Listen(0.05).Silent());
    EXPECT_TRUE(enemy->IsPlaying());
    // 0.15 s mixed in all, past the clip's 0.1 s.
    Listen(0.1);
    EXPECT_FALSE(enemy->IsPlaying());
    EXPECT_TRUE(Listen(0.05).Silent());
}

TEST_F(OpenAlTest, ADelayedStartWaitsForGameTime) {
    AudioSource* enemy = Enemy({0, 0, kSpawnDistance}, noise);
    enemy->PlayDelayed(0.1f);
    // A voice waiting for its delayed start already counts as playing.
    EXPECT_TRUE(enemy->IsPlaying());
    world.Step(kFrame);
    EXPECT_TRUE(Listen(0.05).Silent());
    // Paused on the way, it keeps what was left of the wait.
    enemy->Pause();
    // Half a second of game time, far more than the delay; none of it may count while paused.
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_FALSE(enemy->IsPlaying());
    enemy->Play();
    // One step before the pause and four now make about 0.083 s of the 0.1 s, so it is still
    // silent. The two below bring it to about 0.117 s.
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    EXPECT_TRUE(Listen(0.05).Silent());
    for (int i = 0; i < 2; ++i) world.Step(kFrame);
    EXPECT_FALSE(Listen(0.05).Silent());
}

TEST_F(OpenAlTest, TheBackgroundHoldsEveryVoiceInPlace) {
    AudioSource* enemy = Enemy({0, 0, kSpawnDistance}, noise);
    enemy->Play();
    world.NotifyApplicationPause(true);
    EXPECT_TRUE(Listen(0.05).Silent());
    // Unlike a source's own Pause, the application's leaves the voice counted as playing.
    EXPECT_TRUE(enemy->IsPlaying());
    world.NotifyApplicationPause(false);
    EXPECT_FALSE(Listen(0.05).Silent());
}

TEST_F(OpenAlTest, AClipWithoutSoundIsSaidOnceAndStaysSilent) {
    // Added without samples, so there is nothing to make a buffer from.
    const AudioClip* mute = &world.GetServices().clips->Add("Mute", 0.5f);
    AudioSource* enemy = Enemy({0, 0, kSpawnDistance}, mute);
    enemy->Play();
    // The second request must not log again: the count below covers both.
    enemy->Play();
    EXPECT_FALSE(enemy->IsPlaying());
    EXPECT_TRUE(Listen(0.05).Silent());
    EXPECT_EQ(log.Count("clip \"Mute\" has no sound"), 1);
}

// Here no sound device opens, so this is the null output; with a speaker, the same holds for it.
TEST(OpenAlOutputTest, TheDefaultOutputOrElseTheNullOneSaidOnceMixesInRealTime) {
    LogCapture log;
    World world;
    auto first = OpenAlAudioDevice::Open();
    // Opened beside the first to show that two devices falling back still give one log line.
    auto second = OpenAlAudioDevice::Open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    if (first->Kind() == OpenAlAudioDevice::Output::Null) {
        EXPECT_EQ(log.Count("no sound device could be opened; sound goes to the null output"), 1);
    }
    // Closing one device must leave the other working, as the rest of the test needs.
    second.reset();
    world.GetServices().audio = std::move(first);
    // 4800 zero samples are 0.1 s at 48000 Hz: a clip that can be timed without making a noise on
    // a real speaker.
    const AudioClip* hush = &world.GetServices().clips->Add("Hush", AudioSamples{48000, 1, std::vector<float>(4800)});
    auto* source = world.CreateObject("Source")->AddComponent<AudioSource>();
    source->SetClip(hush);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Nothing calls Render here: the output has to mix by itself. The deadline turns a stuck mixer
    // into a failure instead of a hang.
    while (source->IsPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(source->IsPlaying()) << "the 0.1 s clip never ended";

    // With nothing sounding the mixer is held; a clip played after that is mixed all the same.
    world.Step(0.02);
    world.Step(0.02);
    source->Play();
    world.Step(0.02);
    until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Were the mixer still held, the clip would not advance and the loop would run to its
    // deadline.
    EXPECT_FALSE(source->IsPlaying()) << "after a quiet spell the clip never ended";
}

}  // namespace

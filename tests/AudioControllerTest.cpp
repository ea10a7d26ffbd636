/*
 * Exercises the audio controller and the registry of controllers, judging them by recorded audio
 * events, the log and the passing of test time. MakeController turns rows of clip settings into a
 * live controller, and many tests use the four-clip one from Enemy. RunFor moves time on, while
 * ClearRecords drops what was recorded so that later checks see only what follows. The second
 * fixture makes a registry before its tests make controllers, because a controller joins the
 * registry while it is being built.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/MultiAudioSourceController.h"
#include "audio/MultiAudioSourceManager.h"
#include "engine/audio/AudioSource.h"
#include "tests/GameFixture.h"

using velkaro::AudioType;
using velkaro::MultiAudioSourceController;
using velkaro::MultiAudioSourceManager;

namespace {

using Lines = std::vector<std::string>;

// One row of a controller's setup. The defaults give a flat, full-volume clip that neither loops
// nor starts by itself, so a test names only what differs; a null clip stands for an empty entry.
struct ClipEntry {
    const engine::AudioClip* clip;
    bool loop = false;
    bool playOnAwake = false;
    AudioType type = AudioType::Audio2D;
    float volume = 1.0f;
};

class AudioControllerTest : public GameFixture {
protected:
    // The second argument is the clip's length in seconds. The timing tests are worked out from
    // these values, so changing one means working out their waits again.
    void SetUp() override {
        hit = AddClip("Hit", 0.5f);
        hum = AddClip("Hum", 2.0f);
        voice = AddClip("Voice", 1.0f);
        reply = AddClip("Reply", 0.3f);
        Step();
    }

    // Index i of the five lists describes one clip, so an entry pushes to all of them, even when
    // its clip is null. The lists are filled inside the setup callback because the sources are
    // already built when MakeObject returns.
    MultiAudioSourceController& MakeController(const std::string& name, const std::vector<ClipEntry>& entries) {
        MultiAudioSourceController* made = nullptr;
        MakeObject(name, [&](engine::GameObject& o) {
            auto& c = Add<MultiAudioSourceController>(o);
            for (auto& e : entries) {
                c.soundsToPlay.push_back(e.clip);
                c.volume.push_back(e.volume);
                c.loop.push_back(e.loop);
                c.playOnAwake.push_back(e.playOnAwake);
                c.audioType.push_back(e.type);
            }
            made = &c;
        });
        return *made;
    }

    // The order fixes the build order Hit, Hum, Voice, Reply, which the pause-all and re-enable
    // tests expect in their events. Only Hum loops, so the other three end by themselves.
    MultiAudioSourceController& Enemy() {
        return MakeController("Enemy", {{hit}, {hum, true}, {voice}, {reply}});
    }

    // The full log message for a clip name that has no source, markup included; the name appears
    // just as the caller gave it.
    static std::string NotFound(const std::string& clip) {
        return "Could not find the audio source that <color=orange>" + clip + "</color> is attached to.";
    }

    const engine::AudioClip* hit = nullptr;
    const engine::AudioClip* hum = nullptr;
    const engine::AudioClip* voice = nullptr;
    const engine::AudioClip* reply = nullptr;
};

TEST_F(AudioControllerTest, BuildsOneNamedSourcePerClipUnderAFirstSFXChild) {
    // The empty entry sits in the middle on purpose. Hum's loop and start flags are at index 2, so
    // if skipping the null clip shifted the settings by one, Hum would get the values of index 1
    // and the checks on it would fail.
    auto& c = MakeController("Ninja", {{hit, false, false, AudioType::Audio3D, 0.4f}, {nullptr}, {hum, true, true}});
    engine::GameObject& ninja = c.Object();

    ASSERT_FALSE(ninja.Children().empty());
    engine::GameObject* sfx = ninja.Children().front();
    EXPECT_EQ(sfx->Name(), "SFX");
    ASSERT_EQ(sfx->Children().size(), 2u);  // the empty entry is skipped
    EXPECT_EQ(sfx->Children()[0]->Name(), "Hit");
    EXPECT_EQ(sfx->Children()[1]->Name(), "Hum");
    ASSERT_EQ(c.Sources().size(), 2u);

    engine::AudioSource* hitSource = c.ReturnAudioSource("Hit");
    // Fatal, unlike the checks after it, because those dereference the pointer.
    ASSERT_NE(hitSource, nullptr);
    EXPECT_TRUE(hitSource->Spatial());
    EXPECT_FLOAT_EQ(hitSource->Volume(), 0.4f);
    EXPECT_FALSE(hitSource->PlayOnAwake());
    EXPECT_FALSE(hitSource->IsPlaying());

    engine::AudioSource* humSource = c.ReturnAudioSource("Hum");
    ASSERT_NE(humSource, nullptr);
    EXPECT_FALSE(humSource->Spatial());
    EXPECT_TRUE(humSource->Loop());
    EXPECT_TRUE(humSource->PlayOnAwake());
    EXPECT_TRUE(humSource->IsPlaying());
    // The trace names the object whose controller asked.
    EXPECT_EQ(AudioEvents(), (Lines{"play Hum Ninja"}));
    EXPECT_EQ(LoggedCount("Could not find"), 0);
}

// Sword is already a child when the controller is added, so SFX has to be put in front of it and
// not appended.
TEST_F(AudioControllerTest, AnObjectPlacedBeforeTheControllerKeepsSFXFirst) {
    MultiAudioSourceController* c = nullptr;
    MakeObject("Player", [&](engine::GameObject& o) {
        world.CreateObject("Sword", &o);
        c = &Add<MultiAudioSourceController>(o);
    });
    EXPECT_EQ(c->Object().Children().front()->Name(), "SFX");
    EXPECT_EQ(c->Object().Children().back()->Name(), "Sword");
}

// Hit lasts 0.5 s. Started at 0 it would be over by 0.7, but the restart at 0.3 moves its end to
// 0.8, so it still plays at 0.7 and is silent at 0.9. The two play events also show that no stop
// is recorded in between.
TEST_F(AudioControllerTest, PlayingAPlayingClipRestartsItFromTheBeginning) {
    auto& c = Enemy();
    int finished = 0;
    c.PlayAudioClip("Hit", [&] { ++finished; });
    EXPECT_EQ(finished, 1);  // at once, not when the sound ends

    RunFor(0.3);
    c.PlayAudioClip("Hit");
    RunFor(0.4);
    EXPECT_TRUE(c.ReturnAudioSource("Hit")->IsPlaying());  // 0.7 s after the first start
    RunFor(0.2);
    EXPECT_FALSE(c.ReturnAudioSource("Hit")->IsPlaying());
    EXPECT_EQ(AudioEvents(), (Lines{"play Hit Enemy", "play Hit Enemy"}));
}

// The callback is checked before any time passes, so it does not wait for the delay or the sound.
// The looks at 1.2 and 1.3 s lie on either side of the end.
TEST_F(AudioControllerTest, PlayWithDelayUsesTheSourcesDelayedStart) {
    auto& c = Enemy();
    bool finished = false;
    c.PlayAudioClipWithDelay("Voice", 0.25f, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(AudioEvents(), (Lines{"play-delayed Voice Enemy 0.25"}));
    RunFor(1.2);
    EXPECT_TRUE(c.ReturnAudioSource("Voice")->IsPlaying());  // started at 0.25, ends at 1.25
    RunFor(0.1);
    EXPECT_FALSE(c.ReturnAudioSource("Voice")->IsPlaying());
}

// No time passes in this test, so neither clip can have ended by itself; the silence comes from
// the stop and the pause.
TEST_F(AudioControllerTest, StopAndPauseSilenceTheNamedClip) {
    auto& c = Enemy();
    c.PlayAudioClip("Hum");
    c.PlayAudioClip("Voice");
    c.StopAudioClip("Hum");
    c.PauseAudioClip("Voice");
    EXPECT_FALSE(c.ReturnAudioSource("Hum")->IsPlaying());
    EXPECT_FALSE(c.ReturnAudioSource("Voice")->IsPlaying());
    EXPECT_EQ(AudioEvents(), (Lines{"play Hum Enemy", "play Voice Enemy", "stop Hum Enemy", "pause Voice Enemy"}));
}

// The plays follow the order asked for, Hum then Hit, while the pauses follow the order the
// sources were built in. Voice and Reply get a pause event although they never played.
TEST_F(AudioControllerTest, PauseAllSilencesEverySourceInBuildOrder) {
    auto& c = Enemy();
    c.PlaySelectedAudioClips({"Hum", "Hit"});
    int finished = 0;
    c.PauseAllAudioClips([&] { ++finished; });

    EXPECT_EQ(finished, 1);
    for (auto& source : c.Sources()) EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(AudioEvents(), (Lines{"play Hum Enemy", "play Hit Enemy", "pause Hit Enemy", "pause Hum Enemy",
                                    "pause Voice Enemy", "pause Reply Enemy"}));
}

// The callback belongs to the whole call and not to a clip: an empty list still gives one, and so
// does a list of three. An unknown name in the middle is logged and passed over, and the clips
// after it still play.
TEST_F(AudioControllerTest, SelectedClipsPlayInArrayOrderWithOneCallback) {
    auto& c = Enemy();
    int finished = 0;
    c.PlaySelectedAudioClips({}, [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(AudioEvents().empty());

    c.PlaySelectedAudioClips({"Voice", "Nope", "Hit"}, [&] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(LoggedCount(NotFound("Nope")), 1);
    c.PauseSelectedAudioClips({"Hit", "Voice"}, [&] { ++finished; });
    EXPECT_EQ(finished, 3);
    EXPECT_EQ(AudioEvents(), (Lines{"play Voice Enemy", "play Hit Enemy", "pause Hit Enemy", "pause Voice Enemy"}));
}

// Every named operation: an unknown name logs once, changes nothing and still calls back.
TEST_F(AudioControllerTest, AnUnknownClipNameIsLoggedOnceAndStillCallsBack) {
    using Op = std::function<void(MultiAudioSourceController&, MultiAudioSourceController::Callback)>;
    // The rows ask for "hit" while the clip is "Hit", so a lookup that ignored case would find it
    // and fail the checks. A new operation that takes a clip name can be covered by adding a row.
    const std::vector<std::pair<std::string, Op>> ops = {
        {"play", [](auto& c, auto cb) { c.PlayAudioClip("hit", cb); }},
        {"play delayed", [](auto& c, auto cb) { c.PlayAudioClipWithDelay("hit", 1.0f, cb); }},
        {"stop", [](auto& c, auto cb) { c.StopAudioClip("hit", cb); }},
        {"pause", [](auto& c, auto cb) { c.PauseAudioClip("hit", cb); }},
        {"volume", [](auto& c, auto cb) { c.AdjustAudioClipVolume("hit", 0.2f, cb); }},
        {"loop", [](auto& c, auto cb) { c.ToggleAudioClipLoop("hit", true, cb); }},
        {"remove", [](auto& c, auto cb) { c.RemoveAudioClip("hit", cb); }},
    };
    auto& c = Enemy();
    for (auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        // One controller serves all the rows, so the records are emptied before each; otherwise
        // the counts of 1 would fail from the second row on.
        ClearRecords();
        int finished = 0;
        op(c, [&] { ++finished; });
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(LoggedCount(NotFound("hit")), 1);  // names compare case-sensitively
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].context, "Enemy");
        EXPECT_TRUE(AudioEvents().empty());
        EXPECT_EQ(c.Sources().size(), 4u);
    }
}

// A muted controller drops the callback as well as the sound, so a caller that waits for it gets
// no answer. The calls before the first check leave the count at 0, and the two setting changes
// after it bring it to 2.
TEST_F(AudioControllerTest, AMutedControllerIgnoresPlayPauseAndStopWithoutCallingBack) {
    auto& c = Enemy();
    c.Mute();
    int finished = 0;
    auto cb = [&] { ++finished; };
    c.PlayAudioClip("Hit", cb);
    c.PlayAudioClipWithDelay("Hit", 0.5f, cb);
    c.PauseAudioClip("Hit", cb);
    // An unknown name, yet nothing is logged: the mute is checked before the name is looked up.
    c.StopAudioClip("Nope", cb);
    c.PlaySelectedAudioClips({"Hit"}, cb);
    c.PauseSelectedAudioClips({"Hit"}, cb);
    c.PlayAllAudioClips(cb);
    c.PauseAllAudioClips(cb);

    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(AudioEvents().empty());
    EXPECT_FALSE(Logged("Could not find"));

    // Volume and loop changes still run.
    c.AdjustAudioClipVolume("Hit", 0.3f, cb);
    c.ToggleAudioClipLoop("Hit", true, cb);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(c.ReturnAudioSource("Hit")->Volume(), 0.3f);
    EXPECT_TRUE(c.ReturnAudioSource("Hit")->Loop());
}

// Muting blocks new commands and does not silence what already plays, and the stop given while
// muted is dropped, not kept for later. Hum lasts 2 s, so still playing after 3 s also shows that
// it loops.
TEST_F(AudioControllerTest, MutingLeavesALoopingClipPlayingUntilUnmutedAndStopped) {
    auto& c = Enemy();
    c.PlayAudioClip("Hum");
    c.Mute();
    c.StopAudioClip("Hum");
    RunFor(3.0);
    EXPECT_TRUE(c.ReturnAudioSource("Hum")->IsPlaying());

    c.Unmute();
    c.StopAudioClip("Hum");
    EXPECT_FALSE(c.ReturnAudioSource("Hum")->IsPlaying());
}

// Being enabled again is what silences a muted controller. The stop goes to all four sources in
// build order, whether or not they were playing.
TEST_F(AudioControllerTest, EnablingTheObjectAgainWhileMutedStopsEverySource) {
    auto& c = Enemy();
    c.PlayAudioClip("Hum");
    c.Mute();
    c.Object().SetActive(false);
    // Cleared after switching the object off, so that the events checked below come from switching
    // it on.
    ClearRecords();

    c.Object().SetActive(true);

    EXPECT_EQ(AudioEvents(), (Lines{"stop Hit Enemy", "stop Hum Enemy", "stop Voice Enemy", "stop Reply Enemy"}));
    EXPECT_FALSE(c.ReturnAudioSource("Hum")->IsPlaying());
}

TEST_F(AudioControllerTest, VolumeIsClampedAndLoopIsSetNotFlipped) {
    auto& c = Enemy();
    // Pairs of given and expected volume: one above the range, one below it and one inside that
    // must pass unchanged.
    const std::vector<std::pair<float, float>> cases = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (auto [given, expected] : cases) {
        c.AdjustAudioClipVolume("Hit", given);
        EXPECT_FLOAT_EQ(c.ReturnAudioSource("Hit")->Volume(), expected) << given;
    }
    // Hum already loops, so a call that flipped the flag would turn it off here and fail the next
    // check.
    c.ToggleAudioClipLoop("Hum", true);
    EXPECT_TRUE(c.ReturnAudioSource("Hum")->Loop());
    c.ToggleAudioClipLoop("Hum", false);
    EXPECT_FALSE(c.ReturnAudioSource("Hum")->Loop());
}

// The source leaves the list at once, and its object is checked after a step. The handle is taken
// beforehand because the name can no longer be looked up once the clip is removed.
TEST_F(AudioControllerTest, ARemovedClipIsFoundNoMore) {
    auto& c = Enemy();
    engine::Handle<engine::GameObject> carrier(&c.ReturnAudioSource("Voice")->Object());
    bool finished = false;
    c.RemoveAudioClip("Voice", [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(c.Sources().size(), 3u);

    c.PlayAudioClip("Voice");
    EXPECT_EQ(LoggedCount(NotFound("Voice")), 1);
    Step();
    EXPECT_FALSE(carrier);
}

// A lookup by name stops at the first match, so the second source, at volume 0.9, is not reached
// by name. Playing all clips goes through the list and does start it.
TEST_F(AudioControllerTest, TwoEntriesOfOneClipNameAnswerWithTheEarlierSource) {
    auto& c = MakeController("Echo", {{hit, false, false, AudioType::Audio2D, 0.2f}, {hit, false, false, AudioType::Audio2D, 0.9f}});
    EXPECT_FLOAT_EQ(c.ReturnAudioSource("Hit")->Volume(), 0.2f);
    c.PlayAudioClip("Hit");
    EXPECT_TRUE(c.Sources()[0]->IsPlaying());
    EXPECT_FALSE(c.Sources()[1]->IsPlaying());
    c.PlayAllAudioClips();
    EXPECT_TRUE(c.Sources()[1]->IsPlaying());
}

// The source gives a caller both the playing state and, through its clip, the length. A name with
// a trailing space counts as a different, unknown name: the result is null and one message is
// logged.
TEST_F(AudioControllerTest, ReturnAudioSourceTellsWhetherASoundPlaysAndHowLongItIs) {
    auto& c = Enemy();
    engine::AudioSource* source = c.ReturnAudioSource("Voice");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_FLOAT_EQ(source->Clip()->length, 1.0f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(c.ReturnAudioSource("Voice "), nullptr);  // no trimming
    EXPECT_EQ(LoggedCount(NotFound("Voice ")), 1);
}

// Voice is over after 1.0 s, yet at 1.05 Reply has not started, which shows that the extra 0.1 s
// counts. By 1.15 it has started, and the callback has come with it.
TEST_F(AudioControllerTest, PlayAfterStartsTheSecondClipOnceTheFirstHasHadTimeToEnd) {
    auto& c = Enemy();
    bool finished = false;
    c.PlayAudioClipAfter("Voice", "Reply", [&] { finished = true; });
    EXPECT_EQ(AudioEvents(), (Lines{"play Voice Enemy"}));

    // The wait begins at the end of the frame it was asked in, and lasts 1.0 + 0.1 s.
    RunFor(1.05);
    EXPECT_FALSE(finished);
    EXPECT_EQ(AudioEvents().size(), 1u);
    RunFor(0.1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(AudioEvents(), (Lines{"play Voice Enemy", "play Reply Enemy"}));
}

// Differs from a plain play on a muted controller, which drops its callback: here the wait still
// runs its 1.1 s and the callback follows, though neither clip sounds.
TEST_F(AudioControllerTest, PlayAfterWhileMutedPlaysNothingButStillCallsBack) {
    auto& c = Enemy();
    c.Mute();
    bool finished = false;
    c.PlayAudioClipAfter("Voice", "Reply", [&] { finished = true; });
    RunFor(1.2);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(AudioEvents().empty());
}

// Without the first clip there is no length to wait for, so the sequence ends there. The 2 s run
// is well past the 1.1 s that a wait for Voice would take, so a late callback would be caught.
TEST_F(AudioControllerTest, PlayAfterWithAnUnknownFirstClipEndsWithoutTheSecondOrTheCallback) {
    auto& c = Enemy();
    bool finished = false;
    c.PlayAudioClipAfter("Nope", "Reply", [&] { finished = true; });
    RunFor(2.0);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(AudioEvents().empty());
    EXPECT_EQ(LoggedCount(NotFound("Nope")), 2);  // once when played, once when its length is read
}

// --- the registry ---------------------------------------------------------------------------------

class AudioRegistryTest : public AudioControllerTest {
protected:
    // The base setup comes first because it makes the clips and takes the first step. The registry
    // is then in place before a test makes its controllers, which they need in order to join it.
    void SetUp() override {
        AudioControllerTest::SetUp();
        registry = MakeObject("GameManager", [](engine::GameObject& o) { Add<MultiAudioSourceManager>(o); })
                       ->GetComponent<MultiAudioSourceManager>();
    }

    // Plain pointers in the order of registration, so a test can compare contents and order at
    // once. An entry left behind by a destroyed controller would make the comparison fail.
    std::vector<MultiAudioSourceController*> Registered() const {
        std::vector<MultiAudioSourceController*> out;
        for (auto& h : registry->controllersInScene) out.push_back(h.Get());
        return out;
    }

    MultiAudioSourceManager* registry = nullptr;
};

TEST_F(AudioRegistryTest, ControllersRegisterWhenBuiltAndLeaveWhenDestroyed) {
    auto& a = MakeController("A", {{hit}});
    auto& b = MakeController("B", {});  // no clips: still an SFX child, still registered
    EXPECT_EQ(b.Object().Children().front()->Name(), "SFX");
    EXPECT_EQ(Registered(), (std::vector<MultiAudioSourceController*>{&a, &b}));

    // Registering a controller again adds no second entry.
    registry->RegisterController(&a);
    EXPECT_EQ(registry->controllersInScene.size(), 2u);

    world.Destroy(&a.Object());
    // The step lets the destruction take effect before the list is read.
    Step();
    EXPECT_EQ(Registered(), (std::vector<MultiAudioSourceController*>{&b}));
    EXPECT_TRUE(registry->FindController(&b));

    // The second call finds nothing to remove and must do no harm.
    registry->UnregisterController(&b);
    registry->UnregisterController(&b);
    EXPECT_TRUE(registry->controllersInScene.empty());
}

// One controller is muted beforehand so that the two start in different states. A toggle that set
// both to one shared value would leave them equal; flipping each on its own swaps them.
TEST_F(AudioRegistryTest, ToggleFlipsEachControllerOnItsOwnAndLogsEachChangeInOrder) {
    auto& a = MakeController("A", {{hit}});
    auto& b = MakeController("B", {{hit}});
    a.Mute();
    ClearRecords();

    registry->ToggleSounds();

    EXPECT_FALSE(a.Muted());
    EXPECT_TRUE(b.Muted());
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "A is now <color=green>unmuted</color>.");
    EXPECT_EQ(log.Entries()[1].message, "B is now <color=red>muted</color>.");
    EXPECT_TRUE(registry->muted);
}

// Muting all leaves the registry's own flag false, and the toggle then unmutes both controllers
// while that flag turns true. The flag therefore does not tell whether sounds are muted; ask the
// controllers.
TEST_F(AudioRegistryTest, MuteThenToggleUnmutesEveryController) {
    auto& a = MakeController("A", {{hit}});
    auto& b = MakeController("B", {{hit}});
    registry->MuteSounds();
    EXPECT_TRUE(a.Muted() && b.Muted());
    EXPECT_FALSE(registry->muted);  // bookkeeping of the toggles only

    registry->ToggleSounds();
    EXPECT_FALSE(a.Muted() || b.Muted());
    EXPECT_TRUE(registry->muted);

    registry->MuteSounds();
    registry->UnmuteSounds();
    EXPECT_FALSE(a.Muted() || b.Muted());
}

// Given a value, the call sets instead of flipping: b is already muted and stays so. The
// registry's flag takes the same value, and nothing is logged, unlike the toggle without one.
TEST_F(AudioRegistryTest, ToggleWithAValueSetsEveryControllerSilently) {
    auto& a = MakeController("A", {{hit}});
    auto& b = MakeController("B", {{hit}});
    b.Mute();
    ClearRecords();

    registry->ToggleSounds(true);
    EXPECT_TRUE(a.Muted() && b.Muted());
    EXPECT_TRUE(registry->muted);
    registry->ToggleSounds(false);
    EXPECT_FALSE(a.Muted() || b.Muted());
    EXPECT_FALSE(registry->muted);
    EXPECT_TRUE(log.Entries().empty());
}

// With no controller to change there is nothing to log, but the registry's flag still turns from
// false to true.
TEST_F(AudioRegistryTest, ToggleWithNoControllersOnlyFlipsTheRecord) {
    registry->ToggleSounds();
    EXPECT_TRUE(registry->muted);
    EXPECT_TRUE(log.Entries().empty());
}

// Muting all reaches the controllers registered at that moment and is not passed on to later ones.
// The recorded play shows that the late one really sounds.
TEST_F(AudioRegistryTest, AControllerMadeWhileAllAreMutedStartsUnmuted) {
    MakeController("A", {{hit}});
    registry->MuteSounds();

    auto& late = MakeController("Late", {{hit}});

    EXPECT_TRUE(registry->FindController(&late));
    EXPECT_FALSE(late.Muted());
    late.PlayAudioClip("Hit");
    EXPECT_EQ(AudioEvents(), (Lines{"play Hit Late"}));
}

// The second registry takes its whole object with it, so anything else on that object would go
// too. The first stays the instance.
TEST_F(AudioRegistryTest, ASecondRegistryDestroysItsOwnObject) {
    engine::Handle<engine::GameObject> second(
        MakeObject("Duplicate", [](engine::GameObject& o) { Add<MultiAudioSourceManager>(o); }));
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(MultiAudioSourceManager::Instance.Get(), registry);
}

// Uses the base fixture on purpose, as the other one would already have a registry when the
// controller is built. A registry made later does not look for existing controllers, so muting all
// passes this one by.
TEST_F(AudioControllerTest, AControllerMadeWithoutARegistryIsNeverRegisteredLater) {
    auto& early = MakeController("Early", {{hit}});
    auto* registry = MakeObject("GameManager", [](engine::GameObject& o) { Add<MultiAudioSourceManager>(o); })
                         ->GetComponent<MultiAudioSourceManager>();
    registry->MuteSounds();
    EXPECT_FALSE(registry->FindController(&early));
    EXPECT_FALSE(early.Muted());
}

}  // namespace

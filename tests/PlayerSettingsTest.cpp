/*
 * Checks that player settings, held as integers under string keys, reach the devices they govern,
 * survive bad stored values, and can be stepped from the settings screen. The tests change a
 * setting through PlayerSettings, or write the store through Prefs and then call Load, and read
 * the result back from fake devices placed in the world's services. The first fixture keeps raw
 * pointers to those devices, while the services own them. The screen tests run the real menu for a
 * frame before looking up its buttons. The last test builds its own world with two head trackers
 * to choose between.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/PlayerSettings.h"
#include "engine/audio/AudioDevice.h"
#include "engine/headless/HeadlessAudioDevice.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/platform/DesktopInput.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/Services.h"
#include "engine/speech/FallbackSpeech.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Prefs.h"
#include "engine/tests/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/wearable/SwitchableWearable.h"
#include "engine/wearable/VirtualHeadWearable.h"
#include "menus/MenuManager.h"
#include "screens/SettingButton.h"
#include "screens/SettingsUI.h"
#include "tests/GameFixture.h"

using namespace velkaro;

namespace {

// A backend that only keeps what it is told.
class QuietSpeech : public engine::SpeechDevice {
public:
    void Speak(std::string_view, bool) override {}
    // Counted so that a test can tell speech being cut off from speech merely being turned down.
    void Stop() override { ++stops; }
    bool IsSpeaking() const override { return false; }
    int stops = 0;
};

// The headless device, keeping what it is told of the 3D sound.
class HrtfAudio : public engine::HeadlessAudioDevice {
public:
    void SetHrtf(bool on) override { hrtf = on; }
    // Empty until SetHrtf is called, so a device that was never told differs from one told false.
    std::optional<bool> hrtf;
};

// Puts recording devices into a fresh world for each test, with an empty in-memory store, so no
// saved value carries over from one test to the next.
class PlayerSettingsTest : public ::testing::Test {
protected:
    PlayerSettingsTest() {
        auto& s = world.GetServices();
        s.store = std::make_unique<engine::MemoryStore>();
        auto mouse = std::make_unique<engine::VirtualHeadWearable>();
        // Each raw pointer is taken before the move, since the unique_ptr is null afterwards. It
        // stays good only while that service is not replaced.
        head = mouse.get();
        s.wearable = std::move(mouse);
        auto first = std::make_unique<QuietSpeech>(), second = std::make_unique<QuietSpeech>();
        server = first.get();
        builtIn = second.get();
        // The first backend is the one in use by default; the second becomes active when
        // SpeechBackend is 1.
        auto both = std::make_unique<engine::FallbackSpeech>(std::move(first), std::move(second));
        speech = both.get();
        s.speech = std::move(both);
        auto audio = std::make_unique<HrtfAudio>();
        hrtfAudio = audio.get();
        s.audio = std::move(audio);
    }

    engine::AudioDevice& Audio() { return *world.GetServices().audio; }
    // The cast is unchecked, so a test that swaps the platform must install a HeadlessPlatform or
    // a class derived from it before calling this.
    engine::HeadlessPlatform& Platform() { return static_cast<engine::HeadlessPlatform&>(*world.GetServices().platform); }

    // Declared before the world, so it is built first and destroyed last, and is there for the
    // world's whole life.
    engine::tests::LogCapture log;
    engine::World world;
    engine::VirtualHeadWearable* head;
    engine::FallbackSpeech* speech;
    QuietSpeech* server;
    QuietSpeech* builtIn;
    HrtfAudio* hrtfAudio;
};

TEST_F(PlayerSettingsTest, TheDefaultsLeaveEveryDeviceAsItWas) {
    PlayerSettings::Load();
    EXPECT_EQ(Audio().MasterVolume(), 1.0f);
    for (const char* group : {"Speech", "Cues", "Own", "Ambience"}) EXPECT_EQ(Audio().GroupVolume(group), 1.0f) << group;
    EXPECT_EQ(speech->Volume(), 1.0f);
    EXPECT_EQ(speech->Rate(), 0);
    EXPECT_EQ(speech->Active(), server);
    EXPECT_TRUE(Platform().VibrationOn());
    EXPECT_EQ(hrtfAudio->hrtf, std::optional<bool>(true));
    head->Turn(10, 10);
    EXPECT_FLOAT_EQ(head->Yaw(), 10 * engine::VirtualHeadWearable::kDegreesPerPixel);
    EXPECT_FLOAT_EQ(head->Pitch(), 10 * engine::VirtualHeadWearable::kDegreesPerPixel);
    // Load applies defaults without saving them, so an absent key still means the player has
    // chosen nothing.
    EXPECT_FALSE(engine::Prefs::HasKey("MasterVolume")) << "loading wrote to the store";
}

TEST_F(PlayerSettingsTest, EachSettingReachesItsDevice) {
    // Set takes effect at once; no Load follows. Percentages become fractions, so 50 is heard as
    // 0.5.
    PlayerSettings::Set("MasterVolume", 50);
    PlayerSettings::Set("VoiceVolume", 40);
    PlayerSettings::Set("EffectsVolume", 30);
    PlayerSettings::Set("AmbienceVolume", 0);
    EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Audio().GroupVolume("Speech"), 0.4f);
    // One setting drives two groups: EffectsVolume at 30 puts both Cues and Own at 0.3.
    EXPECT_FLOAT_EQ(Audio().GroupVolume("Cues"), 0.3f);
    EXPECT_FLOAT_EQ(Audio().GroupVolume("Own"), 0.3f);
    EXPECT_FLOAT_EQ(Audio().GroupVolume("Ambience"), 0.0f);
    // The speech device gets the product of master and voice: 0.5 × 0.4 = 0.2.
    EXPECT_FLOAT_EQ(speech->Volume(), 0.2f) << "speech is the voice's share of the whole mix";

    PlayerSettings::Set("SpeechRate", 60);
    // The rate goes to both backends, not just the active one, so a later switch of voice keeps
    // it.
    EXPECT_EQ(server->Rate(), 60);
    EXPECT_EQ(builtIn->Rate(), 60);
    PlayerSettings::Set("SpeechOn", 0);
    EXPECT_EQ(speech->Volume(), 0.0f);
    // At least one stop is required, not exactly one, so repeated stops are allowed.
    EXPECT_GE(server->stops, 1) << "turning speech off silences what is being said";
    PlayerSettings::Set("SpeechBackend", 1);
    EXPECT_EQ(speech->Active(), builtIn);

    PlayerSettings::Set("HrtfOn", 0);
    EXPECT_EQ(hrtfAudio->hrtf, std::optional<bool>(false));

    PlayerSettings::Set("VibrationOn", 0);
    engine::Device::Vibrate();
    EXPECT_EQ(Platform().Vibrations(), 0);

    PlayerSettings::Set("MouseSensitivity", 40);
    PlayerSettings::Set("MouseInverted", 1);
    head->Turn(10, 10);
    // At 40, 10 pixels turn the head 4 degrees, which is 0.4 degrees a pixel. Inverting flips the
    // pitch alone; the yaw keeps its sign.
    EXPECT_FLOAT_EQ(head->Yaw(), 4.0f);
    EXPECT_FLOAT_EQ(head->Pitch(), -4.0f);
}

TEST_F(PlayerSettingsTest, AStoredValueOutOfRangeIsReportedAndHeldWithinIt) {
    // Written straight to the store, so that Load is what meets the bad values: one above its
    // range and one below.
    engine::Prefs::SetInt("MasterVolume", 250);
    engine::Prefs::SetInt("SpeechRate", -400);
    PlayerSettings::Load();
    EXPECT_TRUE(log.Contains("\"MasterVolume\" is 250, outside 0 to 100; using 100"));
    EXPECT_TRUE(log.Contains("\"SpeechRate\" is -400, outside -100 to 100; using -100"));
    // The limited value is what the device gets: 250 is held to 100, heard as 1.0.
    EXPECT_EQ(Audio().MasterVolume(), 1.0f);
    EXPECT_EQ(speech->Rate(), -100);
    // Kept as it was until the player changes it.
    EXPECT_EQ(engine::Prefs::GetInt("MasterVolume"), 250);
}

TEST_F(PlayerSettingsTest, APressStepsASettingRoundItsRangeAndItsLabelSaysSo) {
    EXPECT_EQ(PlayerSettings::Label("MasterVolume"), "Master volume: 100%");
    // From 100 a step of 10 passes the top and wraps. It lands on 10 rather than the range's low
    // end of 0.
    EXPECT_EQ(PlayerSettings::Step("MasterVolume"), 10) << "a press never silences";
    EXPECT_EQ(PlayerSettings::Step("MasterVolume"), 20);
    PlayerSettings::Set("MasterVolume", 10);
    EXPECT_EQ(PlayerSettings::Label("MasterVolume"), "Master volume: 10%");
    // A key that names no setting gives an empty label; "CaptionsOn" is the real key.
    EXPECT_EQ(PlayerSettings::Label("Captions"), "");
    EXPECT_EQ(PlayerSettings::Label("CaptionsOn"), "Captions: on");
    PlayerSettings::Step("CaptionsOn");
    EXPECT_EQ(PlayerSettings::Label("CaptionsOn"), "Captions: off");
    PlayerSettings::Step("SpeechRate");
    // The rate starts at 0 and its step is 20; a positive rate is shown with its sign.
    EXPECT_EQ(PlayerSettings::Label("SpeechRate"), "Speech rate: +20");
    PlayerSettings::Step("SpeechBackend");
    EXPECT_EQ(PlayerSettings::Label("SpeechBackend"), "Speech voice: built-in");
}

// Unlike a press, a move in a direction does not wrap: 100 plus a step stays 100, and here 0 can
// be reached. A switch behaves the same way with ends 0 and 1.
TEST_F(PlayerSettingsTest, LeftAndRightMoveAValueByItsStepAndStopAtItsEnds) {
    struct Case {
        const char* key;
        int from, direction, to;
    };
    const Case cases[] = {
        {"MasterVolume", 100, +1, 100}, {"MasterVolume", 100, -1, 90}, {"MasterVolume", 0, -1, 0},
        {"SpeechRate", -100, -1, -100}, {"SpeechRate", 0, +1, 20},     {"CaptionsOn", 1, +1, 1},
        {"CaptionsOn", 1, -1, 0},       {"MouseSensitivity", 5, -1, 5}, {"MouseSensitivity", 60, +1, 60},
    };
    for (const Case& c : cases) {
        PlayerSettings::Set(c.key, c.from);
        EXPECT_EQ(PlayerSettings::Adjusted(c.key, c.direction), c.to) << c.key << " from " << c.from << " by " << c.direction;
        // Adjusted only works out the value, so a caller can check it with Silences before handing
        // it to Set.
        EXPECT_EQ(PlayerSettings::Get(c.key), c.from) << "asking changes nothing";
    }
    // These three decide whether speech is heard at all. Effects and ambience at 0 leave it
    // audible, so they do not count as silencing.
    for (const char* key : {"MasterVolume", "VoiceVolume", "SpeechOn"}) EXPECT_TRUE(PlayerSettings::Silences(key, 0)) << key;
    for (const char* key : {"EffectsVolume", "AmbienceVolume", "CaptionsOn"}) EXPECT_FALSE(PlayerSettings::Silences(key, 0)) << key;
}

// A platform that names its keys as a window's does: letters, Tab, Escape; past 1000 it has none.
class NamingPlatform : public engine::HeadlessPlatform {
public:
    void Bind(engine::BindingKind kind, engine::BoundAction action, int code) override {
        // Negative codes are stored too; Binding reads them as no binding and falls back to the
        // default.
        bound[{kind, action}] = code;
    }
    int Binding(engine::BindingKind kind, engine::BoundAction action) const override {
        auto it = bound.find({kind, action});
        if (it != bound.end() && it->second >= 0) return it->second;
        // The action's number picks its default: action 0 has key J and button 2, action 1 has K
        // and button 3. The string has six letters, so a further action needs a letter here, or
        // the index runs past them.
        return kind == engine::BindingKind::Key ? "JKRUVW"[static_cast<int>(action)] : static_cast<int>(action) + 2;
    }
    std::string BindingName(engine::BindingKind kind, int code) const override {
        // An empty name is how the platform says that a code stands for no key or button, which
        // Load relies on to reset a binding.
        if (code < 0 || code > 1000) return {};
        if (kind == engine::BindingKind::Button) return code == 1 ? "B" : "button " + std::to_string(code);
        if (code == '\t') return "Tab";
        if (code == 27) return "Escape";
        return std::string(1, static_cast<char>(code));
    }
    // Keyed by kind as well as action, so an action's key and its button are held apart.
    std::map<std::pair<engine::BindingKind, engine::BoundAction>, int> bound;
};

TEST_F(PlayerSettingsTest, AKeyAnotherActionOrTheFocusHasIsRefusedAndOneWithNoNameIsReset) {
    world.GetServices().platform = std::make_unique<NamingPlatform>();
    struct Case {
        const char* key;
        int code;
        const char* refused;
    };
    const Case cases[] = {
        {"KeyCut", 'K', "K is the Block key already"},
        {"KeyBlock", 'R', "R is the Recentre key already"},
        {"KeyRecentre", '\t', "Tab moves between buttons and presses them"},
        {"KeyCut", 27, "Escape goes back"},
        {"ButtonCut", 1, "B goes back"},
        {"KeyCut", 'Q', ""},
        {"KeyCut", 'J', ""},
        {"ButtonCut", 3, "button 3 is the Block button already"},
        {"KeyTurnLeft", '\t', "Tab moves between buttons and presses them"},
    };
    // KeyCut may take J because that is its own key already, and Q because nothing has it. Button
    // 3 is refused since Block's default is 1 + 2.
    for (const Case& c : cases) EXPECT_EQ(PlayerSettings::BindingRefused(c.key, c.code), c.refused) << c.key << " " << c.code;

    // Above 1000, so NamingPlatform gives it no name. The store is written directly because Load
    // is the step under test.
    engine::Prefs::SetInt("KeyCut", 1114112);
    engine::Prefs::SetInt("KeyBlock", 'Q');
    PlayerSettings::Load();
    EXPECT_TRUE(log.Contains("\"KeyCut\" is 1114112, which names no key; it is back to its default"));
    EXPECT_EQ(PlayerSettings::Label("KeyCut"), "Cut key: J");
    EXPECT_EQ(PlayerSettings::Label("KeyBlock"), "Block key: Q") << "one it can name stays";
}

// The arrows and the d-pad move the focus in menus only: the head's turns and duck may have them.
TEST_F(PlayerSettingsTest, TheArrowsAndTheDpadAreTheHeadsToTakeButNoOtherActions) {
    auto platform = std::make_unique<engine::HeadlessPlatform>();
    // Called before the move, while the pointer is still held as a HeadlessPlatform.
    platform->UseDesktop();
    world.GetServices().platform = std::move(platform);
    using engine::DesktopInput;
    struct Case {
        const char* key;
        int code;
        const char* refused;
    };
    const Case cases[] = {
        {"KeyTurnLeft", DesktopInput::kUp, ""},
        {"KeyDuck", DesktopInput::kLeft, "Left is the Turn left key already"},
        {"KeyCut", DesktopInput::kDown, "Down moves between buttons and presses them"},
        {"KeyTurnRight", DesktopInput::kReturn, "Return moves between buttons and presses them"},
        {"ButtonDuck", DesktopInput::kButtonDpadUp, ""},
        {"ButtonCut", DesktopInput::kButtonDpadDown, "D-pad down moves between buttons and presses them"},
    };
    // Left is refused for KeyDuck because Turn left has it, not because it moves the focus. Return
    // is refused even for a head turn, so the exception covers the arrows and the d-pad only.
    for (const Case& c : cases) EXPECT_EQ(PlayerSettings::BindingRefused(c.key, c.code), c.refused) << c.key << " " << c.code;
}

}  // namespace


namespace {

class SettingsScreenTest : public GameFixture {
protected:
    SettingsScreenTest() {
        // Made in the constructor, so the manager is there before a test body opens the settings
        // screen.
        MakeObject("Menus", [](engine::GameObject& o) { Add<velkaro::MenuManager>(o); });
    }
};

TEST_F(SettingsScreenTest, EverySettingHasAButtonThatSaysItsValueAndStepsItWhenPressed) {
    velkaro::SettingsUI::Open();
    Step();
    // Goes through the full list of settings, so a new one without a button named "Step" plus its
    // key fails here.
    for (const auto& s : PlayerSettings::All()) {
        engine::Button* button = FindButton("SettingsUI", "Step" + std::string(s.key));
        ASSERT_NE(button, nullptr) << s.key;
        EXPECT_TRUE(button->Usable()) << s.key;
        EXPECT_EQ(button->Object().GetComponentInChildren<engine::Text>()->text, PlayerSettings::Label(s.key));
    }
    // From the default 100 the press wraps to 10, and the new value must show in three places: the
    // label, the store and the Cues group at 0.1.
    ASSERT_TRUE(PressInFrame("SettingsUI", "StepEffectsVolume"));
    engine::Button* effects = FindButton("SettingsUI", "StepEffectsVolume");
    EXPECT_EQ(effects->Object().GetComponentInChildren<engine::Text>()->text, "Effects volume: 10%");
    EXPECT_EQ(engine::Prefs::GetInt("EffectsVolume", -1), 10);
    EXPECT_FLOAT_EQ(world.GetServices().audio->GroupVolume("Cues"), 0.1f);
}

// Silence is asked about, and only a second press at the same value takes it; moving on keeps the
// value as it was.
TEST_F(SettingsScreenTest, AVolumeToNothingOrSpeechOffIsAskedAboutFirst) {
    velkaro::SettingsUI::Open();
    Step();
    for (const char* key : {"MasterVolume", "VoiceVolume", "SpeechOn"}) {
        SCOPED_TRACE(key);
        const velkaro::PlayerSetting& s = *PlayerSettings::Find(key);
        // One step above zero, 10 for a volume or 1 for the switch, so that a single move down
        // would silence.
        PlayerSettings::Set(key, s.step);
        engine::Button* button = FindButton("SettingsUI", "Step" + std::string(key));
        auto* setting = button->Object().GetComponent<velkaro::SettingButton>();
        // Focus is set by hand because the question lasts only while the button has it.
        button->focused = true;
        setting->Adjust(-1);
        EXPECT_EQ(PlayerSettings::Get(key), s.step) << "asked, not yet taken";
        // The question must be audible even with the volume at 10%, so speech is raised to full
        // while it is asked.
        EXPECT_EQ(world.GetServices().speech->Volume(), 1.0f) << "asked at full volume";
        setting->Adjust(-1);
        EXPECT_EQ(PlayerSettings::Get(key), 0);

        // Starts again from an audible value, this time leaving the button between the two
        // presses.
        PlayerSettings::Set(key, s.step);
        setting->Adjust(-1);
        button->focused = false;
        // A frame has to run with the focus gone before the next press, so that the button can
        // drop its question.
        Step();
        setting->Adjust(-1);
        EXPECT_EQ(PlayerSettings::Get(key), s.step) << "moving on forgot the question";
        // Back to the default, so that the next key's round starts with speech at full volume.
        PlayerSettings::Set(key, s.defaultValue);
    }
}

}  // namespace

namespace {

// The head is tracked by whichever device the setting names, by its row on the connection panel.
TEST(HeadTrackingSetting, TheSavedChoiceIsTheDeviceTheHeadFollowsAndAPressGoesOnToTheNext) {
    engine::World world;
    world.GetServices().store = std::make_unique<engine::MemoryStore>();
    auto switchable = std::make_unique<engine::SwitchableWearable>();
    auto first = std::make_unique<engine::VirtualHeadWearable>(), second = std::make_unique<engine::VirtualHeadWearable>();
    // Kept to turn and compare the devices after the switchable wearable takes ownership of them.
    engine::VirtualHeadWearable *mouse = first.get(), *other = second.get();
    switchable->Add(std::move(first));
    switchable->Add(std::move(second));
    auto* wearable = switchable.get();
    world.GetServices().wearable = std::move(switchable);
    // Turned opposite ways so their rotations differ; otherwise the comparisons below could not
    // tell which device is followed.
    mouse->Turn(100, 0);
    other->Turn(-100, 0);

    PlayerSettings::Load();
    EXPECT_FALSE(wearable->Chosen()) << "nothing saved: the panel asks";
    EXPECT_EQ(PlayerSettings::Label("HeadTracking"), "Head tracking: asked");

    // The saved number is one more than the device's index, leaving 0 for no choice: 2 picks index
    // 1, the second device.
    engine::Prefs::SetInt("HeadTracking", 2);
    PlayerSettings::Load();
    // The chosen device's pose is read through LastFrame, so a frame is begun first.
    wearable->BeginFrame();
    EXPECT_EQ(wearable->Chosen(), 1u);
    EXPECT_EQ(wearable->LastFrame().rotationSixDof.value, other->LastFrame().rotationSixDof.value);
    EXPECT_NE(wearable->LastFrame().rotationSixDof.value, mouse->LastFrame().rotationSixDof.value);

    // With two devices, 2 is the last, so the step wraps to 1 and skips 0.
    EXPECT_EQ(PlayerSettings::Step("HeadTracking"), 1) << "round the devices there are, not back to asking";
    EXPECT_EQ(wearable->Chosen(), 0u);
    EXPECT_EQ(PlayerSettings::Label("HeadTracking"), "Head tracking: virtual head (mouse)");
    EXPECT_EQ(engine::Prefs::GetInt("HeadTracking"), 1);

    wearable->Choose(1);  // on the connection panel
    // The store still says 1, index 0, while the panel chose index 1. Applying the saved tracking
    // choice on this change would switch the device back.
    PlayerSettings::Set("MasterVolume", 50);
    EXPECT_EQ(wearable->Chosen(), 1u) << "another setting's change leaves the device the player chose";
}

}  // namespace

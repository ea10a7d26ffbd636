// The screens from the splash to the choice of game: their timing, their scene and mode changes,
// what stored progress shows on the mode-select screen, and the links they open.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/MainMode.h"
#include "core/ModeManager.h"
#include "engine/store/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"
#include "engine/wearable/ConnectionPanel.h"
#include "menus/MenuManager.h"
#include "screens/ModeSelectUI.h"
#include "screens/SettingsUI.h"
#include "screens/SplashUI.h"
#include "screens/StartUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Prefs;

// Scenes stand-ins: "Splash" brings the game manager and a menu manager that outlives scene loads,
// the other two are empty, so the screens alone decide what happens.
class EntryScreensTest : public GameFixture {
protected:
    // The builder runs for each scene load by name. The one check on GameManager covers both
    // objects: the first "Splash" makes the menu manager and then the game manager, and a return
    // to "Splash" while a game manager lives adds neither. Without the check, the test that closes
    // mode select would end up with two of each.
    EntryScreensTest() {
        world.Scenes().SetBuilder([this](const std::string& name, engine::World& w) {
            // Any name outside these three is declined with false, so a test that needs another
            // scene has to add it here.
            if (name != "Splash" && name != "ModeSelect" && name != "MainScene") return false;
            if (name == "Splash" && !GameManager::Instance) {
                GameObject* menus = MakeObject("Menus", [](GameObject& o) { Add<MenuManager>(o); });
                w.MarkSurvivesSceneLoad(menus);
                MakeObject("GameManager", [](GameObject& o) { Add<GameManager>(o); });
            }
            return true;
        });
    }

    // The game as it starts: in "Splash", one frame run, the splash screen up.
    void Boot() {
        // A failed ASSERT_ macro leaves only this helper, not the test that called it, and works
        // only in a function that returns void.
        ASSERT_TRUE(world.Scenes().LoadNow("Splash"));
        Step();
        ASSERT_TRUE(SplashUI::IsOpen());
    }

    // A null screen gives null rather than a crash; the path is slash-separated, as in
    // "Buttons/RoninButton/Lock".
    GameObject* ScreenChild(engine::Component* screen, std::string_view path) {
        return screen ? screen->Object().FindChild(path) : nullptr;
    }

    // Counts starts of loads over the whole trace kept so far, so a test compares the number
    // before and after an action instead of expecting a fixed value.
    int SceneLoadsStarted() const {
        int n = 0;
        for (auto& r : TraceRecords("scene"))
            if (r.Text("op") == "load") ++n;
        return n;
    }

    // Steps until the scene has loaded (the load completes at the end of the frame that asked).
    void StepUntilLoaded(std::string_view scene) {
        // The scene is checked before each step, so no frame runs if it is already active. After
        // five frames without it, the assertion below fails instead of the loop running on.
        for (int i = 0; i < 5 && engine::SceneManager::ActiveScene().name != scene; ++i) Step();
        ASSERT_EQ(engine::SceneManager::ActiveScene().name, scene);
    }
};

// Follows the hand-over by elapsed time: 3 s of hold, about 1 s of fading, 1 s of black, so the
// start screen is due near 5 s. Each run stops just short of a change or just past it; a change to
// one of these durations moves every check after it.
TEST_F(EntryScreensTest, SplashHoldsThreeSecondsFadesAndHandsOverToTheStartScreen) {
    Boot();
    SplashUI* splash = SplashUI::Instance.Get();
    // These pointers are reached through the splash screen and are read only while it is up. After
    // the hand-over the test goes through the Instance handles instead.
    engine::CanvasGroup* fader = splash->faderObj.Get();
    GameObject* preview = splash->startUIObj.Get();
    ASSERT_TRUE(fader && preview);

    RunFor(2.95);
    EXPECT_EQ(fader->alpha, 0) << "the overlay holds for 3 s";
    EXPECT_FALSE(preview->ActiveSelf());

    // Now at 2.95 + 1.1 = 4.05 s, just past the end of the fade: the overlay is opaque and the
    // preview has been switched on.
    RunFor(1.1);  // about 1 s of fading in, one frame length at a time
    EXPECT_EQ(fader->alpha, 1);
    EXPECT_TRUE(preview->ActiveSelf());

    // 4.05 + 0.85 = 4.9 s, still short of the 5 s at which the black ends.
    RunFor(0.85);  // the screen holds black for 1 s
    EXPECT_FALSE(StartUI::IsOpen());

    // 5.4 s in all, which lands part-way through the start screen's own fade; the alpha must
    // therefore lie strictly between 0 and 1. The event list below also fixes the order: the start
    // screen opens before the splash closes.
    RunFor(0.5);  // the start screen has opened, fading in, and the splash has gone
    ASSERT_TRUE(StartUI::IsOpen());
    EXPECT_FALSE(SplashUI::Instance);
    engine::CanvasGroup* fade = StartUI::Instance->Object().GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(fade);
    EXPECT_GT(fade->alpha, 0);
    EXPECT_LT(fade->alpha, 1);
    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"open SplashUI", "open StartUI", "close SplashUI"}));

    RunFor(1.0);
    EXPECT_EQ(fade->alpha, 1);
}

// Enter does the same; the headless skip test presses it.
TEST_F(EntryScreensTest, SpaceSkipsTheSplashToTheStartScreenOnce) {
    // Half a second is well inside the 3 s hold. Clearing the records drops "open SplashUI", so
    // the list at the end holds only what the key caused. The 5 s run then passes the moment when
    // an unskipped splash would have handed over; a sequence left running would show up as a
    // second "open StartUI".
    Boot();
    RunFor(0.5);
    ClearRecords();
    StepWithKey(engine::KeyCode::Space);
    Step();
    ASSERT_TRUE(StartUI::IsOpen());
    EXPECT_FALSE(SplashUI::Instance);
    RunFor(5);
    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"open StartUI", "close SplashUI"})) << "the fade's end opens nothing";
}

TEST_F(EntryScreensTest, PlayAnswersWhileTheStartScreenFadesIn) {
    Boot();
    // Just past the 5 s hand-over, so the fade has barely begun. The alpha check below guards that
    // premise: on a fully shown screen the test would prove nothing about clicks during the fade.
    RunFor(5.1);
    ASSERT_TRUE(StartUI::IsOpen());
    ASSERT_LT(StartUI::Instance->Object().GetComponent<engine::CanvasGroup>()->alpha, 0.5f);
    // A click on Play lands on Play, not on what covers the screen while it fades.
    GameObject& play = *StartUI::Instance->playButtonGO;
    engine::Vector2 at = engine::ScreenLayout::RectOf(play).Centre();
    EXPECT_EQ(engine::PointerDispatcher::ButtonAt(world, at), play.GetComponent<engine::Button>());
}

TEST_F(EntryScreensTest, SplashIgnoresTheBackKeySoTheStartScreenStillComes) {
    Boot();
    StepWithKey(KeyCode::Escape);
    // 6.5 s leaves a good margin over the 5 s or so the splash needs, so the start screen has to
    // arrive by the usual timing. The same key quits the app once the start screen is up.
    RunFor(6.5);
    EXPECT_TRUE(StartUI::IsOpen());
}

TEST_F(EntryScreensTest, PlayLoadsTheModeSelectSceneThenItsModeOnce) {
    Boot();
    // Opened directly, without waiting for the splash to finish its timing.
    StartUI::Open();
    // The checks passed in run while the start screen still exists. They need the button hidden
    // and the loading text shown before the load ends.
    ASSERT_TRUE(PressInFrame("StartUI", "OnPlay_Pressed", [] {
        EXPECT_FALSE(StartUI::Instance->playButtonGO->ActiveSelf());
        EXPECT_TRUE(StartUI::Instance->loadingTextGO->ActiveSelf());
    }));
    StepUntilLoaded("ModeSelect");
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
    EXPECT_EQ(LoggedCount("Loading mode"), 1);
    // The mode has already changed when the scene is loaded, but the old screen goes a frame
    // later, hence the extra step before looking at Instance.
    Step();
    EXPECT_FALSE(StartUI::Instance);

    // The callback went with its first run: a later load neither logs nor switches the mode again.
    ASSERT_TRUE(LoadScene("MainScene"));
    EXPECT_EQ(LoggedCount("Loading mode"), 1);
    // Loading a scene does not choose a mode by itself: "MainScene" is active here, yet the mode
    // stays where the Play callback put it.
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::ModeSelect);
}

TEST_F(EntryScreensTest, BackOnTheStartScreenQuitsTheApp) {
    Boot();
    StartUI::Open();
    StepWithKey(KeyCode::Escape);
    // The headless platform just records the request, so the test runs on and can see that the
    // screen was not closed by the key.
    EXPECT_TRUE(Platform().QuitRequested());
    EXPECT_TRUE(StartUI::IsOpen());
}

// One row holds what is stored before the game boots, then what the mode-select screen must show.
// The lock has no field of its own: it must be visible exactly when the Ronin button is not
// usable.
struct StoredProgressCase {
    const char* name;
    int roninUnlocked;  // stored "RoninUnlocked"; -1 leaves it absent
    bool debugMode;
    int highestLevel;  // stored "HighestLevelReached"; -1 leaves it absent
    int hiScore;       // stored "Player_HiScore"; -1 leaves it absent
    bool roninUsable, playedShown, highScoreShown;
};

// The fixture already derives from the googletest base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ModeSelectProgressTest : public EntryScreensTest, public ::testing::WithParamInterface<StoredProgressCase> {};

TEST_P(ModeSelectProgressTest, ShowsWhatStoredProgressSays) {
    const auto& c = GetParam();
    // Stored values go in before Boot because the game manager takes them up as it starts. The
    // debug flag has to wait for Boot, which creates the manager, but must be set before the
    // screen opens and dresses its button.
    if (c.roninUnlocked >= 0) Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, c.roninUnlocked);
    if (c.highestLevel >= 0) Prefs::SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, c.highestLevel);
    if (c.hiScore >= 0) Prefs::SetInt(GameConstants::PPKEY_HISCORE, c.hiScore);
    Boot();
    GameManager::Instance->debugModeEnabled = c.debugMode;
    ModeSelectUI::Open();
    Step();  // the state handler dresses the button on its first frame

    ModeSelectUI* screen = ModeSelectUI::Instance.Get();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->roninButton->Usable(), c.roninUsable);
    EXPECT_EQ(ScreenChild(screen, "Buttons/RoninButton/Lock")->ActiveSelf(), !c.roninUsable) << "the lock icon";
    EXPECT_EQ(screen->playedGO->ActiveSelf(), c.playedShown);
    EXPECT_EQ(screen->highScoreLabel->ActiveSelf(), c.highScoreShown);
    // PressInFrame returns false when the button cannot be pressed, so its result doubles as the
    // check. This press and the one on the lock must give opposite answers in every row.
    EXPECT_EQ(PressInFrame("ModeSelectUI", "Ronin_Pressed"), c.roninUsable);
    // The lock, clicked, says how to open it.
    ClearRecords();
    EXPECT_EQ(PressInFrame("ModeSelectUI", "Say"), !c.roninUsable);
    auto said = TraceRecords("speech");
    ASSERT_EQ(said.size(), c.roninUsable ? 0u : 1u);
    if (!said.empty()) {
        EXPECT_NE(said[0].Text("text").find("Beat level 4"), std::string::npos);
    }
}

// The rows sit at the edges. A level of 1 with a score of 0 shows as little as an empty store,
// while level 2 with 150 points shows both the played mark and the high score. An unlock value of
// 2 does not unlock. Debug mode opens the Ronin button over a stored 0 but leaves the other two
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeSelectProgressTest,
    ::testing::Values(StoredProgressCase{"FreshStore", -1, false, -1, -1, false, false, false},
                      StoredProgressCase{"LevelOneNoScore", 0, false, 1, 0, false, false, false},
                      StoredProgressCase{"PlayedBefore", 0, false, 2, 150, false, true, true},
                      StoredProgressCase{"Unlocked", 1, false, 4, 900, true, true, true},
                      StoredProgressCase{"UnlockFlagOtherThanOne", 2, false, 1, -1, false, false, false},
                      StoredProgressCase{"DebugModeWithoutUnlock", 0, true, 1, -1, true, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// One row gives the handler to press and the level stored beforehand, then the results expected.
// The hidden button is named apart from the handler because the two need not match: starting a new
// game hides AdventureButton as well.
struct WayIntoPlayCase {
    const char* handler;
    int storedHighestLevel;
    bool isRoninMode;
    int startLevel;
    int storedAfterPress;
    const char* hiddenButton;
};

class ModeSelectPlayTest : public EntryScreensTest, public ::testing::WithParamInterface<WayIntoPlayCase> {};

TEST_P(ModeSelectPlayTest, LoadsTheGameplaySceneThenTheMainModeAtTheChosenLevel) {
    const auto& c = GetParam();
    Prefs::SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, c.storedHighestLevel);
    // Ronin is unlocked in every row, since its handler could not be pressed otherwise.
    Prefs::SetInt(GameConstants::PPKEY_RONIN_MODE_UNLOCKED, 1);
    Boot();
    // Starts from the opposite of the expected flag, so each way in has to write it; a handler
    // that left it alone would fail.
    GameManager::Instance->isRoninMode = !c.isRoninMode;
    ModeSelectUI::Open();
    int storedAtLoad = -1;
    // Reads the store at the moment a scene loads, not at the end of the test, so a write that
    // came too late is caught. The starting -1 is no expected level and remains if the callback
    // never runs.
    engine::SceneManager::SceneLoaded().Add(
        [&](engine::Scene, engine::LoadSceneMode) { storedAtLoad = Prefs::GetInt(GameConstants::PPKEY_HIGHEST_LEVEL); });

    ASSERT_TRUE(PressInFrame("ModeSelectUI", c.handler, [&] {
        ModeSelectUI* screen = ModeSelectUI::Instance.Get();
        EXPECT_FALSE(ScreenChild(screen, std::string("Buttons/") + c.hiddenButton)->ActiveSelf())
            << "no second tap on the same way in";
        EXPECT_TRUE(screen->loadingText->Object().ActiveSelf());
    }));
    StepUntilLoaded("MainScene");
    EXPECT_EQ(storedAtLoad, c.storedAfterPress) << "stored before the gameplay scene loads";
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Main);
    ASSERT_TRUE(MainMode::Instance);
    EXPECT_EQ(MainMode::Instance->currentLevel, c.startLevel);
    EXPECT_EQ(GameManager::Instance->isRoninMode, c.isRoninMode);
    EXPECT_EQ(LoggedCount("Loading mode"), 1);
    Step();
    EXPECT_FALSE(ModeSelectUI::Instance);
}

// Adventure resumes at the stored level, 4 or 2. A new game over a stored 3 starts at 1 and stores
// 1. Ronin starts at 4 whatever the stored 2 says, and leaves that 2 in place.
INSTANTIATE_TEST_SUITE_P(Handlers, ModeSelectPlayTest,
                         ::testing::Values(WayIntoPlayCase{"Adventure_Pressed", 4, false, 4, 4, "AdventureButton"},
                                           WayIntoPlayCase{"Adventure_Pressed", 2, false, 2, 2, "AdventureButton"},
                                           WayIntoPlayCase{"OnNewGame_Pressed", 3, false, 1, 1, "AdventureButton"},
                                           WayIntoPlayCase{"Ronin_Pressed", 2, true, 4, 2, "RoninButton"}),
                         [](const auto& p) {
                             // Gives names such as "Adventure_Pressed_From4". The level is needed
                             // because Adventure_Pressed appears twice and googletest requires
                             // unique names within a suite.
                             return std::string(p.param.handler) + "_From" +
                                    std::to_string(p.param.storedHighestLevel);
                         });

TEST_F(EntryScreensTest, NewGameAlsoResetsTheHighestLevelInMemory) {
    Prefs::SetInt(GameConstants::PPKEY_HIGHEST_LEVEL, 3);
    Boot();
    // Confirms that the manager really took up the stored 3; otherwise the 1 at the end could be
    // just its starting value.
    ASSERT_EQ(GameManager::Instance->highestLevelReached, 3);
    ModeSelectUI::Open();
    ASSERT_TRUE(PressInFrame("ModeSelectUI", "OnNewGame_Pressed"));
    EXPECT_EQ(GameManager::Instance->highestLevelReached, 1);
}

TEST_F(EntryScreensTest, CloseOnModeSelectGoesBackThroughTheSplashSceneOnce) {
    Boot();
    // Leaves "Splash" first. StepUntilLoaded returns at once when its scene is already active, so
    // without this the wait below would prove nothing.
    ASSERT_TRUE(LoadScene("ModeSelect"));
    ModeSelectUI::Open();
    ClearRecords();

    ASSERT_TRUE(PressInFrame("ModeSelectUI", "OnClose_Pressed"));
    StepUntilLoaded("Splash");
    EXPECT_EQ(ModeManager::ModeType(), ModeManager::Mode::Splash);
    EXPECT_TRUE(SplashUI::IsOpen());
    EXPECT_EQ(LoggedCount("Loading mode"), 1);
    Step();
    EXPECT_FALSE(ModeSelectUI::Instance);

    // A later load does not run the splash-loaded callback again.
    ModeSelectUI::Open();
    // Passes through another scene so that "Splash" is loaded afresh. The reopened mode-select
    // screen is the witness: on the first return it was taken away, so it must still be open now.
    ASSERT_TRUE(LoadScene("MainScene"));
    ASSERT_TRUE(LoadScene("Splash"));
    EXPECT_EQ(LoggedCount("Loading mode"), 1);
    EXPECT_TRUE(ModeSelectUI::IsOpen());
}

TEST_F(EntryScreensTest, BackOnModeSelectReturnsToTheStartScreenWithoutASceneLoad) {
    Boot();
    ModeSelectUI::Open();
    // Boot has already loaded a scene, so only the difference counts. Unlike the close button, the
    // back key swaps the screens within the current scene.
    int loadsBefore = SceneLoadsStarted();
    StepWithKey(KeyCode::Escape);
    Step();
    EXPECT_FALSE(ModeSelectUI::Instance);
    EXPECT_TRUE(StartUI::IsOpen());
    EXPECT_EQ(SceneLoadsStarted(), loadsBefore);
}

// The shipped content has no support or website address (the game has none yet): their buttons
// are not shown, and nothing opens a made-up address. With addresses, ScriptRun's link runs open them.
TEST_F(EntryScreensTest, WithoutAddressesTheSupportWebsiteTermsAndPrivacyButtonsAreNotShown) {
    Boot();
    StartUI::Open();
    Step();
    // Here false is the result wanted: there is no button to press for these handlers.
    for (const char* handler : {"OnTerms_Pressed", "OnPrivacy_Pressed"}) EXPECT_FALSE(PressInFrame("StartUI", handler)) << handler;
    SettingsUI::Open();
    Step();
    for (const char* handler : {"OnSupport_Pressed", "OpenWebsite"}) EXPECT_FALSE(PressInFrame("SettingsUI", handler)) << handler;
    EXPECT_TRUE(Platform().OpenedURLs().empty());
}

TEST_F(EntryScreensTest, ChangeDeviceForgetsTheConnectionAndShowsThePanel) {
    Boot();
    // Set to true first, so that the false checked below can only come from the press.
    GameManager::Instance->hasPreviouslyConnected = true;
    SettingsUI::Open();
    ASSERT_TRUE(PressInFrame("SettingsUI", "OnChangeDevice_Pressed"));
    EXPECT_FALSE(GameManager::Instance->hasPreviouslyConnected);
    EXPECT_TRUE(engine::ConnectionPanel::Shown());
}

TEST_F(EntryScreensTest, ChangeDeviceAndRecalibrateAnswerWithANoteShownAndSaid) {
    Boot();
    SettingsUI::Open();
    Step();
    // The note starts out blank, and each press must fill it and speak the same words exactly
    // once. Clearing the records before each press keeps the first press's speech out of the
    // second count.
    GameObject* notice = ScreenChild(SettingsUI::Instance.Get(), "Notice");
    ASSERT_TRUE(notice);
    auto* shown = notice->GetComponent<engine::Text>();
    EXPECT_TRUE(shown->text.empty());
    std::vector<std::string> notes;
    for (const char* handler : {"OnRecalibrate_Pressed", "OnChangeDevice_Pressed"}) {
        SCOPED_TRACE(handler);
        ClearRecords();
        ASSERT_TRUE(PressInFrame("SettingsUI", handler));
        EXPECT_FALSE(shown->text.empty());
        auto said = TraceRecords("speech");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].Text("text"), shown->text);
        notes.push_back(shown->text);
    }
    // The notes must differ, which shows that the second press replaced the text rather than
    // leaving the first one standing.
    EXPECT_NE(notes[0], notes[1]);
}

// Escaping works byte by byte with lowercase hex digits, so the two UTF-8 bytes C3 A9 of one
// letter become "%c3%a9". A space becomes "%20", not a plus sign, and a real plus becomes "%2b".
// The second row lists punctuation that passes through unchanged.
TEST(MyEscapeURL, PercentEncodesUtf8BytesAndReservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    // When adding rows, note that a \x escape in a C++ literal swallows every hex digit after it.
    // A letter from a to f straight after one needs the literal split in two.
    const Case cases[] = {
        {"", ""},
        {"plain-text_1.2~*()", "plain-text_1.2~*()"},
        {"a b", "a%20b"},
        {"line\nnext\r\t", "line%0anext%0d%09"},
        {"a&b?c=d", "a%26b%3fc%3dd"},
        {"100%", "100%25"},
        {"1+1", "1%2b1"},
        {"@;:<>\"'/\\!#$,", "%40%3b%3a%3c%3e%22%27%2f%5c%21%23%24%2c"},
        {"{}|^[]`", "%7b%7d%7c%5e%5b%5d%60"},
        {"\x7f", "%7f"},
        {"caf\xc3\xa9 \xe6\x97\xa5", "caf%c3%a9%20%e6%97%a5"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsUI::MyEscapeURL(c.in), c.out) << "for \"" << c.in << "\"";
}

TEST_F(EntryScreensTest, TheShippedSettingsNameNoMadeUpAddressAndTheLayers) {
    const GameSettings& s = GameSettings::Current();
    EXPECT_EQ(s.supportEmail, "");
    EXPECT_EQ(s.websiteBaseURL, "");
    // Must be fatal, because calling front() on an empty vector is undefined.
    ASSERT_FALSE(s.layerNames.empty());
    EXPECT_EQ(s.layerNames.front(), "Default");
    EXPECT_NE(std::find(s.layerNames.begin(), s.layerNames.end(), "Enemy"), s.layerNames.end());
}

TEST(GameSettingsFile, ABadFileIsAnErrorNamingTheFileAndKey) {
    struct Case {
        std::string text;
        const char* mentions;
    };
    // Valid settings for two keys, without braces, so that a row can add an address and one faulty
    // part around them. Each such row then has a single thing to complain about.
    const std::string good = R"("websiteBaseURL": "https://w.example", "layerNames": ["Default", "Enemy"])";
    // Errors inside lists carry the index: a repeated layer is reported at its second place,
    // "layerNames[1]", and a health of 0 at "difficulties[0].health", just below the allowed 1 to
    // 6. Rows that quote only the key leave the rest of the message free to change.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"websiteBaseURL": "https://w.example", "layerNames": ["Default"]})", "\"supportEmail\": missing"},
        {R"({"supportEmail": 3, "websiteBaseURL": "https://w.example", "layerNames": ["Default"]})",
         "\"supportEmail\": expected text"},
        {R"({"supportEmail": "nobody", "websiteBaseURL": "https://w.example", "layerNames": ["Default"]})",
         "\"supportEmail\": expected an address"},
        {R"({"supportEmail": "a@b.example?cc=x", "websiteBaseURL": "https://w.example", "layerNames": ["Default"]})",
         "\"supportEmail\""},
        {R"({"supportEmail": "a@b.example", "websiteBaseURL": "ftp://w.example", "layerNames": ["Default"]})",
         "\"websiteBaseURL\""},
        {R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://w.example/", "layerNames": ["Default"]})",
         "\"websiteBaseURL\""},
        {R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://w.example", "layerNames": ["Enemy"]})",
         "\"layerNames[0]\": must be \"Default\""},
        {R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://w.example", "layerNames": ["Default", "Default"]})",
         "\"layerNames[1]\""},
        {R"({"supportEmail": "a@b.example", "websiteBaseURL": "https://w.example", "layerNames": "Default"})",
         "\"layerNames\": expected a list"},
        {R"({"supportEmail": "a@b.example", "colour": 1, )" + good + "}", "\"colour\": unknown key"},
        {R"({"supportEmail": "a@b.example", "difficulties": [], )" + good + "}", "\"difficulties\": expected a list"},
        {R"({"supportEmail": "a@b.example", "difficulties": [{"name": "Easy", "health": 0, "answerWindowScale": 1}], )" + good + "}",
         "\"difficulties[0].health\": expected a whole number, 1 to 6"},
        {R"({"supportEmail": "a@b.example", "difficulties": [{"name": "Easy", "health": 4, "answerWindowScale": 9}], )" + good + "}",
         "\"difficulties[0].answerWindowScale\""},
        {R"({"supportEmail": "a@b.example", "difficulties": [{"name": "Easy", "health": 4, "answerWindowScale": 1, "speed": 2}], )" + good + "}",
         "\"difficulties[0].speed\": unknown key"},
    };
    for (const auto& c : cases) {
        try {
            GameSettings::Parse(c.text, "settings.json");
            // Reached only if Parse did not throw. ADD_FAILURE records the failure and lets the
            // loop go on, so one run reports every row that was wrongly accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const GameSettingsError& e) {
            std::string what = e.what();
            // The file name must open the message, while the key or reason may stand anywhere
            // after it. The name is simply the second argument given to Parse; no such file is
            // needed.
            EXPECT_TRUE(what.starts_with("settings.json: ")) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace velkaro

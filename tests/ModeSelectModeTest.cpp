/*
 * Follows the player into the front end, where the route depends on whether a wearable has
 * connected during the run. Without a connection a blank screen waits behind the connection panel;
 * with one, the mode-select screen opens directly. The scripted wearable answers the panel, and
 * the game manager's hasPreviouslyConnected flag carries the result on to later entries. Steps are
 * timed, so the tests run to just before and just after the moment a screen or panel is due.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/ModeManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/wearable/ConnectionPanel.h"
#include "engine/headless/ScriptedWearable.h"
#include "screens/BlankLoadingUI.h"
#include "screens/ModeSelectUI.h"
#include "tests/GameFixture.h"

namespace velkaro {
namespace {

using engine::ConnectionResult;

class ModeSelectModeTest : public GameFixture {
protected:
    // Starting in the splash scene gives the tests a game manager whose flag they can set before
    // they enter the front end. EXPECT is used because gtest's ASSERT macros cannot return from a
    // constructor.
    ModeSelectModeTest() {
        EXPECT_TRUE(LoadScene("Splash"));
        Step();
    }

    // Loads the front-end scene and, once it has loaded, the front-end mode, as the start screen does.
    void EnterFrontEnd() {
        auto& loaded = world.Scenes().Loaded();
        auto token = std::make_shared<engine::EventSink<engine::Scene, engine::LoadSceneMode>::Token>();
        *token = loaded.Add([&loaded, token](engine::Scene, engine::LoadSceneMode) {
            // The handler removes itself on its first run, so later scene loads do not load the
            // mode again. Its token exists only once Add has returned, hence the shared pointer
            // that is filled in afterwards.
            loaded.Remove(*token);
            ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
        });
        // Cleared before the load, so panel and menu records belong to this entry.
        ClearRecords();
        ASSERT_TRUE(LoadScene("ModeSelect"));
    }

    engine::ScriptedWearable& Wearable() { return *engine::ScriptedWearable::Current(); }

    // Counts the panel's "show" records since the last ClearRecords; the comparison adds 1 for a
    // match and 0 otherwise.
    int PanelShowCount() const {
        int n = 0;
        for (auto& r : TraceRecords("panel")) n += r.Text("op") == "show";
        return n;
    }
};

TEST_F(ModeSelectModeTest, TheFirstEntryWaitsBehindABlankScreenForTheConnectionPanel) {
    EnterFrontEnd();
    EXPECT_TRUE(Logged("ModeSelectMode: Initialize() was called."));
    // The blank screen is due between 0.08 and 0.13 seconds after entry. The ten seconds further
    // down show that the wait has no timeout within that time.
    RunFor(0.08);
    EXPECT_TRUE(engine::ConnectionPanel::Shown()) << "the panel placed in the scene shows itself";
    EXPECT_FALSE(BlankLoadingUI::IsOpen());
    RunFor(0.05);
    EXPECT_TRUE(BlankLoadingUI::IsOpen());

    RunFor(10);
    EXPECT_TRUE(BlankLoadingUI::IsOpen());
    EXPECT_FALSE(ModeSelectUI::IsOpen());
}

TEST_F(ModeSelectModeTest, ACancelBringsThePanelBackASecondLaterUntilASuccess) {
    EnterFrontEnd();
    RunFor(0.5);
    ASSERT_EQ(PanelShowCount(), 1);

    // The panel returns about one second after a cancel: 0.95 seconds later the count is
    // unchanged, and 0.1 seconds more raises it. The first round goes from 1 to 2, the second from
    // 2 to 3.
    for (int cancel = 1; cancel <= 2; ++cancel) {
        SCOPED_TRACE(cancel);
        ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Cancelled));
        RunFor(0.95);
        EXPECT_EQ(PanelShowCount(), cancel);
        RunFor(0.1);
        EXPECT_EQ(PanelShowCount(), cancel + 1);
        EXPECT_TRUE(BlankLoadingUI::IsOpen());
        EXPECT_FALSE(ModeSelectUI::IsOpen());
    }

    ClearRecords();
    ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Success));
    // The flag is set within the panel's closing, but the change of screens comes roughly a tenth
    // of a second later, with the blank screen closed before the mode-select screen opens.
    EXPECT_TRUE(GameManager::Instance->hasPreviouslyConnected);
    RunFor(0.08);
    EXPECT_FALSE(ModeSelectUI::IsOpen());
    RunFor(0.05);
    EXPECT_TRUE(ModeSelectUI::IsOpen());
    EXPECT_FALSE(BlankLoadingUI::IsOpen());
    EXPECT_EQ(MenuEvents(), (std::vector<std::string>{"close BlankLoadingUI", "open ModeSelectUI"}));

    RunFor(3);
    EXPECT_EQ(PanelShowCount(), 0) << "a success ends the connection step";
}

TEST_F(ModeSelectModeTest, ACancelAfterAnEarlierConnectionStillLetsThePlayerOn) {
    EnterFrontEnd();
    RunFor(0.5);
    ASSERT_TRUE(BlankLoadingUI::IsOpen());
    // Set while the blank screen is already waiting, so the entry itself took the route without a
    // connection and only the answer to the panel sees the flag.
    GameManager::Instance->hasPreviouslyConnected = true;  // a device connected earlier in the run

    ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Cancelled));
    RunFor(0.15);
    EXPECT_TRUE(ModeSelectUI::IsOpen());
    EXPECT_FALSE(BlankLoadingUI::IsOpen());
    RunFor(1);
    EXPECT_EQ(PanelShowCount(), 2) << "the cancel still brings the panel back";
}

TEST_F(ModeSelectModeTest, ALaterEntryOpensTheModeSelectScreenWithoutTheConnectionStep) {
    // Set before the entry, so the blank screen is not opened at all; the single menu event at the
    // end confirms it.
    GameManager::Instance->hasPreviouslyConnected = true;
    EnterFrontEnd();
    RunFor(0.08);
    EXPECT_FALSE(ModeSelectUI::IsOpen());
    RunFor(0.05);
    EXPECT_TRUE(ModeSelectUI::IsOpen());

    // The scene's panel still shows itself, but a cancel no longer brings it back.
    ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Cancelled));
    // Twice the one-second delay after which a cancel would bring the panel back.
    RunFor(2);
    EXPECT_EQ(PanelShowCount(), 1);
    EXPECT_EQ(MenuEvents(), std::vector<std::string>{"open ModeSelectUI"});
}

TEST_F(ModeSelectModeTest, ADeviceConnectedBeforehandLeavesTheModeSelectScreenOnTop) {
    // Connected before the scene loads, so no panel answer is needed: the entry itself sets the
    // flag and moves on.
    Wearable().Connect();
    EnterFrontEnd();
    RunFor(0.5);
    EXPECT_TRUE(ModeSelectUI::IsOpen());
    EXPECT_FALSE(BlankLoadingUI::IsOpen()) << "the blank screen must not cover the mode-select screen";
    EXPECT_TRUE(GameManager::Instance->hasPreviouslyConnected);
}

// The second load returns early because the mode is already running. Had it registered for the
// panel again, one cancel would bring up two panels and the count would be 3 instead of 2.
TEST_F(ModeSelectModeTest, LoadingTheFrontEndAgainDoesNotRestartTheConnectionStep) {
    EnterFrontEnd();
    RunFor(0.5);
    ModeManager::LoadMode(ModeManager::Mode::ModeSelect, 0);
    EXPECT_TRUE(Logged("Returning from load mode"));
    EXPECT_EQ(LoggedCount("ModeSelectMode: Initialize() was called."), 1);

    ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Cancelled));
    RunFor(1.1);
    EXPECT_EQ(PanelShowCount(), 2) << "one registration, one panel brought back";
}

TEST_F(ModeSelectModeTest, LeavingTheFrontEndEndsItsWaitForThePanel) {
    EnterFrontEnd();
    RunFor(0.5);
    ModeManager::LoadMode(ModeManager::Mode::Main, 0);
    // The replaced mode is gone after this frame, before the panel is answered. The panel can
    // still be closed, but nothing is left to bring it back.
    Step();
    ASSERT_TRUE(Wearable().ClosePanel(ConnectionResult::Cancelled));
    RunFor(2);
    EXPECT_EQ(PanelShowCount(), 1);
    EXPECT_FALSE(ModeSelectUI::IsOpen());
}

}  // namespace
}  // namespace velkaro

/*
 * Brings a test into the gameplay scene with the rules screen open, and gives it a sword swing and
 * a lookup of the game manager's audio events.
 */
#include "tests/MainSceneFixture.h"

#include "core/GameSettings.h"
#include "engine/headless/HeadlessPlatform.h"
#include "screens/RulesUI.h"

namespace velkaro::test {

MainSceneFixture::MainSceneFixture() { GameSettings::Current().ApplyLayerNames(); }

void MainSceneFixture::Enter(bool connected, const std::function<void()>& beforeMode) {
    if (connected) Wearable().Connect();
    ASSERT_TRUE(LoadScene("MainScene"));
    ASSERT_FALSE(MainMode::Instance) << "made on the game manager's first frame, not yet";
    // The scene is loaded but the mode is not made yet, so settings changed here are in place when
    // it is.
    if (beforeMode) beforeMode();
    Step(2);
    ASSERT_TRUE(MainMode::Instance);
    ASSERT_TRUE(RulesUI::IsOpen());
}

void MainSceneFixture::Swing() {
    Platform().SetAccelerationForFrame({3, -1, 0});
    Step();
}

bool MainSceneFixture::Ambient(const std::string& clip, const std::string& op) const {
    for (auto& line : AudioEvents())
        if (line == op + " " + clip + " GameManager") return true;
    return false;
}

}  // namespace velkaro::test

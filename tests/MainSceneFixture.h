#pragma once

#include <functional>
#include <string>

#include "combat/EnemySpawner.h"
#include "core/GameManager.h"
#include "core/MainMode.h"
#include "engine/headless/ScriptedWearable.h"
#include "tests/GameFixture.h"

namespace velkaro::test {

// The real gameplay scene, entered as the game starts in it: the main mode is made on the game
// manager's first frame and opens the rules screen on its own.
class MainSceneFixture : public GameFixture {
protected:
    MainSceneFixture();

    engine::ScriptedWearable& Wearable() { return *engine::ScriptedWearable::Current(); }
    MainMode& Mode() { return *MainMode::Instance; }
    GameManager& Game() { return *GameManager::Instance; }
    EnemySpawner& Spawner() { return *EnemySpawner::Instance; }

    // Up to the main mode's first frame, the rules screen open. `beforeMode` runs once the scene is
    // built, before the main mode is made.
    void Enter(bool connected = true, const std::function<void()>& beforeMode = {});
    // One frame with a cut of the phone in it.
    void Swing();
    // Whether the game manager's controller was told `op` for the clip since the last ClearRecords.
    bool Ambient(const std::string& clip, const std::string& op = "play") const;
};

}  // namespace velkaro::test

using velkaro::test::MainSceneFixture;

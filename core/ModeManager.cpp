/*
 * Switches modes and drives the current one. LoadMode forwards to the live manager, whose Load
 * builds the new mode, removes the old one, records the new one and initialises it at once or
 * after a delay. Update then runs the mode's GameplayUpdate while not paused. m_modeType and
 * m_curMode are set together in Load, but the type stays when the mode's object is destroyed, and
 * that is how Update notices a lost main mode.
 */
#include "core/ModeManager.h"

#include <string>

#include "core/GameMode.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/SingleInstance.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace velkaro {

using engine::Log;

std::string_view ModeManager::ModeName(Mode mode) {
    switch (mode) {
        case Mode::None: return "None";
        case Mode::Splash: return "Splash";
        case Mode::ModeSelect: return "ModeSelect";
        case Mode::Main: return "Main";
    }
    return "None";
}

ModeManager::Mode ModeManager::ModeType() { return Instance ? Instance->m_modeType : Mode::None; }

engine::Handle<GameMode> ModeManager::CurrentMode() { return Instance ? Instance->m_curMode : engine::Handle<GameMode>(); }

void ModeManager::Awake() {
    // A second manager is not kept across scene loads, and Update returns early on the same flag,
    // so only the claimed instance drives the mode.
    duplicate_ = !engine::ClaimSingleInstance(Instance, *this);
    if (duplicate_) return;
    GetWorld().MarkSurvivesSceneLoad(&Object());
}

void ModeManager::LoadMode(Mode newModeType, float delay) {
    if (ModeManager* manager = Instance.Get()) manager->Load(newModeType, delay);
}

void ModeManager::Load(Mode newModeType, float delay) {
    // 1. The running mode goes on; it is not restarted.
    if (m_curMode && newModeType == m_modeType) {
        Log::Info("Returning from load mode");
        return;
    }
    // 2-3. The new mode is made before the old one goes.
    engine::Handle<GameMode> newMode = RetrieveModeFromType(newModeType);
    // Nothing has been unloaded yet, so a failed load leaves the old mode running and the recorded
    // type unchanged.
    if (!newMode) {
        Log::Error("No such mode exists: " + std::string(ModeName(newModeType)));
        return;
    }
    // 4-5.
    UnloadMode();
    // UnloadMode leaves the type as it was, so it can be compared here: a main mode reloaded after
    // vanishing has the same type and emits no trace.
    Mode previous = m_modeType;
    m_modeType = newModeType;
    m_curMode = newMode;
    if (previous != m_modeType) engine::Trace::Emit("mode", {{"mode", ModeName(m_modeType)}});
    // 6.
    if (delay > 0)
        DelayedInitialize(delay);
    else
        newMode->Initialize();
}

// Mode::Main becomes the path "Modes/MainMode". Each failure gives an empty handle, which Load
// reports.
engine::Handle<GameMode> ModeManager::RetrieveModeFromType(Mode newModeType) {
    if (newModeType == Mode::None) return {};
    std::string path = "Modes/" + std::string(ModeName(newModeType)) + "Mode";
    const engine::Template* modeTemplate = engine::Resources::Load(path);
    if (!modeTemplate) return {};
    engine::GameObject* object = engine::Resources::Instantiate(*modeTemplate);
    if (!object) return {};
    GameMode* mode = object->GetComponent<GameMode>();
    if (!mode || object->PendingDestroy()) {
        // Not a mode (or one that removed itself as a duplicate): it must not linger in the scene.
        GetWorld().Destroy(object);
        return {};
    }
    return mode;
}

// Remove comes before Destroy so that the mode can still use its object while it shuts down. The
// handle is empty when that object has already gone, and then there is nothing to do.
void ModeManager::UnloadMode() {
    if (m_modeType == Mode::None || !m_curMode) return;
    GameMode* mode = m_curMode.Get();
    mode->Remove();
    GetWorld().Destroy(&mode->Object());
}

void ModeManager::DelayedInitialize(float delay) { StartRoutine(WaitAndInit(delay)); }

engine::Routine ModeManager::WaitAndInit(float delay) {
    co_await engine::Seconds(delay);
    // Whichever mode is current by then.
    if (GameMode* mode = m_curMode.Get()) mode->Initialize();
}

void ModeManager::Update() {
    if (duplicate_) return;
    // A main mode that vanished (its scene went, or something destroyed it) comes back.
    if (m_modeType == Mode::Main && !m_curMode) Load(Mode::Main, 0);
    // Pausing holds back this call alone; the reload above happens even while paused.
    if (!m_paused && m_curMode) m_curMode->GameplayUpdate();
}

void ModeManager::PauseToggle() {
    ModeManager* manager = Instance.Get();
    if (!manager) return;
    // The flag flips even without a current mode, so it also holds back GameplayUpdate of a mode
    // loaded later.
    manager->m_paused = !manager->m_paused;
    if (GameMode* mode = manager->m_curMode.Get()) mode->Pause(manager->m_paused);
}

}  // namespace velkaro

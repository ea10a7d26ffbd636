#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace velkaro {

class GameMode;

// Holds the game's current mode and switches modes: each is made from its template at
// "Modes/<Name>Mode" into the active scene. Lives on the game manager's object for the whole run.
class ModeManager : public engine::Component {
public:
    enum class Mode : std::int32_t { None = 0, Splash = 1, ModeSelect = 2, Main = 3 };

    // The live mode manager.
    static inline engine::Handle<ModeManager> Instance;

    static Mode ModeType();
    static engine::Handle<GameMode> CurrentMode();
    // The current mode as a T; none without a current mode. A mode of another class throws
    // std::bad_cast, as asking for the wrong mode is a programming error.
    template <class T>
    static engine::Handle<T> GetCurrentMode() {
        GameMode* mode = CurrentMode().Get();
        if (!mode) return {};
        return engine::Handle<T>(&dynamic_cast<T&>(*mode));
    }

    // Switches to a mode; with a delay above 0 the new mode is initialised that much later.
    static void LoadMode(Mode newModeType, float delay);
    static void PauseToggle();

    void DelayedInitialize(float delay);
    engine::Routine WaitAndInit(float delay);
    void UnloadMode();
    // The new mode made from its template, or none.
    engine::Handle<GameMode> RetrieveModeFromType(Mode newModeType);

    // "None", "Splash", "ModeSelect" or "Main".
    static std::string_view ModeName(Mode mode);

    void Awake() override;
    void Update() override;

    Mode m_modeType = Mode::None;
    engine::Handle<GameMode> m_curMode;
    bool m_paused = false;

private:
    void Load(Mode newModeType, float delay);
    bool duplicate_ = false;
};

}  // namespace velkaro

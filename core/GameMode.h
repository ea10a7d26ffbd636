#pragma once

#include "core/ModeManager.h"
#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"

namespace velkaro {

// The base of every mode. A mode is an object made from its own template by the mode manager,
// which owns it and removes it on the next mode change.
class GameMode : public engine::Component {
public:
    ModeManager::Mode ModeType() const { return m_modeType; }

    virtual void Initialize() {}
    // Destroys the mode's own object.
    virtual void Remove();
    virtual void GameplayUpdate() {}
    virtual void Pause(bool /*paused*/) {}

    static void Describe(engine::Fields<GameMode>& f);

    // Set on the mode's template.
    ModeManager::Mode m_modeType = ModeManager::Mode::None;
};

}  // namespace velkaro

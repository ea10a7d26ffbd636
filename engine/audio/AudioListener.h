#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Where 3D sound is heard from: the object's position and facing, handed to the world's audio
// device at every frame's sync. The listener enabled last is the one heard through.
class AudioListener : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"

namespace velkaro {

// The sword: each time its object is switched on (after the first) it casts one ray of its
// length along its forward axis, cuts or glances off the enemy it reaches, and switches off again.
class PlayerWeapon : public engine::Component {
public:
    // The layers the sword's ray can hit, by name; the "Enemy" layer among them.
    std::vector<std::string> layerMask;
    float katanaLength = 5.0f;

    void OnEnable() override;
    // The hit test.
    void DoesSwingHit();

    static void Describe(engine::Fields<PlayerWeapon>& f);

private:
    bool firstEnable = true;
};

}  // namespace velkaro

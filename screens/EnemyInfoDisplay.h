#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/data/Template.h"
#include "engine/ui/Text.h"

namespace velkaro {

class MultiAudioSourceController;
class NinjaStar;

// One row of the enemies list: an enemy's name in its colour, and its description. Pressed (its
// handler is "Listen" and the enemy's name), it plays the enemy's footsteps, its warning and its
// swing from one side of the listener, the rows taking turns left and right, and says its name,
// the side and how to answer it.
class EnemyInfoDisplay : public engine::Component {
public:
    engine::Handle<engine::Text> nameLabel;
    engine::Handle<engine::Text> descLabel;
    // How far to the side the enemy is heard, and the seconds between its sounds.
    float sideDistance = 3.0f;
    float stepGap = 0.6f;

    // Fills the row from an enemy template; `left` is the side it is heard from.
    void SetEnemy(const engine::Template& enemy, bool left = true);
    void Listen();

    static void Describe(engine::Fields<EnemyInfoDisplay>& f);

private:
    MultiAudioSourceController* Voice();
    // A thrower's star, as its template holds it, and the sounds it makes.
    static std::unique_ptr<NinjaStar> StarValues();
    std::unique_ptr<MultiAudioSourceController> StarSounds() const;

    const engine::Template* enemy_ = nullptr;
    bool left_ = true;
    engine::Handle<engine::GameObject> voice_;
};

}  // namespace velkaro

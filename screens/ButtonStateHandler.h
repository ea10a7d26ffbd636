#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "screens/ButtonData.h"

namespace velkaro {

// Dresses a button after its usable state: the label's colour, and objects (a lock, say) shown
// only while the button cannot be used.
class ButtonStateHandler : public engine::Component {
public:
    ButtonData buttonData;
    std::vector<engine::Handle<engine::GameObject>> toggleObjs;  // shown while disabled

    static void Describe(engine::Fields<ButtonStateHandler>& f);

    void Start() override;
    void ShowAsActive(bool active);
};

}  // namespace velkaro

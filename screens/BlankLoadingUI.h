#pragma once

#include "engine/data/FieldsFwd.h"
#include "menus/Menu.h"

namespace velkaro {

// A plain backdrop while the wearable's connection panel is up; the front-end mode opens and
// closes it.
class BlankLoadingUI : public Menu<BlankLoadingUI> {
public:
    static void Describe(engine::Fields<BlankLoadingUI>& f);
};

}  // namespace velkaro

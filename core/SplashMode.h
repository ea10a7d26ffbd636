#pragma once

#include "core/GameMode.h"
#include "engine/data/FieldsFwd.h"

namespace velkaro {

// The first mode of a run: shows the splash screen, which hands over to the start screen.
class SplashMode : public GameMode {
public:
    void Initialize() override;

    static void Describe(engine::Fields<SplashMode>& f);
};

}  // namespace velkaro

#pragma once

#include "engine/data/Fields.h"
#include "engine/scene/Component.h"

namespace velkaro {

// The moments of play that open no screen, said aloud: the wearable lost during a round (play
// holds still until it is back), the return to the menus after a long time away, and saved
// values found damaged and reset at start.
class SpokenMoments : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool HoldingForWearable() const { return holding_; }

    static void Describe(engine::Fields<SpokenMoments>& f);

private:
    void OnIdleTimeout();
    void Say(const char* line, bool beforeNextScreen);

    bool holding_ = false;
    bool hadWearable_ = false;
    double scaleBefore_ = 1;
    bool listening_ = false;
};

}  // namespace velkaro

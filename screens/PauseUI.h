#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "menus/Menu.h"

namespace velkaro {

// The round held still: while it is open, game time stands, the fighters take no input and every
// sound that was playing (the lesson's line among them) is paused where it stood. Resume counts the
// player back in, aloud, before play goes on; Leave asks first, since the round is lost.
class PauseUI : public Menu<PauseUI> {
public:
    engine::Handle<engine::GameObject> choices;
    engine::Handle<engine::GameObject> confirm;
    // "Three, two, one": how many, and the real seconds between them.
    int countInFrom = 3;
    float countInStep = 0.6f;

    void OnResume_Pressed();
    void OnSettings_Pressed();
    void OnHowToPlay_Pressed();
    void OnLeave_Pressed();
    void OnLeaveConfirmed_Pressed();
    void OnStay_Pressed();

    // Counting back in: the round still holds, and the screen takes no more presses.
    bool CountingIn() const { return counting_; }

    void OnBackPressed() override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<PauseUI>& f);

private:
    void Hold();
    // Play goes on from where it stood; `sounds` false when the round is being left, which stops them.
    void Release(bool sounds);
    void Say(const std::string& text);
    void ShowConfirm(bool show);

    bool holding_ = false;
    double scaleBefore_ = 1;
    std::vector<engine::Handle<engine::AudioSource>> paused_;
    std::vector<engine::Handle<engine::Component>> stilled_;
    bool counting_ = false;
    int countIn_ = 0;  // numbers still to say
    double nextCountAt_ = 0;
};

}  // namespace velkaro

#include "screens/SplashUI.h"

#include <algorithm>

#include "engine/platform/Input.h"
#include "engine/scene/Time.h"
#include "screens/StartUI.h"
#include "engine/data/Fields.h"

namespace velkaro {

void SplashUI::Describe(engine::Fields<SplashUI>& f) {
    f.Inherit<MenuBase>();
    f.Field("faderObj", &SplashUI::faderObj);
    f.Field("startUIObj", &SplashUI::startUIObj);
}

void SplashUI::Start() { StartRoutine(FadeSplash()); }

engine::Routine SplashUI::FadeSplash() {
    using engine::Time;
    // The overlay's opacity stays within 0..1, as a group's opacity does.
    auto addAlpha = [this](float d) { faderObj->alpha = std::clamp(faderObj->alpha + d, 0.0f, 1.0f); };

    co_await engine::Seconds(3.0f);
    while (faderObj && faderObj->alpha < 1) {
        addAlpha(Time::DeltaTime());
        co_await engine::NextFrame();
    }
    if (startUIObj) startUIObj->SetActive(true);
    co_await engine::Seconds(1.0f);
    ShowStart();
}

void SplashUI::ShowStart() {
    if (done_) return;
    done_ = true;
    // The start screen fades in itself, so that its buttons answer while it does.
    StartUI::Open();
    if (StartUI* start = StartUI::Instance.Get()) start->FadeIn();
    Close();
}

void SplashUI::Update() {
    using engine::KeyCode;
    if (done_ || !(engine::Input::GetKeyDown(KeyCode::Return) || engine::Input::GetKeyDown(KeyCode::Space))) return;
    StopAllRoutines();
    ShowStart();
}

}  // namespace velkaro

#include "engine/headless/HeadlessPlatform.h"

#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/platform/KeyNames.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Outside a frame the input belongs to the next one; BeginFrame would otherwise drop it unseen.
bool BetweenFrames() { return !World::HasCurrent() || !World::Current().InFrame(); }
}  // namespace

HeadlessPlatform* HeadlessPlatform::Current() {
    if (!World::HasCurrent()) return nullptr;
    return dynamic_cast<HeadlessPlatform*>(World::Current().GetServices().platform.get());
}

void HeadlessPlatform::BeginFrame() {
    down_ = std::move(nextDown_);
    nextDown_.clear();
    // A tap lifted before its frame still presses, but is no touch held.
    for (auto& p : down_)
        if (!liftedUnseen_.count(p.id)) held_.Down(p.id);
    liftedUnseen_.clear();
    keys_ = std::move(nextKeys_);
    nextKeys_.clear();
    oneFrameAcceleration_ = nextFrameAcceleration_;
    nextFrameAcceleration_ = false;
}

void HeadlessPlatform::PointerDown(int id, Vector2 position) {
    nextDown_.push_back({id, position});
    liftedUnseen_.erase(id);
}

void HeadlessPlatform::PointerUp(int id) {
    held_.Up(id);
    for (auto& p : nextDown_)
        if (p.id == id) liftedUnseen_.insert(id);
}

void HeadlessPlatform::ClaimPointer(int id) { held_.Claim(id); }

int HeadlessPlatform::TouchCount() const {
    return touches_ + held_.Unclaimed();
}

void HeadlessPlatform::PressKey(KeyCode key) { (BetweenFrames() ? nextKeys_ : keys_).insert(key); }

void HeadlessPlatform::SetAccelerationForFrame(Vector3 a) {
    frameAcceleration_ = a;
    (BetweenFrames() ? nextFrameAcceleration_ : oneFrameAcceleration_) = true;
}

Vector3 HeadlessPlatform::Acceleration() const { return oneFrameAcceleration_ ? frameAcceleration_ : acceleration_; }

void HeadlessPlatform::Vibrate() {
    ++vibrations_;
    Trace::Emit("vibrate");
}

void HeadlessPlatform::Quit() {
    quit_ = true;
    Trace::Emit("quit");
}

void HeadlessPlatform::OpenURL(std::string_view url) {
    urls_.emplace_back(url);
    Trace::Emit("url", {{"url", url}});
}

void HeadlessPlatform::Bind(BindingKind kind, BoundAction action, int code) {
    (kind == BindingKind::Key ? boundKeys_ : boundButtons_)[static_cast<std::size_t>(action)] = code;
}

int HeadlessPlatform::Binding(BindingKind kind, BoundAction action) const {
    int code = (kind == BindingKind::Key ? boundKeys_ : boundButtons_)[static_cast<std::size_t>(action)];
    if (code != kDefaultBinding) return code;
    constexpr int kButtonX = 2, kButtonY = 3, kRightShoulder = 10;
    switch (action) {
        case BoundAction::Cut: return kind == BindingKind::Key ? static_cast<int>(KeyCode::Space) : kButtonX;
        case BoundAction::Block: return kind == BindingKind::Key ? static_cast<int>(KeyCode::LeftCtrl) : kRightShoulder;
        case BoundAction::Recentre: return kind == BindingKind::Key ? static_cast<int>(KeyCode::R) : kButtonY;
    }
    return -1;
}

std::string HeadlessPlatform::BindingName(BindingKind kind, int code) const {
    if (code < 0) return {};
    if (kind == BindingKind::Button) return KeyNames::ButtonShown(code);
    if (code > static_cast<int>(KeyCode::LeftCtrl)) return "key " + std::to_string(code);
    return KeyNames::Shown(static_cast<KeyCode>(code));
}

}  // namespace engine

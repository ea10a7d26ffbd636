#include "engine/headless/HeadlessPlatform.h"

#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/platform/KeyNames.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// The window's codes of the keys bound by default.
constexpr int kWindowSpace = ' ', kWindowLeftCtrl = 0x400000e0;
constexpr int kButtonX = 2, kButtonY = 3, kButtonRightShoulder = 10;

// A window's key code as the window names it: "Space", "J", "Left Ctrl".
std::string WindowKeyName(int code) {
    constexpr int kF1 = 0x4000003a, kRight = 0x4000004f, kLeft = 0x40000050, kDown = 0x40000051, kUp = 0x40000052;
    if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    if (code >= kF1 && code < kF1 + 12) return "F" + std::to_string(code - kF1 + 1);
    switch (code) {
        case '\t': return "Tab";
        case '\r': return "Return";
        case 27: return "Escape";
        case kWindowSpace: return "Space";
        case kWindowLeftCtrl: return "Left Ctrl";
        case kLeft: return "Left";
        case kRight: return "Right";
        case kUp: return "Up";
        case kDown: return "Down";
        default: return "key " + std::to_string(code);
    }
}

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
    // The phone's sword and touch have no keys to name; the desktop's input has.
    if (controls_ == ControlScheme::Phone) return -1;
    int code = (kind == BindingKind::Key ? boundKeys_ : boundButtons_)[static_cast<std::size_t>(action)];
    if (code != kDefaultBinding) return code;
    switch (action) {
        case BoundAction::Cut: return kind == BindingKind::Key ? kWindowSpace : kButtonX;
        case BoundAction::Block: return kind == BindingKind::Key ? kWindowLeftCtrl : kButtonRightShoulder;
        case BoundAction::Recentre: return kind == BindingKind::Key ? 'r' : kButtonY;
    }
    return -1;
}

std::string HeadlessPlatform::BindingName(BindingKind kind, int code) const {
    if (code < 0) return {};
    if (kind == BindingKind::Button) return KeyNames::ButtonShown(code);
    return WindowKeyName(code);
}

}  // namespace engine

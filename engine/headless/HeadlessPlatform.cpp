#include "engine/headless/HeadlessPlatform.h"

#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/ui/MouseLook.h"
#include "engine/wearable/WearableDevice.h"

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
    if (!desktop_) return;
    // As a window reads the events that came since its last frame.
    World* world = World::HasCurrent() ? &World::Current() : nullptr;
    input_.BeginFrame(world ? MouseLook::InPlay(*world) : nullptr);
    for (const Event& e : events_) Apply(e);
    events_.clear();
    input_.EndFrame(world ? world->UnscaledDeltaTime() : 0.0);
    allDown_ = down_;
    allDown_.insert(allDown_.end(), input_.PointersDown().begin(), input_.PointersDown().end());
}

void HeadlessPlatform::UseDesktop() {
    desktop_ = true;
    input_.SetRecentre([] {
        if (World::HasCurrent()) WearableDevice::Current().RequestRecentre();
    });
}

// In a frame's input an event is the frame's, as a key pressed is; between frames, the next one's.
void HeadlessPlatform::Queue(Event e) {
    if (!desktop_) return;
    if (BetweenFrames()) events_.push_back(std::move(e));
    else Apply(e);
}

void HeadlessPlatform::Apply(const Event& e) {
    const double now = World::HasCurrent() ? World::Current().UnscaledTime() : 0.0;
    switch (e.kind) {
        case Event::Kind::Key: input_.Key(e.code, e.key, e.down); break;
        case Event::Kind::Motion: input_.MouseMotion(e.x, e.y, middleHeld_, static_cast<std::uint32_t>(now * 1000.0)); break;
        case Event::Kind::Mouse: {
            auto button = static_cast<DesktopInput::Mouse>(e.code);
            if (button == DesktopInput::Mouse::Middle) middleHeld_ = e.down;
            // The script's mouse points at nothing on screen: its clicks land on no button.
            input_.MouseButton(button, e.down, {-1, -1});
            break;
        }
        case Event::Kind::Button: input_.ControllerButton(e.code, e.down); break;
        case Event::Kind::Stick: input_.Stick(e.x, e.y); break;
    }
}

void HeadlessPlatform::KeyEvent(int code, std::optional<KeyCode> key, bool down) {
    Queue({Event::Kind::Key, code, key, down});
}

void HeadlessPlatform::MouseMotion(float dx, float dy) { Queue({Event::Kind::Motion, 0, std::nullopt, false, dx, dy}); }

void HeadlessPlatform::MouseButton(DesktopInput::Mouse button, bool down) {
    Queue({Event::Kind::Mouse, static_cast<int>(button), std::nullopt, down});
}

void HeadlessPlatform::ControllerButton(int button, bool down) { Queue({Event::Kind::Button, button, std::nullopt, down}); }

void HeadlessPlatform::Stick(float x, float y) { Queue({Event::Kind::Stick, 0, std::nullopt, false, x, y}); }

// Without the desktop's input there are no keys to bind, as on a phone.
int HeadlessPlatform::Binding(BindingKind kind, BoundAction action) const {
    return desktop_ ? input_.Binding(kind, action) : -1;
}

std::string HeadlessPlatform::BindingName(BindingKind kind, int code) const {
    if (!desktop_ || code < 0) return {};
    if (kind == BindingKind::Button) return DesktopInput::ButtonName(code);
    if (std::string name = DesktopInput::KeyName(code); !name.empty()) return name;
    // A key the script has no name for is still one of the window's: a binding to it stands.
    const int base = code & ~DesktopInput::kScancodeMask;
    const bool key = (code & DesktopInput::kScancodeMask) ? base < 512 : base <= 0x10FFFF && (base < 0xD800 || base > 0xDFFF);
    return key ? "key " + std::to_string(code) : std::string();
}

bool HeadlessPlatform::CaptureBinding(BindingKind kind) {
    if (!desktop_) return false;
    input_.CaptureBinding(kind);
    return true;
}

void HeadlessPlatform::PointerDown(int id, Vector2 position) {
    nextDown_.push_back({id, position});
    // Down, up and down again before the frame leaves the pointer held.
    liftedUnseen_.erase(id);
}

void HeadlessPlatform::PointerUp(int id) {
    // A pointer already held is let go at once. One whose press still waits is marked, so that
    // BeginFrame does not hold it after it has gone.
    held_.Up(id);
    for (auto& p : nextDown_)
        if (p.id == id) liftedUnseen_.insert(id);
}

void HeadlessPlatform::ClaimPointer(int id) {
    held_.Claim(id);
    input_.ClaimPointer(id);
}

int HeadlessPlatform::TouchCount() const {
    return touches_ + held_.Unclaimed() + input_.Touches();
}

void HeadlessPlatform::PressKey(KeyCode key) { (BetweenFrames() ? nextKeys_ : keys_).insert(key); }

void HeadlessPlatform::SetAccelerationForFrame(Vector3 a) {
    frameAcceleration_ = a;
    (BetweenFrames() ? nextFrameAcceleration_ : oneFrameAcceleration_) = true;
}

Vector3 HeadlessPlatform::Acceleration() const {
    Vector3 a = oneFrameAcceleration_ ? frameAcceleration_ : acceleration_;
    // A cut key or button is one cut, as in the window: 3 g along the phone's x for the frame.
    return input_.Swing() ? a + Vector3{3, 0, 0} : a;
}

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

}  // namespace engine

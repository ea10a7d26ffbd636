/*
 * Turns keyboard, mouse and controller events into what a frame reads: focus keys, presses, a
 * swing, and turns of the head. BeginFrame empties the frame's lists and takes the head, which is
 * null out of play; events then fill them, and EndFrame applies the held turns and duck to that
 * head. What is held lasts from frame to frame until its release, a new binding or the loss of the
 * controller. Buttons and keys pass through Bound first, unless a binding is being captured, when
 * the next fitting press becomes the result.
 */
#include "engine/platform/DesktopInput.h"

#include <cmath>

namespace engine {
namespace {

// The one id under which the mouse's left button is pressed and released.
constexpr int kMouse = 0;
// Where a click lands while the head holds the pointer: off the layout, so on no button.
constexpr Vector2 kNowhere{-1, -1};

// The actions that move the head: in play their keys are not focus keys.
bool TurnsHead(BoundAction action) {
    return action == BoundAction::TurnLeft || action == BoundAction::TurnRight || action == BoundAction::Duck;
}

}  // namespace

int DesktopInput::CodeOf(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z) {
        int letter = k - static_cast<int>(KeyCode::A);
        // The range A to Z has no C in it, so letters from D on are shifted by one: D is letter 2,
        // and 'a' + 2 + 1 is 'd'.
        return 'a' + letter + (letter >= 'c' - 'a' ? 1 : 0);  // C stands apart, with the developer keys
    }
    if (key >= KeyCode::Num0 && key <= KeyCode::Num9) return '0' + (k - static_cast<int>(KeyCode::Num0));
    if (key >= KeyCode::F1 && key <= KeyCode::F12) return kF1 + (k - static_cast<int>(KeyCode::F1));
    switch (key) {
        case KeyCode::Escape: return kEscape;
        case KeyCode::Minus: return '-';
        case KeyCode::Equals: return '=';
        case KeyCode::C: return 'c';
        case KeyCode::Tab:
        case KeyCode::BackTab: return kTab;
        case KeyCode::Up: return kUp;
        case KeyCode::Down: return kDown;
        case KeyCode::Left: return kLeft;
        case KeyCode::Right: return kRight;
        case KeyCode::Return: return kReturn;
        case KeyCode::Space: return kSpace;
        default: return -1;
    }
}

std::string DesktopInput::KeyName(int code) {
    if (code >= 'a' && code <= 'z') return std::string(1, static_cast<char>(code - 'a' + 'A'));
    if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
    // Counts from F1: kF1 + 4 gives "F5".
    if (code >= kF1 && code < kF1 + 12) return "F" + std::to_string(code - kF1 + 1);
    switch (code) {
        case kTab: return "Tab";
        case kReturn: return "Return";
        case kEscape: return "Escape";
        case kSpace: return "Space";
        case kBackspace: return "Backspace";
        case kLeftCtrl: return "Left Ctrl";
        case kLeft: return "Left";
        case kRight: return "Right";
        case kUp: return "Up";
        case kDown: return "Down";
        case '-': return "-";
        case '=': return "=";
        default: return {};
    }
}

// The table is indexed by the button's code, so its order must follow the codes. Codes 0 to 14
// have names, 15 reads "button 15", and a negative code gives an empty name.
std::string DesktopInput::ButtonName(int button) {
    static constexpr const char* kButtons[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "Left stick", "Right stick",
                                               "Left shoulder", "Right shoulder", "D-pad up", "D-pad down", "D-pad left",
                                               "D-pad right"};
    if (button < 0) return {};
    if (static_cast<std::size_t>(button) < std::size(kButtons)) return kButtons[button];
    return "button " + std::to_string(button);
}

int DesktopInput::DefaultBinding(BindingKind kind, BoundAction action) {
    const bool key = kind == BindingKind::Key;
    switch (action) {
        case BoundAction::Cut: return key ? kSpace : int{kButtonX};
        case BoundAction::Block: return key ? kLeftCtrl : int{kButtonRightShoulder};
        case BoundAction::Recentre: return key ? int{'r'} : int{kButtonY};
        case BoundAction::TurnLeft: return key ? kLeft : -1;  // the stick turns at a controller
        case BoundAction::TurnRight: return key ? kRight : -1;
        case BoundAction::Duck: return key ? kDown : int{kButtonDpadDown};
    }
    return -1;
}

void DesktopInput::BeginFrame(Head* head) {
    keys_.clear();
    down_.clear();
    swing_ = false;
    // Acts only when play starts or ends, so a pointer let go with Tab during play stays free in
    // the frames after.
    if ((head != nullptr) != headWas_) Hold(head != nullptr);
    headWas_ = head != nullptr;
    head_ = head;
}

void DesktopInput::EndFrame(double seconds) {
    if (!head_) return;
    float turn = 0;
    if (Held(BoundAction::TurnRight)) turn += 1;
    if (Held(BoundAction::TurnLeft)) turn -= 1;
    if (std::abs(stickX_) > kStickDeadZone) turn += stickX_;
    // Key and stick add up, so Right with the stick at 0.5 makes 1.5 and is cut to 1; Left and
    // Right together cancel out.
    turn = std::fmax(-1.0f, std::fmin(1.0f, turn));
    // Scaled by the frame's length, so the speed of the turn does not depend on the frame rate.
    if (turn != 0) head_->Spin(turn * turnSpeed_ * static_cast<float>(seconds));
    if (Held(BoundAction::Duck)) head_->Duck();
}

// Tells the callback of changes only; the new state is stored before the call.
void DesktopInput::Hold(bool held) {
    if (held == pointerHeld_) return;
    pointerHeld_ = held;
    if (hold_) hold_(held);
}

void DesktopInput::Key(int code, std::optional<KeyCode> key, bool down) {
    // Only presses are captured. A release goes on to Bound, so a key held when the capture began
    // is still let go.
    if (capturing_ && down) {
        // These two cancel a capture of either kind, so a capture never yields them as a binding.
        if (code == kEscape || code == kBackspace) captured_ = Platform::kCaptureCancelled;
        else if (*capturing_ == BindingKind::Key) captured_ = code;
        else return;  // waiting for a button: other keys do nothing meanwhile
        capturing_.reset();
        return;
    }
    // Runs before the test for a release, because Bound must see releases to end what is held.
    if (Bound(BindingKind::Key, code, down)) return;
    if (!down) return;
    if (code == kTab && head_) Hold(!pointerHeld_);
    // A key without a KeyCode can still be bound, by its code, but is no focus key.
    if (key) keys_.insert(*key);
}

void DesktopInput::ControllerButton(int button, bool down) {
    if (capturing_ && down) {
        // Buttons pressed while a key is awaited are dropped, and the capture goes on.
        if (*capturing_ != BindingKind::Button) return;
        captured_ = button;
        capturing_.reset();
        return;
    }
    if (Bound(BindingKind::Button, button, down) || !down) return;
    // The d-pad moves the focus, A presses and B is back, as the keyboard's arrows, Enter and Escape.
    switch (button) {
        case kButtonDpadUp: keys_.insert(KeyCode::Up); break;
        case kButtonDpadDown: keys_.insert(KeyCode::Down); break;
        case kButtonDpadLeft: keys_.insert(KeyCode::Left); break;
        case kButtonDpadRight: keys_.insert(KeyCode::Right); break;
        case kButtonA: keys_.insert(KeyCode::Return); break;
        case kButtonB: keys_.insert(KeyCode::Escape); break;
        // Start pauses a round, as Escape does.
        case kButtonStart: keys_.insert(KeyCode::Escape); break;
        default: break;
    }
}

// Updates the actions bound to this code and returns true if the event must go no further. The
// loop does not stop at the first match, so one code can serve several actions.
bool DesktopInput::Bound(BindingKind kind, int code, bool down) {
    auto& held = kind == BindingKind::Key ? heldKeys_ : heldButtons_;
    bool taken = false;
    for (BoundAction action : kBoundActions) {
        if (!Is(kind, action, code)) continue;
        if (action == BoundAction::Cut && down) swing_ = true;
        if (action == BoundAction::Recentre && down && recentre_) recentre_();
        held[Index(action)] = down;
        // The keys and buttons go on to do what else they do (a bound Space still presses a
        // button), but those that move the head in play are no focus keys there.
        if (TurnsHead(action) && head_) taken = true;
    }
    return taken;
}

void DesktopInput::Flick(std::uint32_t at, float x, float y) {
    while (!flick_.empty() && at - flick_.front().at > kFlickMilliseconds) flick_.pop_front();
    flick_.push_back({at, x, y});
    // The motions are summed with their signs, so shaking does not cut: 30 pixels right and 30
    // back add up to 0.
    float dx = 0, dy = 0;
    for (const Motion& m : flick_) {
        dx += m.x;
        dy += m.y;
    }
    // Compares squares, which spares the square root.
    if (dx * dx + dy * dy < kFlickPixels * kFlickPixels) return;
    // One flick, one cut: the motion that made it is spent.
    swing_ = true;
    flick_.clear();
}

void DesktopInput::MouseMotion(float dx, float dy, bool middleHeld, std::uint32_t milliseconds) {
    // With the middle button held the motion goes to the flick alone, and the head stays still.
    if (middleHeld) Flick(milliseconds, dx, dy);
    else if (head_ && pointerHeld_) head_->Turn(dx, dy);
}

void DesktopInput::MouseButton(Mouse button, bool down, Vector2 layout) {
    if (button == Mouse::Right && down) swing_ = true;
    if (button != Mouse::Left) return;
    // The press is still recorded while the pointer is held, so it counts as held although it
    // lands on no button.
    if (down) Press(kMouse, pointerHeld_ ? kNowhere : layout);
    else held_.Up(kMouse);
}

void DesktopInput::Stick(float x, float y) {
    (void)y;  // the stick turns; looking down is the d-pad's
    // Tested for finiteness first, because fmin and fmax skip a NaN and would turn it into 1, a
    // full turn to the right.
    stickX_ = std::isfinite(x) ? std::fmax(-1.0f, std::fmin(1.0f, x)) : 0.0f;
}

void DesktopInput::Press(int id, Vector2 layout) {
    // down_ lasts for this frame, while held_ keeps the press until its release.
    down_.push_back({id, layout});
    held_.Down(id);
}

// Releases may never come from a controller that is gone; without this a held turn or block would
// go on.
void DesktopInput::ControllerGone() {
    heldButtons_.fill(false);
    stickX_ = 0;
}

// A held Block counts as one touch more: one unclaimed press and Block make 2.
int DesktopInput::Touches() const { return held_.Unclaimed() + (Held(BoundAction::Block) ? 1 : 0); }

bool DesktopInput::Ducking() const { return head_ && Held(BoundAction::Duck); }

void DesktopInput::Bind(BindingKind kind, BoundAction action, int code) {
    auto& bound = kind == BindingKind::Key ? boundKeys_ : boundButtons_;
    int& slot = bound[Index(action)];
    // Compares the stored codes, so kDefaultBinding and the key it stands for count as different,
    // and changing between them ends the hold.
    if (slot == code) return;
    slot = code;
    // What the key or button that no longer does it held ends.
    (kind == BindingKind::Key ? heldKeys_ : heldButtons_)[Index(action)] = false;
}

int DesktopInput::Binding(BindingKind kind, BoundAction action) const {
    const auto& bound = kind == BindingKind::Key ? boundKeys_ : boundButtons_;
    int code = bound[Index(action)];
    // The default is looked up at each read, so the slot itself keeps kDefaultBinding.
    return code == Platform::kDefaultBinding ? DefaultBinding(kind, action) : code;
}

void DesktopInput::CaptureBinding(BindingKind kind) {
    capturing_ = kind;
    // Drops an earlier result that was not taken; -1 means nothing has been captured yet.
    captured_ = -1;
}

// Hands out each result once: further calls give -1 until another capture ends.
int DesktopInput::TakeCaptured() {
    int code = captured_;
    captured_ = -1;
    return code;
}

}  // namespace engine

#pragma once

#include <optional>

#include "engine/Math.h"
#include "engine/platform/ControlScheme.h"
#include "engine/platform/DesktopInput.h"
#include "engine/platform/Platform.h"

namespace engine {

// Input given by a script or a built-in player instead of a person at a device: what they press,
// touch, swing and move goes through here, whichever backend takes it, so that they need not know
// it. Given in a frame's input it is that frame's; given between frames, the next one's.
class ScriptedInput {
public:
    virtual ~ScriptedInput() = default;

    virtual void SetTouchCount(int n) = 0;
    // The key goes down in the current frame, and up after it.
    virtual void PressKey(KeyCode key) = 0;
    virtual void SetAcceleration(Vector3 a) = 0;
    // For one frame only; the set value returns in the frame after.
    virtual void SetAccelerationForFrame(Vector3 a) = 0;
    virtual void SetControls(ControlScheme scheme) = 0;

    // The desktop's keyboard, mouse and controller, from now on; the events below need them.
    virtual void UseDesktop() = 0;
    virtual bool Desktop() const = 0;
    // A key by the window's code, and the focus key it is, if any.
    virtual void KeyEvent(int code, std::optional<KeyCode> key, bool down) = 0;
    virtual void MouseMotion(float dx, float dy) = 0;
    virtual void MouseButton(DesktopInput::Mouse button, bool down) = 0;
    virtual void ControllerButton(int button, bool down) = 0;
    virtual void Stick(float x, float y) = 0;
    // Whether the desktop's pointer is held down (a button or key held as a touch).
    virtual bool PointerHeld() const = 0;

    // The vibrations the game asked for so far, for whoever passes them on to a phone.
    virtual int Vibrations() const = 0;
};

}  // namespace engine

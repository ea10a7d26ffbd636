#pragma once

#include "engine/platform/DesktopInput.h"

namespace engine {

class World;

// What the desktop's mouse, turning keys and stick turn: the mouse's virtual head, while it is the
// wearable in use and the screen is in play, no menu's button wanting the pointer
// (ScreenLayout::MenuOpen). The window and headless runs ask this alike, each frame.
class MouseLook {
public:
    MouseLook() = delete;
    // Null in menus, and while another device is the head.
    static DesktopInput::Head* InPlay(World& world);
};

}  // namespace engine

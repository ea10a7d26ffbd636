#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/platform/Platform.h"

namespace engine {

// The words that name a control as the player has bound it. In a text, [Cut], [Block],
// [Recentre], [TurnLeft], [TurnRight] and [Duck] stand for the key bound to that action, or at a
// controller its button, as the player reads it ("Space", "J", "Left arrow", "Right shoulder"),
// or the words for it where nothing is ("left stick"); [EnterKey], [PressKeys], [BackKey],
// [PauseKey], [NextKey], [FocusKeys], [FocusArrows], [UpDownKeys] and [LeftRightKeys] for the
// menus' keys ("Enter", "Enter or Space", "Escape", "Tab and the arrow keys", or a controller's
// A, B, Start and d-pad). Any other bracket is left as it stands.
class ControlWords {
public:
    ControlWords() = delete;

    static std::string Fill(std::string_view text, ControlScheme scheme, const Platform& platform);
    // With the current world's platform and the scheme in use there.
    static std::string Fill(std::string_view text);

    // The codes the names are made from: while they and the scheme stay, a text fills the same.
    using Codes = std::array<int, std::size(kBoundActions)>;
    static Codes Bound(ControlScheme scheme, const Platform& platform);
    static Codes Bound();
};

}  // namespace engine

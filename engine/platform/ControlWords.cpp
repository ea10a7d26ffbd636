/*
 * Replaces bracketed placeholders in a text with the names of the keys or buttons now bound, or
 * with fixed words from a table. Fill scans the text once from left to right, and asks the
 * platform for the code and then its name when a placeholder stands for an action. The overloads
 * without a scheme take both scheme and platform from the current world.
 */
#include "engine/platform/ControlWords.h"

#include <optional>

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Needs a current world whose services hold a platform: neither is checked here.
const Platform& CurrentPlatform() { return *World::Current().GetServices().platform; }

// The phone counts as keys too, so where no name is found it gets the `keys` words.
BindingKind KindFor(ControlScheme scheme) {
    return scheme == ControlScheme::Controller ? BindingKind::Button : BindingKind::Key;
}

// What stands for a bound action, with the words said where nothing is bound to it (a
// controller's stick turns, a phone has no keys), or the words of keys that cannot be moved.
struct Word {
    std::string_view placeholder;
    std::optional<BoundAction> action;
    std::string_view keys;
    std::string_view pad;
};
// Each placeholder carries its closing bracket, so none is the start of another and the order of
// the rows does not matter.
constexpr Word kWords[] = {
    {"[Cut]", BoundAction::Cut, "the cut key", "the cut button"},
    {"[Block]", BoundAction::Block, "the block key", "the block button"},
    {"[Recentre]", BoundAction::Recentre, "the recentre key", "the recentre button"},
    {"[TurnLeft]", BoundAction::TurnLeft, "Left arrow", "left stick"},
    {"[TurnRight]", BoundAction::TurnRight, "Right arrow", "left stick"},
    {"[Duck]", BoundAction::Duck, "Down arrow", "D-pad down"},
    {"[EnterKey]", std::nullopt, "Enter", "A"},
    {"[PressKeys]", std::nullopt, "Enter or Space", "A"},
    {"[BackKey]", std::nullopt, "Escape", "B"},
    {"[PauseKey]", std::nullopt, "Escape", "Start"},
    {"[NextKey]", std::nullopt, "Tab", "Move"},
    {"[FocusKeys]", std::nullopt, "Tab and the arrow keys", "The d-pad's arrows"},
    {"[FocusArrows]", std::nullopt, "Tab and the arrows", "The d-pad's arrows"},
    {"[UpDownKeys]", std::nullopt, "Tab, Up and Down", "The d-pad's up and down"},
    {"[LeftRightKeys]", std::nullopt, "Left and Right", "the d-pad's left and right"},
};

// An arrow key is said as one: "Left" alone reads as a direction.
std::string SaidAsKey(std::string name) {
    // Whole names only: "Left Ctrl" stays as it is.
    if (name == "Left" || name == "Right" || name == "Up" || name == "Down") name += " arrow";
    return name;
}

}  // namespace

std::string ControlWords::Fill(std::string_view text, ControlScheme scheme, const Platform& platform) {
    std::string out;
    out.reserve(text.size());
    const BindingKind kind = KindFor(scheme);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t open = text.find('[', at);
        if (open == std::string_view::npos) break;
        out.append(text, at, open - at);
        const Word* found = nullptr;
        for (const Word& n : kWords)
            if (text.substr(open).starts_with(n.placeholder)) found = &n;
        if (!found) {
            // Only the bracket itself is passed over, so a placeholder right behind it is still
            // found: "[[Cut]" gives "[" and then the name for Cut.
            out += '[';
            at = open + 1;
            continue;
        }
        // Rows without an action get an empty name here, and so take the table's words below, like
        // an action whose name comes back empty.
        std::string name = found->action ? platform.BindingName(kind, platform.Binding(kind, *found->action)) : "";
        if (name.empty())
            out += kind == BindingKind::Button ? found->pad : found->keys;
        else
            out += SaidAsKey(std::move(name));
        at = open + found->placeholder.size();
    }
    if (at < text.size()) out.append(text, at);
    return out;
}

std::string ControlWords::Fill(std::string_view text) {
    const Platform& platform = CurrentPlatform();
    return Fill(text, platform.Controls(), platform);
}

ControlWords::Codes ControlWords::Bound(ControlScheme scheme, const Platform& platform) {
    Codes codes{};
    // Entry i belongs to kBoundActions[i].
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = platform.Binding(KindFor(scheme), kBoundActions[i]);
    return codes;
}

ControlWords::Codes ControlWords::Bound() {
    const Platform& platform = CurrentPlatform();
    return Bound(platform.Controls(), platform);
}

}  // namespace engine

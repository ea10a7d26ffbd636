#include "engine/platform/ControlWords.h"

#include <optional>

#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

const Platform& CurrentPlatform() { return *World::Current().GetServices().platform; }

BindingKind KindFor(ControlScheme scheme) {
    return scheme == ControlScheme::Controller ? BindingKind::Button : BindingKind::Key;
}

// What stands for a bound action, or words fixed for the keyboard and for a controller: the keys
// that turn and duck are not the player's to move yet, and the menus' keys never are.
struct Word {
    std::string_view placeholder;
    std::optional<BoundAction> action;
    std::string_view keys;
    std::string_view pad;
};
constexpr Word kWords[] = {
    {"[Cut]", BoundAction::Cut, {}, {}},
    {"[Block]", BoundAction::Block, {}, {}},
    {"[Recentre]", BoundAction::Recentre, {}, {}},
    {"[TurnLeft]", std::nullopt, "Left arrow", "left stick"},
    {"[TurnRight]", std::nullopt, "Right arrow", "left stick"},
    {"[Duck]", std::nullopt, "Down arrow", "D-pad down"},
    {"[EnterKey]", std::nullopt, "Enter", "A"},
    {"[PressKeys]", std::nullopt, "Enter or Space", "A"},
    {"[BackKey]", std::nullopt, "Escape", "B"},
    {"[FocusKeys]", std::nullopt, "Tab and the arrow keys", "The d-pad's arrows"},
    {"[UpDownKeys]", std::nullopt, "Tab, Up and Down", "The d-pad's up and down"},
    {"[LeftRightKeys]", std::nullopt, "Left and Right", "the d-pad's left and right"},
    {"[PauseKey]", std::nullopt, "Escape", "Start"},
};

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
            out += '[';
            at = open + 1;
            continue;
        }
        if (found->action) {
            std::string name = platform.BindingName(kind, platform.Binding(kind, *found->action));
            // A backend with nothing bound still says what to press.
            out += name.empty() ? std::string(found->placeholder.substr(1, found->placeholder.size() - 2)) + " key" : name;
        } else {
            out += kind == BindingKind::Button ? found->pad : found->keys;
        }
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
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = platform.Binding(KindFor(scheme), kBoundActions[i]);
    return codes;
}

ControlWords::Codes ControlWords::Bound() {
    const Platform& platform = CurrentPlatform();
    return Bound(platform.Controls(), platform);
}

}  // namespace engine

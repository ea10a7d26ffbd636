#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ResourceLibrary;
}

namespace velkaro {

// The templates and scenes the game opens by name while it runs, each with what needs it. The boot
// check requires every one, so that a missing file stops the game at start, named, rather than in
// the middle of play. A part of the game that opens another by name adds one line to Game().
class RequiredContent {
public:
    struct Entry {
        bool scene = false;    // a scene, else a template
        std::string name;      // the scene's name or the template's resource path
        std::string neededBy;  // for the message
        std::string kind;      // a component kind the template's root must carry, or empty
        std::vector<std::string> sceneKinds;  // kinds some object of the scene must carry
        std::string flag;      // a field of `kind` on the root that must be true, or empty
    };

    // A template whose root must carry a component of `kind` (when given), as the code that opens
    // it looks for one there: a file swapped for another template's stops the game at start.
    void Template(std::string resourcePath, std::string neededBy, std::string kind = "", std::string flag = "");
    // A scene in which some object, its templates' included, must carry each of `kinds`.
    void Scene(std::string name, std::string neededBy, std::vector<std::string> kinds = {});

    const std::vector<Entry>& Required() const { return required_; }

    // One line per required file that is not there, or whose root lacks its kind, naming the file
    // and what needs it; and one per template that carries a screen at its root but is not that
    // screen's own ("UI/" + its class), as a file swapped for another's would.
    std::vector<std::string> Missing(engine::ResourceLibrary& library) const;

    // The screens a player meets, each of which says something as it opens.
    std::vector<std::string> SpokenScreens() const;

    // What this game opens by name.
    static const RequiredContent& Game();

private:
    void ScreensWhereNamed(engine::ResourceLibrary& library, std::vector<std::string>& lines) const;

    std::vector<Entry> required_;
};

}  // namespace velkaro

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
    };

    // A template whose root must carry a component of `kind` (when given), as the code that opens
    // it looks for one there: a file swapped for another template's stops the game at start.
    void Template(std::string resourcePath, std::string neededBy, std::string kind = "");
    // A scene in which some object, its templates' included, must carry each of `kinds`.
    void Scene(std::string name, std::string neededBy, std::vector<std::string> kinds = {});
    // A screen class that has no template yet: opening it fails with the screen's own error until
    // its template is made, when it moves to Template. Listed so that the gap is a choice.
    void NotYetMade(std::string resourcePath, std::string neededBy);

    const std::vector<Entry>& Required() const { return required_; }
    const std::vector<Entry>& Pending() const { return pending_; }

    // One line per required file that is not there, or whose root lacks its kind, naming the file
    // and what needs it.
    std::vector<std::string> Missing(engine::ResourceLibrary& library) const;

    // What this game opens by name.
    static const RequiredContent& Game();

private:
    std::vector<Entry> required_;
    std::vector<Entry> pending_;
};

}  // namespace velkaro

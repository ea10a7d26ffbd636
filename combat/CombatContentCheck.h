#pragma once

#include <string>
#include <vector>

namespace engine {
class ResourceLibrary;
}

namespace velkaro {

// What the fighters and the spawner need of their templates that the template check can't see:
// level lists of two names or more that hold the names the lessons ask for, the four spawn
// points, swing and hurt sounds, every clip a fighter names held by its own controller, and each
// multi-source controller's lists as long as its sounds.
// One line per problem, naming file, object and field. Reads the templates of the library's
// resources folder; the current world's library must be `library`.
std::vector<std::string> CheckCombatContent(engine::ResourceLibrary& library);

}  // namespace velkaro

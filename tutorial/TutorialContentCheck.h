#pragma once

#include <string>
#include <vector>

namespace engine {
class ResourceLibrary;
}

namespace velkaro {

// What the lessons need of the tutorial's template: each lesson's list long enough for the lines
// it speaks (7, 7, 3 and 1), and every line a clip the template's own controller holds. One line
// per problem, naming file, object and field; none when there is no template (the boot's list of
// required files reports that). The current world's library must be `library`.
std::vector<std::string> CheckTutorialContent(engine::ResourceLibrary& library);

}  // namespace velkaro

#pragma once

#include <string>
#include <vector>

namespace engine {
class ResourceLibrary;
}

namespace velkaro {

// What the main mode's template must hold for a calibration that can end: calibration times of
// 0 or more, the longest no shorter than the shortest, and a motion threshold above 0. One line
// per problem, naming file, object and field.
std::vector<std::string> CheckMainModeContent(engine::ResourceLibrary& library);

}  // namespace velkaro

#pragma once

#include <string>
#include <vector>

namespace engine {
class ResourceLibrary;
}

namespace velkaro {

// What the main mode's template must hold for a calibration that can end, beyond its fields'
// ranges: the longest calibration time no shorter than the shortest. One line per problem, naming
// file, object and field.
std::vector<std::string> CheckMainModeContent(engine::ResourceLibrary& library);

}  // namespace velkaro

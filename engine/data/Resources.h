#pragma once

#include <string_view>

#include "engine/Math.h"

namespace engine {

class GameObject;
class ResourceLibrary;
class Template;

// The current world's templates.
class Resources {
public:
    // nullptr when there is no template at the path.
    static const Template* Load(std::string_view resourcePath);
    static GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
    static GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation);
    static ResourceLibrary& Library();
};

}  // namespace engine

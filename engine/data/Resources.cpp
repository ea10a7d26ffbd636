#include "engine/data/Resources.h"

#include <memory>

#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {

const Template* Resources::Load(std::string_view resourcePath) { return Library().Load(resourcePath); }

GameObject* Resources::Instantiate(const Template& t, GameObject* parent) {
    return Library().Instantiate(World::Current(), t, parent);
}

GameObject* Resources::Instantiate(const Template& t, Vector3 position, Quaternion rotation) {
    return Library().Instantiate(World::Current(), t, position, rotation);
}

ResourceLibrary& Resources::Library() {
    auto& resources = World::Current().GetServices().resources;
    // Runs start in the checkout or beside the game's files, where the assets folder is.
    if (!resources) resources = std::make_shared<ResourceLibrary>("assets");
    return *resources;
}

}  // namespace engine

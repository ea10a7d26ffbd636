#include "engine/scene/SceneManager.h"

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace engine {

void SceneManager::LoadScene(std::string_view name) { World::Current().Scenes().Load(name); }
Scene SceneManager::ActiveScene() { return World::Current().Scenes().Active(); }
EventSink<Scene, LoadSceneMode>& SceneManager::SceneLoaded() { return World::Current().Scenes().Loaded(); }

void SceneManager::Load(std::string_view name) {
    Trace::Emit("scene", {{"op", "load"}, {"scene", name}});
    // Asked for between frames, it completes at the end of the next one: never in the middle of
    // the caller, whose own objects may be among those the load destroys.
    pending_ = std::string(name);
}

bool SceneManager::LoadNow(std::string_view name) {
    Trace::Emit("scene", {{"op", "load"}, {"scene", name}});
    pending_ = std::string(name);
    return CompletePendingLoad();
}

bool SceneManager::CompletePendingLoad() {
    std::string name = std::exchange(pending_, {});
    if (name.empty()) return false;
    world_.UnloadSceneObjects();
    Scene scene{name, nextId_++};
    world_.SetCurrentSceneId(scene.id);
    bool built = builder_ && builder_(name, world_);
    if (!built) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene of that name");
        active_ = scene;
        return false;
    }
    active_ = scene;
    Trace::Emit("scene", {{"op", "loaded"}, {"scene", name}});
    loaded_.Raise(scene, LoadSceneMode::Single);
    // What the new scene's objects destroyed while waking goes before the next frame begins.
    world_.DestroyMarked();
    return true;
}

}  // namespace engine

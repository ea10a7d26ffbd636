/*
 * Swaps the world's scene objects for those of a named scene, at once or after the current frame.
 * A request waits in pending_, where a later one overwrites it, until CompletePendingLoad takes
 * it; for a request made inside a frame, World::Step makes that call once marked objects are gone.
 * The static functions forward to the current world, so one must exist.
 */
#include "engine/SceneManager.h"

#include "engine/Log.h"
#include "engine/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

void SceneManager::LoadScene(std::string_view name) { World::Current().Scenes().Load(name); }
Scene SceneManager::ActiveScene() { return World::Current().Scenes().Active(); }
Event<Scene, LoadSceneMode>& SceneManager::SceneLoaded() { return World::Current().Scenes().Loaded(); }

void SceneManager::Load(std::string_view name) {
    Trace::Emit("scene", {{"op", "load"}, {"scene", name}});
    pending_ = std::string(name);
    // Outside a frame there is no frame end to wait for.
    if (!world_.InFrame()) CompletePendingLoad();
}

bool SceneManager::LoadNow(std::string_view name) {
    Trace::Emit("scene", {{"op", "load"}, {"scene", name}});
    pending_ = std::string(name);
    // Copied because CompletePendingLoad empties pending_.
    std::string wanted = pending_;
    CompletePendingLoad();
    return active_.name == wanted;
}

void SceneManager::CompletePendingLoad() {
    std::string name = std::exchange(pending_, {});
    if (name.empty()) return;
    world_.UnloadSceneObjects();
    Scene scene{name, nextId_++};
    // Comes before the build because new root objects are stamped with the world's scene id as
    // they are created.
    world_.SetCurrentSceneId(scene.id);
    // A set builder_ takes the place of the resource library; with neither, the load counts as
    // failed.
    bool built = builder_ ? builder_(name, world_)
                          : world_.GetServices().resources && world_.GetServices().resources->BuildScene(world_, name);
    if (!built) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene of that name");
        active_ = scene;
        return;
    }
    active_ = scene;
    Trace::Emit("scene", {{"op", "loaded"}, {"scene", name}});
    loaded_.Raise(scene, LoadSceneMode::Single);
    // What the new scene's objects destroyed while waking goes before the next frame begins.
    world_.DestroyMarked();
}

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Event.h"

namespace engine {

class World;

struct Scene {
    std::string name;
    int id = 0;
    bool operator==(const Scene&) const = default;
};

enum class LoadSceneMode { Single };

// Scenes by name. A load replaces the current scene once the frame that asked for it has ended:
// objects not marked to survive go, the new scene's objects are built and woken, then the
// scene-loaded handlers run, all before the next frame's first-frame calls.
class SceneManager {
public:
    // Builds a scene's objects into the world; false when no scene has that name.
    using Builder = std::function<bool(const std::string& name, World& world)>;

    explicit SceneManager(World& world) : world_(world) {}

    void SetBuilder(Builder builder) { builder_ = std::move(builder); }

    // Static forms for game code, on the current world.
    static void LoadScene(std::string_view name);
    static Scene ActiveScene();
    static EventSink<Scene, LoadSceneMode>& SceneLoaded();

    // Replaces the current scene once the frame under way has ended (asked for between frames:
    // once the next frame has ended).
    void Load(std::string_view name);
    // Loads a scene at once, outside any frame; for start-up and tests. False when there is no
    // scene of that name.
    bool LoadNow(std::string_view name);
    const Scene& Active() const { return active_; }
    bool LoadPending() const { return !pending_.empty(); }
    EventSink<Scene, LoadSceneMode>& Loaded() { return loaded_; }

    // Completes a requested load; the frame loop calls it at the end of a frame. False when nothing
    // was loaded.
    bool CompletePendingLoad();

private:
    World& world_;
    Builder builder_;
    Scene active_;
    std::string pending_;
    int nextId_ = 1;
    Event<SceneManager, Scene, LoadSceneMode> loaded_;
};

}  // namespace engine

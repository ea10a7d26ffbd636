#pragma once

namespace engine {
class GameObject;
}

namespace velkaro {

// The "spawn" and "destroy" trace records of the enemies and stars.
void TraceSpawn(const engine::GameObject& object);
void TraceDestroy(const engine::GameObject& object);

}  // namespace velkaro

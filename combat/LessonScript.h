#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace velkaro {

class EnemySpawner;

// The lessons as the spawner and the continue prompt reach them. The tutorial's FTUE is the one
// kind of it, so neither needs the tutorial's folder: the tutorial depends on them, not they on it.
class LessonScript : public engine::Component {
public:
    // The spawner that made the lessons' object, which they ask for their enemies.
    engine::Handle<EnemySpawner> spawner;

    // Starts the lesson of the current level, ending any lesson in progress.
    virtual void AutoLoadTutorial() = 0;
    // The player did what the lesson waits for.
    virtual void TriggerAdvance() = 0;
};

}  // namespace velkaro

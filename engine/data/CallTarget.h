#pragma once

#include <functional>
#include <string>

#include "engine/scene/Handle.h"

namespace engine {

class Component;

// A component whose template may bind calls to it under "onClick": a method, by name, of another
// component. The button is the one kind; the loader knows no more of it than this.
class CallTarget {
public:
    struct BoundCall {
        Handle<Component> target;
        std::string method;
        std::function<void()> invoke;
    };

    virtual ~CallTarget() = default;
    virtual void AddBoundCall(BoundCall call) = 0;
};

}  // namespace engine

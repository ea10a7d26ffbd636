#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"

namespace engine {

template <class T>
class Fields;

// A button. A click (a touch, or a headless `press`) runs its bound calls, then the handlers added
// at run time, when the button is active, enabled and usable.
class Button : public Component {
public:
    // A call bound in the template: a method, by name, of a component.
    struct BoundCall {
        Handle<Component> target;
        std::string method;
        std::function<void()> invoke;
    };

    bool interactable = true;

    EventSink<>& OnClick() { return onClick_; }
    void AddBoundCall(BoundCall call) { bound_.push_back(std::move(call)); }
    const std::vector<BoundCall>& BoundCalls() const { return bound_; }
    bool Calls(std::string_view method) const;

    bool Usable() const { return interactable && IsActiveAndEnabled(); }
    // Returns false, doing nothing, when the button is not usable.
    bool Click();

    static void Describe(Fields<Button>& f);

private:
    std::vector<BoundCall> bound_;
    Event<Button> onClick_;
};

}  // namespace engine

#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/data/CallTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Handle.h"

namespace engine {

template <class T>
class Fields;

// A button. A click (a touch, or a headless `press`) runs its calls, in the order they were bound in
// the template or added with AddCall, then the handlers of OnClick, when the button is active,
// enabled and usable. A press by handler name finds the calls, not the OnClick handlers.
class Button : public Component, public CallTarget {
public:
    bool interactable = true;

    EventSink<>& OnClick() { return onClick_; }
    // A call bound in the template or added with AddCall.
    void AddBoundCall(BoundCall call) override { bound_.push_back(std::move(call)); }
    // A call added at run time to a method of a component, under that method's name, so that a
    // press by name reaches it as it reaches one bound in the template.
    template <class C>
    void AddCall(C* target, std::string method, void (C::*function)()) {
        Handle<C> handle(target);
        AddBoundCall({handle, std::move(method), [handle, function] {
                          if (C* c = handle.Get()) (c->*function)();
                      }});
    }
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

#include "engine/ui/Button.h"

#include "engine/data/Fields.h"

namespace engine {

bool Button::Calls(std::string_view method) const {
    for (auto& call : bound_) {
        if (call.target.Raw() && !call.target) continue;  // its component is gone
        if (call.method == method) return true;
        // Also as "Kind.Method", the way a script names a handler.
        const std::string& kind = call.target ? call.target->TypeName() : std::string();
        if (!kind.empty() && method.size() == kind.size() + 1 + call.method.size() && method.starts_with(kind) &&
            method[kind.size()] == '.' && method.ends_with(call.method))
            return true;
    }
    return false;
}

bool Button::Click() {
    if (!Usable()) return false;
    Clicked.Raise(this);
    // A handler may add calls to this button; run the ones bound when the click came.
    auto calls = bound_;
    for (auto& call : calls)
        if ((!call.target.Raw() || call.target) && call.invoke) call.invoke();
    onClick_.Raise();
    return true;
}

void Button::Describe(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable);
    f.Property<bool>("enabled", &Component::SetEnabled);
}

}  // namespace engine

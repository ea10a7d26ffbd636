/*
 * Keeps a template's json and can make a single loose component from it. PeekComponent follows
 * root instances from template to template until one lists its own components, then creates them
 * in turn until the caller's test accepts one.
 */
#include "engine/data/Template.h"

#include <nlohmann/json.hpp>

#include "engine/data/Fields.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

Template::Template(std::string name, std::string resourcePath, std::string file, nlohmann::json root)
    : name_(std::move(name)),
      resourcePath_(std::move(resourcePath)),
      file_(std::move(file)),
      root_(std::make_unique<const nlohmann::json>(std::move(root))) {}

// Defined here because the header only forward-declares json, and unique_ptr needs the full type
// to delete it.
Template::~Template() = default;

std::unique_ptr<Component> Template::PeekComponent(const char* /*kind*/, bool (*matches)(Component&)) const {
    // A template whose root is an instance of another template carries that one's components.
    const Template* at = this;
    while (at->root_->contains("template")) {
        at = detail::FindTemplate((*at->root_)["template"].get<std::string>());
        if (!at) return nullptr;
    }
    if (!at->root_->contains("components")) return nullptr;
    for (auto& c : (*at->root_)["components"]) {
        const TypeInfo* info = TypeRegistry::Global().Find(c["type"].get<std::string>());
        if (!info) continue;
        auto made = info->create();
        // The test needs a live object to cast; one that fails it is destroyed before the next is
        // made.
        if (!matches(*made)) continue;
        FieldContext context;
        context.file = at->file_;
        context.objectPath = at->name_;
        if (c.contains("fields"))
            for (auto& [name, value] : c["fields"].items())
                if (const FieldInfo* f = info->FindField(name); f && !f->isReference) f->apply(*made, value, context);
        return made;
    }
    return nullptr;
}

}  // namespace engine

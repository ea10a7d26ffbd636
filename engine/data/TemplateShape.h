#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataFile.h"

namespace engine {

// What a file's objects are called and which kinds of component they carry, nested templates
// included: references and bindings are checked against it.
struct TemplateShape {
    std::string name;
    std::vector<std::string> kinds;
    std::vector<TemplateShape> children;

    // Levels of objects, this one's included.
    int Height() const {
        int below = 0;
        for (auto& c : children) below = std::max(below, c.Height());
        return 1 + below;
    }
    bool Has(std::string_view kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    const TemplateShape* Find(std::string_view path) const {
        const TemplateShape* at = this;
        while (!path.empty()) {
            auto [first, rest] = datafile::FirstName(path);
            const TemplateShape* next = nullptr;
            for (auto& c : at->children)
                if (c.name == first) {
                    next = &c;
                    break;
                }
            if (!next) return nullptr;
            at = next;
            path = rest;
        }
        return at;
    }
};

}  // namespace engine

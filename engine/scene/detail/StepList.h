#pragma once

// Internal to the engine: components in creation order, for the frame's passes. Not for game code.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Component;
}

namespace engine::detail {

// Entries may be added and removed while a pass walks the list: a removed one leaves a hole that
// the pass skips, and one added before the pass's place does not shift what the pass visits next.
class StepList {
public:
    struct Entry {
        std::uint64_t order;  // the component's creation number
        Component* component;  // nullptr once removed
    };

    // Adds at its place in creation order (a walk under way reaches it if it lies ahead).
    void Add(std::uint64_t order, Component* c) {
        auto at = Find(order);
        if (at != entries_.end() && at->order == order) {
            at->component = c;
            return;
        }
        const auto index = static_cast<std::size_t>(at - entries_.begin());
        entries_.insert(at, Entry{order, c});
        if (!walking_) return;
        if (index <= cursor_) ++cursor_;
        if (index <= end_) ++end_;
    }
    // Adds the newest component, which a walk under way leaves for the next one.
    void Append(std::uint64_t order, Component* c) { entries_.push_back(Entry{order, c}); }
    void Remove(std::uint64_t order) {
        auto at = Find(order);
        if (at == entries_.end() || at->order != order || !at->component) return;
        at->component = nullptr;
        holes_ = true;
    }
    void Clear() { entries_.clear(); }

    // Calls `visit` for each component present when it is reached, in creation order; those
    // appended during the walk are left for the next one.
    template <class Visit>
    void Walk(Visit&& visit) {
        Compact();
        walking_ = true;
        for (cursor_ = 0, end_ = entries_.size(); cursor_ < end_; ++cursor_)
            if (Component* c = entries_[cursor_].component) visit(c);
        walking_ = false;
    }

private:
    std::vector<Entry>::iterator Find(std::uint64_t order) {
        return std::lower_bound(entries_.begin(), entries_.end(), order,
                                [](const Entry& e, std::uint64_t o) { return e.order < o; });
    }
    void Compact() {
        if (!holes_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
        holes_ = false;
    }

    std::vector<Entry> entries_;
    std::size_t cursor_ = 0, end_ = 0;
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace engine::detail

#pragma once

#include <map>

namespace engine {

// The pointers resting on the screen, and whether a button took each: one no button took is a
// touch held (the block).
class HeldPointers {
public:
    void Down(int id) { claimed_[id] = false; }
    void Up(int id) { claimed_.erase(id); }
    void Claim(int id) {
        if (auto it = claimed_.find(id); it != claimed_.end()) it->second = true;
    }
    int Unclaimed() const {
        int n = 0;
        for (auto& [id, claimed] : claimed_)
            if (!claimed) ++n;
        return n;
    }

private:
    std::map<int, bool> claimed_;
};

}  // namespace engine

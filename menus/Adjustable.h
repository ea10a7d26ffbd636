#pragma once

namespace velkaro {

// A focused control whose value Left and Right lower and raise, rather than move the focus.
class Adjustable {
public:
    virtual ~Adjustable() = default;
    // -1 lowers, +1 raises, by one step and no further than the value's ends.
    virtual void Adjust(int direction) = 0;
};

}  // namespace velkaro

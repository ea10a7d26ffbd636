// Any text at all, read as either phone's message: a reading comes out only with finite numbers
// within their ranges, a head's angles within a turn either way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/phone/PhoneMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::PhoneMessage;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (auto role : {engine::PhoneRole::Sword, engine::PhoneRole::Head}) {
        auto m = PhoneMessage::Parse(text, role);
        if (!m) continue;
        if (m->kind == PhoneMessage::Kind::Touches) {
            if (role != engine::PhoneRole::Sword || m->touches < 0 || m->touches > PhoneMessage::kMostTouches) __builtin_trap();
            continue;
        }
        if ((m->kind == PhoneMessage::Kind::Head) != (role == engine::PhoneRole::Head)) __builtin_trap();
        float limit = m->kind == PhoneMessage::Kind::Head ? 180 : PhoneMessage::kLargestAcceleration;
        for (float c : {m->value.x, m->value.y, m->value.z})
            if (!std::isfinite(c) || std::abs(c) > limit) __builtin_trap();
    }
    return 0;
}

/*
 * Turns one text message from a phone into a checked PhoneMessage, or into nothing. Parse picks
 * the reading by role and key, Triple checks three-number values, and Wrapped brings angles into
 * one turn.
 */
#include "engine/phone/PhoneMessage.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

std::optional<std::array<float, 3>> Triple(const nlohmann::json& j, float limit) {
    if (!j.is_array() || j.size() != 3) return std::nullopt;
    std::array<float, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return std::nullopt;
        // Checked as a double, before narrowing to float; the limit itself is still allowed.
        double d = j[i].get<double>();
        if (!std::isfinite(d) || std::abs(d) > limit) return std::nullopt;
        out[i] = static_cast<float>(d);
    }
    return out;
}

// Brings an angle into the range above -180 up to 180: 350 becomes -10, -270 becomes 90, and -180
// becomes 180, so that half a turn has one form.
float Wrapped(float degrees) {
    float d = std::remainder(degrees, 360.0f);
    return d == -180.0f ? 180.0f : d;
}

}  // namespace

std::optional<PhoneMessage> PhoneMessage::Parse(std::string_view text, PhoneRole role) {
    // Without exceptions: a phone's garbage is expected, not exceptional.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || j.size() != 1) return std::nullopt;
    auto only = j.begin();
    const std::string& key = only.key();
    const nlohmann::json& value = only.value();
    PhoneMessage m;
    if (role == PhoneRole::Sword && key == "motion") {
        auto a = Triple(value, kLargestAcceleration);
        if (!a) return std::nullopt;
        m.kind = Kind::Motion;
        m.value = {(*a)[0], (*a)[1], (*a)[2]};
        return m;
    }
    if (role == PhoneRole::Sword && key == "touches") {
        // A fraction is refused, even 2.0. An integer beyond the signed 64-bit range turns
        // negative in the conversion below and fails the range check.
        if (!value.is_number_integer()) return std::nullopt;
        auto n = value.get<std::int64_t>();
        if (n < 0 || n > kMostTouches) return std::nullopt;
        m.kind = Kind::Touches;
        m.touches = static_cast<int>(n);
        return m;
    }
    if (role == PhoneRole::Head && key == "head") {
        auto o = Triple(value, 360);
        if (!o) return std::nullopt;
        // The page's alpha grows turning left and beta grows with the top edge raised.
        m.kind = Kind::Head;
        m.value = {Wrapped(-(*o)[0]), Wrapped(-(*o)[1]), Wrapped((*o)[2])};
        return m;
    }
    return std::nullopt;
}

}  // namespace engine

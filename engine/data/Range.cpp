/*
 * Puts a number range into words, using the stream's default six significant digits, so 10000
 * prints as "10000".
 */
#include "engine/data/Range.h"

#include <sstream>

namespace engine {

namespace {
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::string Range::Describe() const {
    return minIncluded ? "from " + Number(min) + " to " + Number(max) : "above " + Number(min) + " and up to " + Number(max);
}

}  // namespace engine

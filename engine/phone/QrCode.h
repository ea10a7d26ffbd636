#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// A QR code's modules, for a phone's camera to read an address off the screen.
class QrCode {
public:
    // None when the text does not fit a QR code.
    static std::optional<QrCode> Encode(std::string_view text);

    int Size() const { return size_; }  // modules along a side, without the quiet zone
    bool Dark(int x, int y) const { return dark_[static_cast<std::size_t>(y * size_ + x)]; }
    const std::vector<bool>& Modules() const { return dark_; }  // row by row

private:
    int size_ = 0;
    std::vector<bool> dark_;
};

}  // namespace engine

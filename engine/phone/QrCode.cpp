#include "engine/phone/QrCode.h"

#include <memory>
#include <string>

#include <qrencode.h>

namespace engine {

std::optional<QrCode> QrCode::Encode(std::string_view text) {
    std::string s(text);
    // Medium error correction: a screen seen at an angle or through glare still reads.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(s.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return std::nullopt;
    QrCode out;
    out.size_ = code->width;
    out.dark_.resize(static_cast<std::size_t>(code->width * code->width));
    for (std::size_t i = 0; i < out.dark_.size(); ++i) out.dark_[i] = (code->data[i] & 1) != 0;
    return out;
}

}  // namespace engine

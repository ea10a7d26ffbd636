#include "engine/speech/SpeechDevice.h"

namespace engine {

std::string SpeechDevice::ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                ? 4
                                                                           : 0;
        // The second byte's range is narrower after E0, ED, F0 and F4: overlong forms, surrogates
        // and codes past U+10FFFF are refused there.
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        std::size_t good = length > 0 ? 1 : 0;
        while (good < length && i + good < text.size()) {
            const unsigned char b = byte(i + good);
            if (b < (good == 1 ? low : 0x80) || b > (good == 1 ? high : 0xBF)) break;
            ++good;
        }
        if (length > 0 && good == length) out.append(text.substr(i, length));
        // A sequence cut short loses its lead and the bytes read so far, no more.
        i += good > 0 ? good : 1;
    }
    return out;
}

}  // namespace engine

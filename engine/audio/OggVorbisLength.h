#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// What an Ogg Vorbis file says of its sound, read from its first page and its last, without
// decoding: setting up a decoder and decoding a bed to count its frames costs tens of
// milliseconds, the two pages some microseconds. The count is the last page's granule position,
// which a damaged or doctored file may misstate within what its size allows; the sound decides
// when it is first played.
class OggVorbisLength {
public:
    enum class Found {
        Length,          // rate, channels and frames are the stream's
        OnlyByDecoding,  // another codec's stream, or one whose end is not marked
        Damaged,         // problem says why
    };

    Found found = Found::Damaged;
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    // The most frames the file's bytes could give: a packet takes a byte at least and gives at
    // most half of the stream's long block.
    std::int64_t mostFrames = 0;
    std::string problem;  // "could not be read: ..." or "claims ...", without the file's name

    static OggVorbisLength Read(const std::filesystem::path& file);
};

}  // namespace engine

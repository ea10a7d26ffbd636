/*
 * Finds how long an Ogg Vorbis file is without decoding it, from its two ends. Read checks the
 * first page for the Vorbis header, which gives the channels, rate and block sizes, then searches
 * backwards from the end for the last page, whose granule position gives the length. Both pages
 * must pass OggPageAt's checksum. The result is a length, a problem, or word that only decoding
 * can tell.
 */
#include "engine/audio/OggVorbisLength.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// The longest a page may be: its header, 255 lacing values and 255 segments of 255 bytes.
constexpr std::size_t kOggHeaderBytes = 27;
// 27 + 255 + 65025 = 65307 bytes, so a tail of this size has room for the whole last page.
constexpr std::size_t kMaxPageBytes = kOggHeaderBytes + 255 + 255 * 255;
constexpr std::size_t kIdentificationBytes = 30;

constexpr std::array<std::uint32_t, 256> MakeOggCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        // Most significant bit first, as Ogg's checksum runs: for i = 1, seven shifts bring the
        // bit to the top and the eighth yields 0x04c11db7.
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kOggCrc = MakeOggCrcTable();

std::uint32_t OggLe32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t OggLe64(const unsigned char* p) { return OggLe32(p) | static_cast<std::uint64_t>(OggLe32(p + 4)) << 32; }

// The whole page starting at `at`, if one does, checksum and all; its length, or 0.
std::size_t OggPageAt(const std::vector<unsigned char>& bytes, std::size_t at) {
    const unsigned char* p = bytes.data() + at;
    const std::size_t left = bytes.size() - at;
    if (left < kOggHeaderBytes || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) return 0;
    const std::size_t segments = p[26];
    if (left < kOggHeaderBytes + segments) return 0;
    std::size_t length = kOggHeaderBytes + segments;
    for (std::size_t i = 0; i < segments; ++i) length += p[kOggHeaderBytes + i];
    if (length > left) return 0;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // The page's checksum was reckoned with its own four bytes, 22 to 25, as zero, so they
        // count as zero here too.
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : p[i];
        crc = (crc << 8) ^ kOggCrc[((crc >> 24) ^ byte) & 0xff];
    }
    return crc == OggLe32(p + 22) ? length : 0;
}

bool ReadOggBytes(int fd, std::vector<unsigned char>& into, std::size_t bytes, off_t at) {
    into.resize(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, into.data() + got, bytes - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the bytes asked for, as when it shrank after its size
        // was taken.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

class OggFile {
public:
    explicit OggFile(int fd) : fd_(fd) {}
    ~OggFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OggFile(const OggFile&) = delete;
    OggFile& operator=(const OggFile&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

OggVorbisLength OggVorbisLength::Read(const std::filesystem::path& file) {
    OggVorbisLength out;
    auto damaged = [&out](std::string why) {
        out.found = Found::Damaged;
        out.problem = std::move(why);
        return out;
    };
    // Non-blocking, so that a FIFO put in the file's place since it was looked at cannot hold the start.
    OggFile fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) return damaged(std::string("could not be read: ") + std::strerror(errno));
    struct stat st {};
    // Asked of the open descriptor, not the path, so the answer is about the very file that is
    // read.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return damaged("could not be read: it is not a file");
    const auto size = static_cast<std::size_t>(st.st_size);

    // The first page holds the stream's identification header alone.
    std::vector<unsigned char> bytes;
    if (!ReadOggBytes(fd.Get(), bytes, std::min(size, kMaxPageBytes), 0))
        return damaged("could not be read: it is not an Ogg stream");
    const std::size_t first = OggPageAt(bytes, 0);
    if (first == 0 || !(bytes[5] & 0x02)) return damaged("could not be read: it is not an Ogg stream");
    const std::uint32_t serial = OggLe32(bytes.data() + 14);
    const unsigned char* packet = bytes.data() + kOggHeaderBytes + bytes[26];
    const std::size_t packetBytes = first - kOggHeaderBytes - bytes[26];
    // An intact Ogg page that opens another codec's stream is no damage; its length is left to a
    // decoder.
    if (packetBytes < 7 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) {
        out.found = Found::OnlyByDecoding;
        return out;
    }
    if (packetBytes < kIdentificationBytes || OggLe32(packet + 7) != 0 || !(packet[29] & 1))
        return damaged("could not be read: its Vorbis header is damaged");
    const int shortBlock = packet[28] & 0x0f, longBlock = packet[28] >> 4;
    // The block sizes are powers of two kept as exponents: 6 to 13 stand for 64 to 8192 samples.
    if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock)
        return damaged("could not be read: its Vorbis header is damaged");
    out.channels = packet[11];
    out.rate = static_cast<int>(std::min<std::uint32_t>(OggLe32(packet + 12), 0x7fffffff));

    // The last page ends the file: its granule position is the frame the stream ends at.
    const std::size_t tail = std::min(size, kMaxPageBytes);
    if (!ReadOggBytes(fd.Get(), bytes, tail, static_cast<off_t>(size - tail)))
        return damaged("could not be read: its last page is cut short");
    // One past the last place a header fits, as the loop steps down before it looks: with a tail
    // of 100 bytes it starts at 74 and tries 73 first.
    std::size_t at = tail < kOggHeaderBytes ? 0 : tail - kOggHeaderBytes + 1;
    bool ends = false;
    while (at-- > 0) {
        if (bytes[at] != 'O') continue;
        // Ending exactly at the tail's end tells the last page from an earlier one; the break
        // leaves `at` at its start for the reads below.
        if (std::size_t length = OggPageAt(bytes, at); length != 0 && at + length == tail) {
            ends = true;
            break;
        }
    }
    if (!ends) return damaged("could not be read: its last page is damaged, cut short or followed by other bytes");
    if (OggLe32(bytes.data() + at + 14) != serial) return damaged("could not be read: it holds more than one stream");
    const auto granule = static_cast<std::int64_t>(OggLe64(bytes.data() + at + 6));
    if (granule == -1) {
        // No packet ends on the last page: nothing there says where the sound ends.
        out.found = Found::OnlyByDecoding;
        return out;
    }
    if (granule < 0) return damaged("claims a length before its start");
    // An upper bound from the file's size: a packet takes at least one byte and adds at most half
    // a long block. With exponent 11, 1000 bytes give 1000 * 2048 / 2 = 1024000 frames. The cap of
    // 2^40 keeps the shift within 64 bits, the exponent being at most 13.
    out.mostFrames = static_cast<std::int64_t>(std::min<std::uint64_t>(size, std::uint64_t{1} << 40) << longBlock >> 1);
    out.frames = granule;
    out.found = Found::Length;
    return out;
}

}  // namespace engine

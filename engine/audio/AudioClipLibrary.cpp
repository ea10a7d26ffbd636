#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

#include <sndfile.h>

#include "engine/InputFile.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

bool IsSoundFile(const std::filesystem::path& p) {
    auto ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".wav" || ext == ".ogg" || ext == ".flac";
}

// Bytes a frame of one channel takes in a file that stores its samples as they are, or 0 when it
// compresses them (its length can only be known by decoding).
int UncompressedBytes(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_FLAC:
        case SF_FORMAT_OGG: return 0;
        default: break;
    }
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;
    }
}

// Reads frames to the end, but never more than `limit`.
std::vector<float> ReadFrames(SNDFILE* sf, int channels, sf_count_t limit) {
    std::vector<float> data;
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * channels));
    sf_count_t total = 0;
    while (total < limit) {
        sf_count_t n = sf_readf_float(sf, chunk.data(), std::min(kChunk, limit - total));
        if (n <= 0) break;
        data.insert(data.end(), chunk.begin(), chunk.begin() + n * channels);
        total += n;
    }
    return data;
}

// The frames a compressed file really holds, counted by decoding, up to `limit`.
sf_count_t CountFrames(SNDFILE* sf, int channels, sf_count_t limit) {
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * channels));
    sf_count_t total = 0;
    while (total < limit) {
        sf_count_t n = sf_readf_float(sf, chunk.data(), std::min(kChunk, limit - total));
        if (n <= 0) break;
        total += n;
    }
    return total;
}

// What a clip's file was found to hold, by the file as it stood: opening an Ogg file sets up its
// decoder, and finding its length decodes it whole (tens of milliseconds for a 32 s bed), so a
// process that starts the game again (the tests, the benchmarks) would otherwise do both for every
// clip each time.
struct ClipFacts {
    std::string problem;  // as ClipProblem says it
    sf_count_t frames = 0;
    int rate = 0;
};

class KeptClipFacts {
public:
    std::optional<ClipFacts> Find(const InputFile::Stamp& stamp) {
        std::lock_guard lock(mutex_);
        auto it = found_.find(stamp);
        return it == found_.end() ? std::nullopt : std::optional<ClipFacts>(it->second);
    }
    void Keep(InputFile::Stamp stamp, ClipFacts found) {
        std::lock_guard lock(mutex_);
        found_.insert_or_assign(std::move(stamp), std::move(found));
    }
    static KeptClipFacts& Shared() {
        static KeptClipFacts shared;
        return shared;
    }

private:
    std::mutex mutex_;
    std::map<InputFile::Stamp, ClipFacts> found_;
};

std::string Seconds(double s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

// Why the clip's file can't be played, or empty; `frames` becomes the frames it really holds.
std::string ClipProblem(SNDFILE* sf, const SF_INFO& info, std::uintmax_t fileBytes, sf_count_t& frames) {
    using L = AudioClipLibrary;
    if (info.samplerate < L::kMinSampleRate || info.samplerate > L::kMaxSampleRate)
        return "has a sample rate of " + std::to_string(info.samplerate) + " Hz; a clip's must be from " +
               std::to_string(L::kMinSampleRate) + " to " + std::to_string(L::kMaxSampleRate) + " Hz";
    if (info.channels < 1 || info.channels > L::kMaxChannels)
        return "has " + std::to_string(info.channels) + " channels; a clip may have 1 to " + std::to_string(L::kMaxChannels);
    const double rate = info.samplerate;
    const auto limit = static_cast<sf_count_t>(L::kMaxClipSeconds * rate);
    if (info.frames < 0 || info.frames > limit)
        return "claims to last " + Seconds(static_cast<double>(info.frames) / rate) + "; a clip may last at most " +
               Seconds(L::kMaxClipSeconds);
    if (int bytes = UncompressedBytes(info.format); bytes > 0) {
        // Stored as it is: the samples claimed must fit in the file.
        if (static_cast<std::uintmax_t>(info.frames) * static_cast<std::uintmax_t>(info.channels * bytes) > fileBytes)
            return "claims " + Seconds(static_cast<double>(info.frames) / rate) + " of sound, more than its " +
                   std::to_string(fileBytes) + " bytes hold";
        frames = info.frames;
        return "";
    }
    frames = CountFrames(sf, info.channels, limit + 1);
    if (frames > limit) return "lasts more than " + Seconds(L::kMaxClipSeconds) + ", the longest a clip may last";
    // A compressed file's header (an Ogg file's last page) may claim any length; the sound decides.
    if (std::abs(static_cast<double>(frames - info.frames)) > rate / 10)
        return "claims to last " + Seconds(static_cast<double>(info.frames) / rate) + " but holds " +
               Seconds(static_cast<double>(frames) / rate) + " of sound";
    return "";
}

}  // namespace

std::vector<std::string> AudioClipLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        problems.push_back("audio folder " + folder.generic_string() + " does not exist");
        Log::Error(problems.back());
        return problems;
    }
    // Sorted, so that which of two same-named files wins does not depend on the file system.
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory(ec) && IsSoundFile(it->path())) files.push_back(it->path());
    if (ec) {
        problems.push_back("audio folder " + folder.generic_string() + " could not be read: " + ec.message());
        Log::Error(problems.back());
    }
    std::sort(files.begin(), files.end());
    const auto base = folder.has_filename() ? folder.filename() : folder.parent_path().filename();

    for (auto& file : files) {
        // Named from the audio folder down, so that messages read the same on every machine.
        auto shown = (base / file.lexically_relative(folder)).generic_string();
        // Only a regular file is opened: a FIFO would block the start, a device never end.
        if (auto problem = InputFile::Problem(file, InputFile::kMaxSoundBytes); !problem.empty()) {
            problems.push_back("audio file " + shown + ": " + problem);
            Log::Error(problems.back());
            continue;
        }
        std::optional<InputFile::Stamp> stamp = InputFile::SettledStamp(file);
        std::optional<ClipFacts> found = stamp ? KeptClipFacts::Shared().Find(*stamp) : std::nullopt;
        if (!found) {
            SF_INFO info{};
            SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
            if (!sf) {
                problems.push_back("audio file " + shown + " could not be read: " + sf_strerror(nullptr));
                Log::Error(problems.back());
                continue;
            }
            found.emplace();
            found->rate = info.samplerate;
            std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
            if (ec) found->problem = "could not be read: " + ec.message();
            else found->problem = ClipProblem(sf, info, fileBytes, found->frames);
            sf_close(sf);
            if (stamp && !ec) KeptClipFacts::Shared().Keep(std::move(*stamp), *found);
        }
        if (!found->problem.empty()) {
            problems.push_back("audio file " + shown + " " + found->problem);
            Log::Error(problems.back());
            continue;
        }
        auto name = file.stem().string();
        if (auto it = clips_.find(name); it != clips_.end() && it->second.path != file.generic_string()) {
            problems.push_back("audio file " + shown + ": a clip named \"" + name + "\" is already loaded");
            Log::Error(problems.back());
            continue;
        }
        AudioClip clip;
        clip.name = name;
        clip.length = static_cast<float>(static_cast<double>(found->frames) / found->rate);
        clip.path = file.generic_string();
        clips_[name] = std::move(clip);
    }
    return problems;
}

const AudioClip& AudioClipLibrary::Add(std::string name, float length) {
    auto& clip = clips_[name];
    clip.name = std::move(name);
    clip.length = std::max(0.0f, length);
    clip.path.clear();
    clip.samples.reset();
    return clip;
}

const AudioClip& AudioClipLibrary::Add(std::string name, AudioSamples samples) {
    auto& clip = clips_[name];
    clip.name = std::move(name);
    clip.length = samples.sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.Frames()) / samples.sampleRate) : 0;
    clip.path.clear();
    clip.samples = std::make_shared<const AudioSamples>(std::move(samples));
    return clip;
}

std::shared_ptr<const AudioSamples> AudioClipLibrary::Samples(const AudioClip& clip, std::string& error) {
    if (clip.samples) return clip.samples;
    if (clip.path.empty()) {
        error = "clip \"" + clip.name + "\" has no sound";
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* sf = sf_open(clip.path.c_str(), SFM_READ, &info);
    if (!sf) {
        error = "audio file " + clip.path + " could not be read: " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate || info.channels < 1 ||
        info.channels > kMaxChannels) {
        sf_close(sf);
        error = "audio file " + clip.path + " has a sample rate or channels no clip may have";
        return nullptr;
    }
    auto samples = std::make_shared<AudioSamples>();
    samples->sampleRate = info.samplerate;
    samples->channels = info.channels;
    // Read to the end rather than to the header's claim: the file may have changed since start, and
    // its claim was never what sized the sound.
    samples->data = ReadFrames(sf, info.channels, static_cast<sf_count_t>(kMaxClipSeconds * info.samplerate));
    sf_close(sf);
    return samples;
}

const AudioClip* AudioClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

AudioClipLibrary& AudioClipLibrary::Current() { return *World::Current().GetServices().clips; }

}  // namespace engine

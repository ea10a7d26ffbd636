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
#include "engine/audio/OggVorbisLength.h"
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

// Decodes frames to the end, but never more than `limit`, into `into` when given; returns how many.
sf_count_t DecodeFrames(SNDFILE* sf, int channels, sf_count_t limit, std::vector<float>* into) {
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * channels));
    sf_count_t total = 0;
    while (total < limit) {
        sf_count_t n = sf_readf_float(sf, chunk.data(), std::min(kChunk, limit - total));
        if (n <= 0) break;
        if (into) into->insert(into->end(), chunk.begin(), chunk.begin() + n * channels);
        total += n;
    }
    return total;
}

// What a clip's file was found to hold, by the file as it stood, so that a process that starts the
// game again (the tests, the benchmarks) opens no clip a second time.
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

std::string SecondsText(double s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

bool IsOgg(const std::filesystem::path& p) {
    auto ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ogg";
}

// Why a clip of these rate, channels and claimed frames can't be played, or empty.
std::string OutOfBounds(int rate, int channels, sf_count_t frames) {
    using L = AudioClipLibrary;
    if (rate < L::kMinSampleRate || rate > L::kMaxSampleRate)
        return "has a sample rate of " + std::to_string(rate) + " Hz; a clip's must be from " +
               std::to_string(L::kMinSampleRate) + " to " + std::to_string(L::kMaxSampleRate) + " Hz";
    if (channels < 1 || channels > L::kMaxChannels)
        return "has " + std::to_string(channels) + " channels; a clip may have 1 to " + std::to_string(L::kMaxChannels);
    if (frames < 0 || static_cast<double>(frames) > L::kMaxClipSeconds * rate)
        return "claims to last " + SecondsText(static_cast<double>(frames) / rate) + "; a clip may last at most " +
               SecondsText(L::kMaxClipSeconds);
    return "";
}

std::string MoreThanItHolds(sf_count_t frames, int rate, std::uintmax_t fileBytes) {
    return "claims " + SecondsText(static_cast<double>(frames) / rate) + " of sound, more than its " +
           std::to_string(fileBytes) + " bytes hold";
}

// The length of a file whose header cannot be taken at its word, found by decoding it whole.
std::string CountedProblem(SNDFILE* sf, const SF_INFO& info, sf_count_t& frames) {
    const double rate = info.samplerate;
    const auto limit = static_cast<sf_count_t>(AudioClipLibrary::kMaxClipSeconds * rate);
    frames = DecodeFrames(sf, info.channels, limit + 1, nullptr);
    if (frames > limit)
        return "lasts more than " + SecondsText(AudioClipLibrary::kMaxClipSeconds) + ", the longest a clip may last";
    if (std::abs(static_cast<double>(frames - info.frames)) > rate / 10)
        return "claims to last " + SecondsText(static_cast<double>(info.frames) / rate) + " but holds " +
               SecondsText(static_cast<double>(frames) / rate) + " of sound";
    return "";
}

// What the clip's file holds, from its header alone where the header can say: an Ogg Vorbis
// stream's first and last pages, a file of plain samples its header checked against its size.
// Opening an Ogg file with the library would set up its decoder, and only decoding it tells its
// length: tens of milliseconds for a bed, where the two pages take microseconds.
ClipFacts ExamineClipFile(const std::filesystem::path& file, std::uintmax_t fileBytes) {
    ClipFacts found;
    if (IsOgg(file)) {
        OggVorbisLength ogg = OggVorbisLength::Read(file);
        if (ogg.found == OggVorbisLength::Found::Damaged) {
            found.problem = ogg.problem;
            return found;
        }
        if (ogg.found == OggVorbisLength::Found::Length) {
            found.rate = ogg.rate;
            found.frames = ogg.frames;
            found.problem = OutOfBounds(ogg.rate, ogg.channels, ogg.frames);
            if (found.problem.empty() && ogg.frames > ogg.mostFrames)
                found.problem = MoreThanItHolds(ogg.frames, ogg.rate, fileBytes);
            return found;
        }
    }
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!sf) {
        found.problem = std::string("could not be read: ") + sf_strerror(nullptr);
        return found;
    }
    found.rate = info.samplerate;
    found.problem = OutOfBounds(info.samplerate, info.channels, info.frames);
    if (found.problem.empty()) {
        if (int bytes = UncompressedBytes(info.format); bytes > 0) {
            found.frames = info.frames;
            if (static_cast<std::uintmax_t>(info.frames) * static_cast<std::uintmax_t>(info.channels * bytes) > fileBytes)
                found.problem = MoreThanItHolds(info.frames, info.samplerate, fileBytes);
        } else {
            found.problem = CountedProblem(sf, info, found.frames);
        }
    }
    sf_close(sf);
    return found;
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
            std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
            if (ec) found.emplace().problem = "could not be read: " + ec.message();
            else found = ExamineClipFile(file, fileBytes);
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
    // Read to the end rather than to the header's claim: the length the start found came from a
    // header, and the sound is what decides it.
    DecodeFrames(sf, info.channels, static_cast<sf_count_t>(kMaxClipSeconds * info.samplerate) + 1, &samples->data);
    sf_close(sf);
    const double holds = static_cast<double>(samples->Frames()) / info.samplerate;
    if (holds > kMaxClipSeconds || std::abs(holds - clip.length) > 0.1) {
        error = "clip \"" + clip.name + "\" was found at start to last " + SecondsText(clip.length) + " but its file " +
                clip.path + " holds " + (holds > kMaxClipSeconds ? "more than " + SecondsText(kMaxClipSeconds) : SecondsText(holds)) +
                " of sound";
        return nullptr;
    }
    return samples;
}

const AudioClip* AudioClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

AudioClipLibrary& AudioClipLibrary::Current() { return *World::Current().GetServices().clips; }

}  // namespace engine

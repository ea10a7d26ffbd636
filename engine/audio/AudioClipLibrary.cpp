#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <system_error>

#include <sndfile.h>

#include "engine/data/InputFile.h"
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
        SF_INFO info{};
        SNDFILE* sf = sf_open(file.string().c_str(), SFM_READ, &info);
        if (!sf) {
            problems.push_back("audio file " + shown + " could not be read: " + sf_strerror(nullptr));
            Log::Error(problems.back());
            continue;
        }
        sf_close(sf);
        if (info.samplerate <= 0) {
            problems.push_back("audio file " + shown + " has no sample rate");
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
        clip.length = static_cast<float>(static_cast<double>(info.frames) / info.samplerate);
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
    auto samples = std::make_shared<AudioSamples>();
    samples->sampleRate = info.samplerate;
    samples->channels = info.channels;
    if (info.frames > 0 && info.channels > 0) samples->data.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_count_t frames = samples->data.empty() ? 0 : sf_readf_float(sf, samples->data.data(), info.frames);
    sf_close(sf);
    samples->data.resize(static_cast<std::size_t>(std::max<sf_count_t>(frames, 0)) * static_cast<std::size_t>(std::max(info.channels, 0)));
    if (info.samplerate <= 0 || info.channels <= 0) {
        error = "audio file " + clip.path + " has no sample rate or channels";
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

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Every clip of the game, read once from the audio folder; each clip's length comes from its file.
class AudioClipLibrary {
public:
    // What a clip's file may hold. The longest clips, the ambient beds, last under a minute; a
    // header claiming days is a damaged file, and playing it would take gigabytes.
    static constexpr double kMaxClipSeconds = 300;
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;
    static constexpr int kMaxChannels = 8;

    // Reads every .wav, .ogg and .flac file under `folder`, each checked against the limits above
    // and its length against the sound the file really holds. Returns the problems found, one
    // line each naming the file; an empty list means all clips loaded.
    std::vector<std::string> LoadFolder(const std::filesystem::path& folder);
    // Adds a clip that has no file and no sound; for tests.
    const AudioClip& Add(std::string name, float length);
    // Adds a clip made in memory, as long as its samples.
    const AudioClip& Add(std::string name, AudioSamples samples);

    // The clip's sound: what it keeps, or what its file holds (never more than the longest clip).
    // None, with `error` set, when there is none or the file cannot be read.
    static std::shared_ptr<const AudioSamples> Samples(const AudioClip& clip, std::string& error);

    const AudioClip* Find(std::string_view name) const;

    // The current world's library.
    static AudioClipLibrary& Current();

private:
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace engine

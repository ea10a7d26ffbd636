/*
 * Holds what the backends have in common: which object each voice follows, the listener's object
 * and the volume of each named group. Sync pulls the objects' current positions into the backend
 * between BeginSync and Commit, so the backend gets a frame's placements as one batch.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

AudioDevice::AudioDevice() : life_(std::make_shared<detail::Life>()) {
    // Room for a busy battle's voices from the start, so that one more following its object in
    // play allocates nothing.
    followed_.reserve(64);
}

AudioDevice::~AudioDevice() { life_->alive = false; }

void AudioDevice::DestroyVoice(Voice voice) {
    // The pairing goes first, so that no later Sync places a voice the backend has released.
    Unfollow(voice);
    ReleaseVoice(voice);
}

void AudioDevice::Follow(Voice voice, Handle<GameObject> object) {
    for (auto& [v, o] : followed_)
        if (v == voice) {
            o = std::move(object);
            return;
        }
    followed_.emplace_back(voice, std::move(object));
}

void AudioDevice::Unfollow(Voice voice) {
    std::erase_if(followed_, [voice](auto& f) { return f.first == voice; });
}

void AudioDevice::Sync() {
    BeginSync();
    // An object that is gone gives null: its voice is not moved, and its entry stays until
    // Unfollow.
    for (auto& [voice, object] : followed_)
        if (GameObject* o = object.Get()) SetPosition(voice, o->GetTransform().Position());
    if (GameObject* l = listenerObject_.Get()) {
        auto& t = l->GetTransform();
        SetListener(t.Position(), t.Rotation());
    }
    Commit();
}

void AudioDevice::SetGroupVolume(std::string_view group, float volume) {
    for (auto& [name, v] : groupVolumes_)
        if (name == group) {
            v = volume;
            return;
        }
    groupVolumes_.emplace_back(std::string(group), volume);
}

float AudioDevice::GroupVolume(std::string_view group) const {
    for (const auto& [name, v] : groupVolumes_)
        if (name == group) return v;
    return 1.0f;
}

}  // namespace engine

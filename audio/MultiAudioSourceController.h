#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "audio/AudioType.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"

namespace velkaro {

// Plays an object's sounds by clip name: one source per listed clip, 2D or 3D, built under an
// "SFX" child when the object is created. OnFinish runs at the end of the request (once the sound
// has been started, scheduled, paused, stopped or changed), not when the sound ends, and runs
// whether or not the clip was found. While Muted, play, pause and stop requests do nothing at all.
class MultiAudioSourceController : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Entry i of each list describes clip i; the four lists beside soundsToPlay are at least as long.
    std::vector<const engine::AudioClip*> soundsToPlay;
    std::vector<float> volume;
    std::vector<bool> loop;
    std::vector<bool> playOnAwake;
    std::vector<AudioType> audioType;

    void PlayAudioClip(std::string_view clipName, Callback OnFinish = {});
    void PlayAudioClipWithDelay(std::string_view clipName, float delay, Callback OnFinish = {});
    void StopAudioClip(std::string_view clipName, Callback OnFinish = {});
    void PauseAudioClip(std::string_view clipName, Callback OnFinish = {});
    void PlaySelectedAudioClips(const std::vector<std::string>& clipNames, Callback OnFinish = {});
    void PauseSelectedAudioClips(const std::vector<std::string>& clipNames, Callback OnFinish = {});
    void PlayAllAudioClips(Callback OnFinish = {});
    void PauseAllAudioClips(Callback OnFinish = {});
    // The first clip, then the second once the first has had time to end, then OnFinish.
    void PlayAudioClipAfter(std::string_view firstClip, std::string_view secondClip, Callback OnFinish = {});
    // Clamped to 0..1.
    void AdjustAudioClipVolume(std::string_view clipName, float newVolume, Callback OnFinish = {});
    // Sets the loop flag (not a flip).
    void ToggleAudioClipLoop(std::string_view clipName, bool active, Callback OnFinish = {});
    // Later requests for that name find nothing.
    void RemoveAudioClip(std::string_view clipName, Callback OnFinish = {});
    // The first source whose clip bears exactly this name; nullptr, with a log line, when none does.
    // For use within the current call only.
    engine::AudioSource* ReturnAudioSource(std::string_view clipName);

    bool Muted() const { return muted_; }
    void SetMuted(bool muted) { muted_ = muted; }
    void Mute() { muted_ = true; }
    void Unmute() { muted_ = false; }

    // The sources built, in build order.
    const std::vector<engine::Handle<engine::AudioSource>>& Sources() const { return audioSourceManager; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    static void Describe(engine::Fields<MultiAudioSourceController>& f);

private:
    engine::Routine PlayerAudioClipAfterCR(std::string firstClip, std::string secondClip, Callback OnFinish);

    std::vector<engine::Handle<engine::AudioSource>> audioSourceManager;
    bool muted_ = false;
};

}  // namespace velkaro

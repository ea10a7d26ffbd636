/*
 * Builds one audio source per listed clip under an "SFX" child, then serves requests by clip name.
 * Awake fills audioSourceManager, and the named requests find their source there through
 * ReturnAudioSource. Play, pause and stop requests return at once while muted_ is set, but volume
 * and loop changes and removal go through regardless. Awake also enters the controller in the
 * registry, if there is one, and OnDestroy takes it out.
 */
#include "audio/MultiAudioSourceController.h"

#include <algorithm>
#include <string>

#include "audio/MultiAudioSourceManager.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {
// Callbacks default to empty, and calling an empty std::function throws, hence the test.
void Finish(const MultiAudioSourceController::Callback& OnFinish) {
    if (OnFinish) OnFinish();
}
}  // namespace

void MultiAudioSourceController::Describe(engine::Fields<MultiAudioSourceController>& f) {
    f.Field("soundsToPlay", &MultiAudioSourceController::soundsToPlay);
    f.Field("volume", &MultiAudioSourceController::volume, engine::Range::From(0, 1));
    f.Field("loop", &MultiAudioSourceController::loop);
    f.Field("playOnAwake", &MultiAudioSourceController::playOnAwake);
    // A new type needs an entry here, a case in AudioTypeName, and a template under the path Awake
    // builds from that name.
    f.Enum("audioType", &MultiAudioSourceController::audioType,
           std::vector<std::pair<std::string, AudioType>>{{"Audio2D", AudioType::Audio2D}, {"Audio3D", AudioType::Audio3D},
                                                          {"Speech", AudioType::Speech}, {"Ambience", AudioType::Ambience},
                                                          {"Effect3D", AudioType::Effect3D}});
    f.Method("Mute", &MultiAudioSourceController::Mute);
    f.Method("Unmute", &MultiAudioSourceController::Unmute);
}

// Built here, before any component of the object takes its first frame, so that an enemy can
// sound on its first frame.
void MultiAudioSourceController::Awake() {
    engine::World& world = GetWorld();
    engine::GameObject* sfx = world.CreateObject("SFX", &Object());
    sfx->SetAsFirstSibling();
    sfx->GetTransform().SetLocalPosition({0, 0, 0});

    for (std::size_t i = 0; i < soundsToPlay.size(); ++i) {
        const engine::AudioClip* clip = soundsToPlay[i];
        // A null entry is skipped without closing the gap: with clips A, null, C, clip C still
        // reads volume[2], though its source is the second in audioSourceManager.
        if (!clip) continue;
        // The editor's data must give every list an entry per clip; the build stops at the first
        // entry that breaks this, as it would at a missing source template.
        if (i >= volume.size() || i >= loop.size() || i >= playOnAwake.size() || i >= audioType.size()) {
            engine::Log::Error("The sound lists of " + Object().Name() + " are shorter than soundsToPlay at entry " +
                                   std::to_string(i) + " (" + clip->name + ").",
                               &Object());
            // Sources already built stay usable and the controller is still registered below: with
            // three clips but two volumes, entries 0 and 1 get sources.
            break;
        }
        const std::string path = std::string("AudioSourceTemplate/") + AudioTypeName(audioType[i]);
        const engine::Template* sourceTemplate = engine::Resources::Load(path);
        if (!sourceTemplate) {
            engine::Log::Error("There is no audio source template at " + path + ".", &Object());
            break;
        }
        engine::GameObject* voice = engine::Resources::Instantiate(*sourceTemplate, sfx);
        engine::AudioSource* source = voice ? voice->GetComponent<engine::AudioSource>() : nullptr;
        if (!source) {
            engine::Log::Error("The template at " + path + " carries no audio source.", &Object());
            break;
        }
        voice->SetName(clip->name);
        source->SetReportingObject(&Object());
        source->SetClip(clip);
        source->SetVolume(volume[i]);
        source->SetLoop(loop[i]);
        // Must come before the PlayAudioClip call below, which finds the source by searching this
        // list.
        audioSourceManager.emplace_back(source);
        if (playOnAwake[i]) {
            source->SetPlayOnAwake(true);
            PlayAudioClip(clip->name);
        } else {
            source->SetPlayOnAwake(false);
        }
    }

    if (MultiAudioSourceManager* registry = MultiAudioSourceManager::Instance.Get()) registry->RegisterController(this);
}

// Stops the sources directly when the object is enabled while muted, because StopAudioClip would
// return early on muted_.
void MultiAudioSourceController::OnEnable() {
    if (!muted_) return;
    for (auto& source : audioSourceManager)
        if (source) source->Stop();
}

void MultiAudioSourceController::OnDestroy() {
    if (MultiAudioSourceManager* registry = MultiAudioSourceManager::Instance.Get()) registry->UnregisterController(this);
}

// Compares with the clip's own name, not the source object's, and passes over handles whose source
// is gone or has no clip.
engine::AudioSource* MultiAudioSourceController::ReturnAudioSource(std::string_view clipName) {
    for (auto& handle : audioSourceManager) {
        engine::AudioSource* source = handle.Get();
        if (source && source->Clip() && source->Clip()->name == clipName) return source;
    }
    engine::Log::Info("Could not find the audio source that <color=orange>" + std::string(clipName) +
                          "</color> is attached to.",
                      &Object());
    return nullptr;
}

// A muted request is dropped together with its callback, not kept for later. When not muted, an
// unknown name is logged by the lookup and OnFinish still runs.
void MultiAudioSourceController::PlayAudioClip(std::string_view clipName, Callback OnFinish) {
    if (muted_) return;
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->Play();
    Finish(OnFinish);
}

void MultiAudioSourceController::PlayAudioClipWithDelay(std::string_view clipName, float delay, Callback OnFinish) {
    if (muted_) return;
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->PlayDelayed(delay);
    Finish(OnFinish);
}

void MultiAudioSourceController::StopAudioClip(std::string_view clipName, Callback OnFinish) {
    if (muted_) return;
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->Stop();
    Finish(OnFinish);
}

void MultiAudioSourceController::PauseAudioClip(std::string_view clipName, Callback OnFinish) {
    if (muted_) return;
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->Pause();
    Finish(OnFinish);
}

// Each name is played without a callback, so OnFinish runs once, after the last; a name that is
// not found does not stop the rest.
void MultiAudioSourceController::PlaySelectedAudioClips(const std::vector<std::string>& clipNames, Callback OnFinish) {
    if (muted_) return;
    for (auto& name : clipNames) PlayAudioClip(name);
    Finish(OnFinish);
}

void MultiAudioSourceController::PauseSelectedAudioClips(const std::vector<std::string>& clipNames, Callback OnFinish) {
    if (muted_) return;
    for (auto& name : clipNames) PauseAudioClip(name);
    Finish(OnFinish);
}

// Goes over the sources rather than their names, so two entries sharing a clip name are both
// started, where a lookup would reach only the first.
void MultiAudioSourceController::PlayAllAudioClips(Callback OnFinish) {
    if (muted_) return;
    for (auto& source : audioSourceManager)
        if (source) source->Play();
    Finish(OnFinish);
}

void MultiAudioSourceController::PauseAllAudioClips(Callback OnFinish) {
    if (muted_) return;
    for (auto& source : audioSourceManager)
        if (source) source->Pause();
    Finish(OnFinish);
}

// The names are copied into strings because the routine goes on over later frames, when the
// caller's views may no longer be valid.
void MultiAudioSourceController::PlayAudioClipAfter(std::string_view firstClip, std::string_view secondClip,
                                                    Callback OnFinish) {
    StartRoutine(PlayerAudioClipAfterCR(std::string(firstClip), std::string(secondClip), std::move(OnFinish)));
}

engine::Routine MultiAudioSourceController::PlayerAudioClipAfterCR(std::string firstClip, std::string secondClip,
                                                                   Callback OnFinish) {
    PlayAudioClip(firstClip);
    co_await engine::EndOfFrame();
    // Looked up again even while muted: the wait follows the clip's length, not its playback.
    engine::AudioSource* first = ReturnAudioSource(firstClip);
    if (!first) co_return;
    float length = first->Clip() ? first->Clip()->length : 0.0f;
    // Only the length is needed past this point, not the source pointer, which may not outlive the
    // wait. A clip of 2 s gives a wait of 2.1 s.
    co_await engine::Seconds(length + 0.1f);
    PlayAudioClip(secondClip);
    Finish(OnFinish);
}

// Works while muted too, so the setting is in place when sounds are allowed again. The clamp turns
// 1.5 into 1 and -0.2 into 0.
void MultiAudioSourceController::AdjustAudioClipVolume(std::string_view clipName, float newVolume, Callback OnFinish) {
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->SetVolume(std::clamp(newVolume, 0.0f, 1.0f));
    Finish(OnFinish);
}

void MultiAudioSourceController::ToggleAudioClipLoop(std::string_view clipName, bool active, Callback OnFinish) {
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) source->SetLoop(active);
    Finish(OnFinish);
}

void MultiAudioSourceController::RemoveAudioClip(std::string_view clipName, Callback OnFinish) {
    if (engine::AudioSource* source = ReturnAudioSource(clipName)) {
        // The handle leaves the list first, so lookups no longer find this source, at whatever
        // moment its object is really destroyed. The clip's entry in soundsToPlay stays.
        std::erase_if(audioSourceManager, [source](const auto& h) { return h.Raw() == source; });
        GetWorld().Destroy(&source->Object());
    }
    Finish(OnFinish);
}

}  // namespace velkaro

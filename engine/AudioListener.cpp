/*
 * Makes this component's object the audio device's listener on enable; on disable clears it only
 * if still current, so another listener's claim survives.
 */
#include "engine/AudioListener.h"

#include "engine/AudioDevice.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine {

void AudioListener::OnEnable() { GetWorld().GetServices().audio->SetListenerObject(&Object()); }

void AudioListener::OnDisable() {
    AudioDevice& device = *GetWorld().GetServices().audio;
    if (device.ListenerObject() == &Object()) device.SetListenerObject(nullptr);
}

}  // namespace engine

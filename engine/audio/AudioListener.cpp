/*
 * Makes its object the device's listener when enabled; disabling it clears the listener only if no
 * other object has taken the place since.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/Services.h"
#include "engine/scene/World.h"

namespace engine {

void AudioListener::OnEnable() { GetWorld().GetServices().audio->SetListenerObject(&Object()); }

void AudioListener::OnDisable() {
    AudioDevice& device = *GetWorld().GetServices().audio;
    if (device.ListenerObject() == &Object()) device.SetListenerObject(nullptr);
}

}  // namespace engine

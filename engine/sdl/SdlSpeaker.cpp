/*
 * Plays float stereo by asking a caller's function for each stretch of sound. Open starts the
 * audio subsystem and a device, whose own thread then calls Fill; the destructor closes the device
 * before it releases the subsystem.
 */
#include "engine/sdl/SdlSpeaker.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<SdlSpeaker> SdlSpeaker::Open(int frequency, int frames, Pull pull, std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0) {
        problem = std::string("SDL's audio driver is \"") + (driver ? driver : "") + "\"";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlSpeaker> speaker(new SdlSpeaker());
    speaker->pull_ = std::move(pull);
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(frames);
    want.callback = &SdlSpeaker::Fill;
    want.userdata = speaker.get();
    SDL_AudioSpec got{};
    speaker->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    // The destructor does nothing while device_ is 0, so the subsystem has to be released here.
    // The error is copied first, before that call can disturb it.
    if (!speaker->device_) {
        problem = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(speaker->device_, 0);
    return speaker;
}

SdlSpeaker::~SdlSpeaker() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Fill(void* self, unsigned char* stream, int bytes) {
    // A frame is two floats, 8 bytes, so 4096 bytes ask for 512 frames.
    static_cast<SdlSpeaker*>(self)->pull_(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace engine

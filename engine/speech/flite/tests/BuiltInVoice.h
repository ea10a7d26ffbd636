#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/openal/OpenAlAudioDevice.h"
#include "engine/scene/World.h"
#include "engine/Services.h"
#include "engine/speech/flite/FliteSpeech.h"
#include "engine/tests/LogCapture.h"

namespace engine::testing {

// A world on the OpenAL loopback device, its frames run by hand and each one's sound mixed and
// kept, so a test can hear what the built-in voice said.
class VoiceWorld {
public:
    static constexpr double kFrame = 1.0 / 60;

    VoiceWorld() {
        auto opened = OpenAlAudioDevice::OpenLoopback();
        if (!opened) return;
        device = opened.get();
        world.GetServices().audio = std::move(opened);
        world.CreateObject("Player")->AddComponent<AudioListener>();
        world.Step(kFrame);
    }

    // One frame and its share of mixed sound; returns the frame's loudest sample.
    float Frame() {
        world.Step(kFrame);
        std::vector<float> out(static_cast<std::size_t>(device->Frequency() / 60) * 2);
        device->Render(out.data(), static_cast<int>(out.size() / 2));
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::abs(v));
        heard.insert(heard.end(), out.begin(), out.end());
        return peak;
    }

    // Frames until `done` holds, waiting a little between them for the worker; false after
    // `seconds` of wall-clock time.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 10) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    engine::tests::LogCapture quiet;
    World world;
    OpenAlAudioDevice* device = nullptr;
    std::vector<float> heard;
};

}  // namespace engine::testing

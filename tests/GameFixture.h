#pragma once

#include <span>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Platform.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"

namespace engine {
class Button;
class HeadlessPlatform;
class ResourceLibrary;
}  // namespace engine

namespace velkaro::test {

// One trace record: its "ev" and its fields, in order, each as its text.
struct TraceRecord {
    std::string ev;
    std::vector<std::pair<std::string, std::string>> fields;

    bool Has(std::string_view key) const;
    // A field as text ("" when absent); numbers in their usual decimal form.
    std::string Text(std::string_view key) const;
};

// Keeps every trace record of the run.
class TraceRecorder : public engine::TraceSink {
public:
    void Record(std::string_view ev, std::span<const engine::TraceField> fields) override;
    const std::vector<TraceRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    std::vector<TraceRecord> records_;
};

// A world on the headless backends with the game's data and component kinds, stepped by hand
// with frames of a fixed length, and a record of what was logged and traced.
class GameFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    GameFixture();
    ~GameFixture() override;

    // --- time ----------------------------------------------------------------------------------
    void Step(int frames = 1);
    // Whole frames until at least this much game time has passed.
    void RunFor(double seconds);
    // One frame with the key down (Escape is the back key).
    void StepWithKey(engine::KeyCode key);

    // --- objects and data ----------------------------------------------------------------------
    // An object whose components `build` adds (with Add<T>) and sets up before any of them wakes,
    // as a template instance would be.
    engine::GameObject* MakeObject(std::string name, const std::function<void(engine::GameObject&)>& build = {},
                                   engine::GameObject* parent = nullptr);
    template <class T>
    static T& Add(engine::GameObject& object) {
        return static_cast<T&>(*object.AddUnawoken(std::make_unique<T>()));
    }
    // A clip without a file, known to templates and controllers from now on.
    const engine::AudioClip* AddClip(std::string name, float lengthSeconds);
    // Requests the scene and steps until it has loaded; false when it did not within a few frames.
    bool LoadScene(const std::string& name);
    // Templates are read from here (resources/<path>.json, scenes/<name>.json).
    static std::filesystem::path AssetsFolder();
    engine::ResourceLibrary& Resources();
    engine::HeadlessPlatform& Platform();

    // --- screens -------------------------------------------------------------------------------
    // The button on the open screen `screen` whose click runs `handler`, found as the headless
    // `press` finds it; nullptr when none.
    engine::Button* FindButton(std::string_view screen, std::string_view handler);
    // Clicks it as the headless `press` does; false when there is none or it is not usable.
    bool Press(std::string_view screen, std::string_view handler);
    // Presses as the headless runner does, inside a frame once its input has been read, so that a
    // scene load it starts completes at the end of that frame. `afterPress` looks at the screen in
    // that frame, before the load takes it away.
    bool PressInFrame(std::string_view screen, std::string_view handler, const std::function<void()>& afterPress = {});

    // --- what happened -------------------------------------------------------------------------
    bool Logged(std::string_view text) const { return log.Contains(text); }
    int LoggedCount(std::string_view text) const { return log.Count(text); }
    const std::vector<TraceRecord>& TraceRecords() const { return trace.Records(); }
    std::vector<TraceRecord> TraceRecords(std::string_view ev) const;
    // "open SplashUI", "close SplashUI", ...
    std::vector<std::string> MenuEvents() const;
    // "play Level1 GameManager" (op, clip, object); "play-delayed" records add the delay.
    std::vector<std::string> AudioEvents() const;
    void ClearRecords();

    engine::tests::LogCapture log;
    TraceRecorder trace;
    engine::World world;

private:
    std::vector<engine::KeyCode> keysNextFrame_;
};

}  // namespace velkaro::test

using velkaro::test::GameFixture;
using velkaro::test::TraceRecord;

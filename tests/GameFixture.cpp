/*
 * Steps an engine world by hand for the game's tests and turns what it traces into text they can
 * compare. The constructor routes trace records to the recorder, gives the world its content and
 * hooks queued keys into its input phase; the destructor detaches the recorder again. Game time
 * passes when the world is stepped, so a requested scene load or a queued key waits for a frame.
 * The menu and audio summaries are built afterwards from the recorded fields.
 */
#include "tests/GameFixture.h"

#include <cmath>
#include <sstream>
#include <variant>

#include "app/GameTypes.h"
#include "app/VelkaroProbe.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"

namespace velkaro::test {

bool TraceRecord::Has(std::string_view key) const {
    for (auto& f : fields)
        if (f.first == key) return true;
    return false;
}

// The first field with the key wins. An absent field and an empty one both give "", so Has is
// needed to tell them apart.
std::string TraceRecord::Text(std::string_view key) const {
    for (auto& f : fields)
        if (f.first == key) return f.second;
    return "";
}

void TraceRecorder::Record(std::string_view ev, std::span<const engine::TraceField> fields) {
    // The record's texts are gone once it has been emitted: each value is kept as its text.
    TraceRecord record{std::string(ev), {}};
    for (const auto& f : fields) {
        // A fresh stream per field keeps the default format: six significant digits, so 0.1234567
        // is kept as 0.123457. Bools have a branch of their own below, as the stream would print
        // them as 1 and 0.
        std::ostringstream out;
        std::visit(
            [&out](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, engine::Vector3>)
                    out << '[' << v.x << ", " << v.y << ", " << v.z << ']';
                else if constexpr (std::is_same_v<V, bool>)
                    out << (v ? "true" : "false");
                else
                    out << v;
            },
            f.value);
        record.fields.emplace_back(std::string(f.key), out.str());
    }
    records_.push_back(std::move(record));
}

GameFixture::GameFixture() {
    RegisterGameTypes();
    engine::Trace::SetSink(&trace);
    auto library = std::make_shared<engine::ResourceLibrary>(AssetsFolder());
    world.GetServices().resources = library;
    // The builder holds its own share of the library, so the library lives at least as long as the
    // builder.
    world.Scenes().SetBuilder(
        [library](const std::string& name, engine::World& w) { return library->BuildScene(w, name); });
    if (auto audio = AssetsFolder() / "audio"; std::filesystem::is_directory(audio))
        world.GetServices().clips->LoadFolder(audio);
    // Keys go down inside the frame, and emptying the queue keeps them from being pressed again in
    // the next one.
    world.InputRead().Add([this] {
        for (auto key : keysNextFrame_) Platform().PressKey(key);
        keysNextFrame_.clear();
    });
}

// The sink points at a member, so it is detached before that member is destroyed.
GameFixture::~GameFixture() { engine::Trace::SetSink(nullptr); }

std::filesystem::path GameFixture::AssetsFolder() {
#ifdef VELKARO_DEFAULT_ASSETS
    if (std::filesystem::is_directory(VELKARO_DEFAULT_ASSETS)) return VELKARO_DEFAULT_ASSETS;
#endif
    return "assets";
}

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
}

void GameFixture::RunFor(double seconds) {
    // The 1e-9 absorbs rounding in the division, which could otherwise add a frame: 1 second gives
    // 60 frames, while 0.11 seconds is 6.6 frames and gives 7.
    Step(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)));
}

void GameFixture::StepWithKey(engine::KeyCode key) {
    keysNextFrame_.push_back(key);
    Step();
}

engine::GameObject* GameFixture::MakeObject(std::string name, const std::function<void(engine::GameObject&)>& build,
                                            engine::GameObject* parent) {
    engine::GameObject* object = world.CreateUnawoken(std::move(name), parent);
    if (build) build(*object);
    world.Wake(object);
    return object;
}

const engine::AudioClip* GameFixture::AddClip(std::string name, float lengthSeconds) {
    return &world.GetServices().clips->Add(std::move(name), lengthSeconds);
}

bool GameFixture::LoadScene(const std::string& name) {
    world.Scenes().Load(name);
    // The load finishes while stepping, within ten frames at most. The name check below also
    // catches a different scene being active at the end.
    for (int i = 0; i < 10 && world.Scenes().LoadPending(); ++i) Step();
    return !world.Scenes().LoadPending() && world.Scenes().Active().name == name;
}

engine::ResourceLibrary& GameFixture::Resources() { return *world.GetServices().resources; }

engine::HeadlessPlatform& GameFixture::Platform() {
    return static_cast<engine::HeadlessPlatform&>(*world.GetServices().platform);
}

engine::Button* GameFixture::FindButton(std::string_view screen, std::string_view handler) {
    // The headless press's own lookup, so a test presses exactly what a script would.
    return VelkaroProbe().FindButton(screen, handler);
}

bool GameFixture::Press(std::string_view screen, std::string_view handler) {
    engine::Button* button = FindButton(screen, handler);
    return button && button->Click();
}

bool GameFixture::PressInFrame(std::string_view screen, std::string_view handler, const std::function<void()>& afterPress) {
    bool pressed = false;
    // The hook refers to locals of this call, so it has to be removed before returning. afterPress
    // runs even when the press failed.
    auto token = world.InputRead().Add([&] {
        pressed = Press(screen, handler);
        if (afterPress) afterPress();
    });
    Step();
    world.InputRead().Remove(token);
    return pressed;
}

// Returns copies, which stay valid after ClearRecords, unlike the reference from the overload
// without arguments.
std::vector<TraceRecord> GameFixture::TraceRecords(std::string_view ev) const {
    std::vector<TraceRecord> out;
    for (auto& r : trace.Records())
        if (r.ev == ev) out.push_back(r);
    return out;
}

std::vector<std::string> GameFixture::MenuEvents() const {
    std::vector<std::string> out;
    for (auto& r : TraceRecords("menu")) out.push_back(r.Text("op") + " " + r.Text("menu"));
    return out;
}

std::vector<std::string> GameFixture::AudioEvents() const {
    std::vector<std::string> out;
    for (auto& r : TraceRecords("audio")) {
        std::string line = r.Text("op") + " " + r.Text("clip") + " " + r.Text("object");
        if (r.Has("delay")) line += " " + r.Text("delay");
        out.push_back(line);
    }
    return out;
}

void GameFixture::ClearRecords() {
    log.Clear();
    trace.Clear();
}

}  // namespace velkaro::test

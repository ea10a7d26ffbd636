// The content loader: any text as a template, a scene or the settings is checked, and either
// refused with problems that name the file or built; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "core/GameSettings.h"
#include "engine/Log.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Assets() {
    static const ScratchFolder scratch("velkaro-fuzz-content-");
    static const fs::path assets = scratch.Path() / "assets";
    return assets;
}

// The folders are made on each call because every input starts by deleting the whole tree, and an
// ofstream creates no folders itself.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// True when each line of the problems starts with the file. A closing newline adds no empty line
// to check: for "a\n", start moves to 2, the size, and the loop ends.
bool NamesItsFile(const std::string& problems, const std::string& file) {
    for (std::size_t start = 0; start < problems.size();) {
        auto end = problems.find('\n', start);
        if (problems.compare(start, file.size(), file) != 0) return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        velkaro::RegisterGameTypes();
        engine::Log::AddListener([](const engine::LogEntry&) {});
        return true;
    }();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);

    try {
        velkaro::GameSettings::Parse(text, "settings.json");
    } catch (const velkaro::GameSettingsError& e) {
        if (std::string(e.what()).rfind("settings.json: ", 0) != 0) std::abort();
    }

    fs::remove_all(Assets());
    // The game's own settings stand beside any template, as the start checks them before one loads
    // (a link button asks them for its address).
    static const std::string settings = [] {
        std::ifstream in(fs::path(VELKARO_DEFAULT_ASSETS) / velkaro::GameSettings::kFileName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Write(Assets() / velkaro::GameSettings::kFileName, settings);
    Write(Assets() / "resources" / "Fuzz.json", text);
    Write(Assets() / "scenes" / "Fuzz.json", text);
    engine::World world;
    auto library = std::make_shared<engine::ResourceLibrary>(Assets());
    world.GetServices().resources = library;
    if (const engine::Template* t = library->Load("Fuzz")) {
        library->Instantiate(world, *t);
        world.Step(1.0 / 60.0);
    } else if (!NamesItsFile(library->LastError(), "assets/resources/Fuzz.json")) {
        std::abort();
    }
    if (library->BuildScene(world, "Fuzz")) world.Step(1.0 / 60.0);
    return 0;
}

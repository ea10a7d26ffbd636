// The saved-progress reader: any file reads as a store (a damaged value's key reset, the file as
// it was kept beside) or is set aside whole; what was read is what the next save writes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/FileStore.h"
#include "engine/Log.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path& Folder() {
    static const ScratchFolder scratch("velkaro-fuzz-save-");
    return scratch.Path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int quiet = engine::Log::AddListener([](const engine::LogEntry&) {});
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    fs::path file = Folder() / "prefs.json";
    std::ofstream(file, std::ios::binary) << text;

    engine::FileStore store(file);
    fs::path aside = file;
    aside += ".damaged";
    if (!store.ResetKeys().empty() && ReadAll(aside) != text) std::abort();
    if (fs::exists(file)) {
        // Read as a store: a save and a new read give the same values.
        auto values = store.Values();
        store.Flush();
        if (engine::FileStore(file).Values() != values) std::abort();
    } else {
        // Set aside: nothing read, and the damaged file kept byte for byte.
        if (!store.Values().empty() || ReadAll(aside) != text) std::abort();
    }
    return 0;
}

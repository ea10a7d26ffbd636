/*
 * Finds the desktop module on disk, loads it and hands out its table of backends once its stamp
 * equals the game's own. Load walks the paths from Places and gives the first file that exists to
 * Open, which checks the entry point, then the stamp. The outcome, table or failure text, is kept
 * for the whole process, so later calls to Load repeat it without touching the disk.
 */
#include "app/DesktopModule.h"

#include <cstring>
#include <optional>
#include <system_error>

#include <dlfcn.h>

#include "app/DesktopBackends.h"
#include "app/GameBoot.h"

namespace velkaro {

bool DesktopBackends::Stamp::operator==(const Stamp& other) const {
    // A null version matches nothing, not even another null. The text is compared because each
    // side holds its own copy of the string.
    return version && other.version && std::strcmp(version, other.version) == 0 && backendsSize == other.backendsSize &&
           optionsSize == other.optionsSize && recordersSize == other.recordersSize;
}

std::vector<std::filesystem::path> DesktopModule::Places(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> places;
    if (executable.empty()) return places;
    places.push_back(executable.parent_path() / kFileName);
#ifdef VELKARO_MODULE_DIR
    // With "lib/x" as the folder, /usr/bin/game looks in /usr/lib/x.
    places.push_back(executable.parent_path().parent_path() / VELKARO_MODULE_DIR / kFileName);
#endif
    return places;
}

const DesktopBackends* DesktopModule::Open(const std::filesystem::path& file, std::string& error) {
    // Bound at once, so that a symbol the game lacks is a refusal here rather than a crash in play.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // The loader's message names the file as a rule; said here too where it does not.
        std::string why = dlerror();
        error = why.find(file.string()) == std::string::npos ? file.string() + ": " + why : why;
        error = "the desktop module cannot be loaded: " + error;
        return nullptr;
    }
    auto entry = reinterpret_cast<DesktopEntry>(dlsym(handle, kDesktopEntry));
    if (!entry) {
        error = file.string() + " has no " + kDesktopEntry + ": it is not the game's desktop module";
        dlclose(handle);
        return nullptr;
    }
    const DesktopBackends* backends = entry();
    static constexpr DesktopBackends::Stamp kOwn = DesktopStamp(VELKARO_VERSION);
    // The stamp is the struct's first member, so it can be read even where the later members'
    // layout differs.
    if (!backends || !(backends->stamp == kOwn)) {
        error = file.string() + " is of another build of the game (" +
                (backends && backends->stamp.version ? backends->stamp.version : "no version") + ", this game is " +
                kOwn.version + "); build or install the two together";
        // Left loaded: its code may already be running constructors of its own statics.
        return nullptr;
    }
    // The handle stays open: the table is the module's own static, and unloading would leave this
    // pointer dangling.
    return backends;
}

const DesktopBackends* DesktopModule::Load(std::string& error) {
    static const DesktopBackends* loaded = nullptr;
    static std::string failure;
    if (loaded) return loaded;
    // Text here marks an earlier failure, so each failing path must set it.
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    auto places = Places(GameBoot::ExecutablePath());
    for (const auto& place : places) {
        std::error_code ignored;
        if (!std::filesystem::exists(place, ignored)) continue;
        // The first existing file settles it: if refused, the next place is not tried.
        loaded = Open(place, failure);
        if (!loaded) error = failure;
        return loaded;
    }
    failure = std::string(kFileName) + " is not installed: the game looked for it in";
    for (std::size_t i = 0; i < places.size(); ++i) failure += (i ? " and " : " ") + places[i].parent_path().string();
    if (places.empty()) failure += " no folder (the system does not say where the game is)";
    error = failure;
    return nullptr;
}

}  // namespace velkaro

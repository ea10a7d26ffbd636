/*
 * Locates the content folder and turns it into a playable world. The folder comes from the
 * caller's request or from a search that starts at the program's own path. Boot then registers the
 * component kinds, shares one resource library between the world's services and its scene builder,
 * and runs the loaders and checks. Their complaints gather in one list instead of stopping at the
 * first. The start scene loads only when that list is empty; otherwise the whole list leaves as a
 * single GameBootError.
 */
#include "app/GameBoot.h"

#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/RequiredContent.h"
#include "combat/CombatContentCheck.h"
#include "core/MainModeContentCheck.h"
#include "core/GameSettings.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/scene/World.h"
#include "menus/ScreenTexts.h"
#include "screens/Captions.h"
#include "tutorial/TutorialContentCheck.h"

namespace velkaro {

std::filesystem::path GameBoot::DefaultAssetsFolder() {
    return FindAssetsFolder(ExecutablePath());
}

std::filesystem::path GameBoot::ExecutablePath() {
    // The error_code overload keeps a failed read of the link from throwing. The empty path
    // returned instead makes FindAssetsFolder leave out the folder beside the executable and go on
    // with the other candidates.
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::filesystem::path GameBoot::FindAssetsFolder(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    // Order is priority. With an executable at /opt/game/bin/velkaro, the two parent_path() calls
    // give /opt/game, and VELKARO_DATA_DIR is appended to that.
    std::vector<fs::path> candidates;
#ifdef VELKARO_DATA_DIR
    // An installed game moves as a whole: its content is beside the folder of its executable.
    if (!executable.empty()) candidates.push_back(executable.parent_path().parent_path() / VELKARO_DATA_DIR);
#endif
#ifdef VELKARO_DEFAULT_ASSETS
    candidates.emplace_back(VELKARO_DEFAULT_ASSETS);
#endif
#if defined(VELKARO_INSTALL_PREFIX) && defined(VELKARO_DATA_DIR)
    candidates.push_back(fs::path(VELKARO_INSTALL_PREFIX) / VELKARO_DATA_DIR);
#endif
    // A candidate counts only if it holds a "scenes" directory, so an empty or half-copied folder
    // is passed over. One that cannot be examined is passed over too, since the error goes into
    // the code instead of being thrown.
    for (const auto& folder : candidates)
        if (std::error_code error; fs::is_directory(folder / "scenes", error)) return folder;
    return "assets";
}

std::filesystem::path GameBoot::AssetsFolder(std::string_view requested) {
    // A requested folder is taken as given, with no search and no fallback; a wrong one shows up
    // as problems in Boot.
    return requested.empty() ? DefaultAssetsFolder() : std::filesystem::path(requested);
}

bool GameBoot::Boot(engine::World& world, std::string_view startScene, const std::filesystem::path& assetsFolder) {
    RegisterGameTypes();

    engine::Services& services = world.GetServices();
    auto library = std::make_shared<engine::ResourceLibrary>(assetsFolder);
    services.resources = library;
    // The builder captures the shared pointer by value, so the library lives as long as the
    // builder does, even if the service is replaced.
    world.Scenes().SetBuilder([library](const std::string& name, engine::World& w) { return library->BuildScene(w, name); });

    // Clips and layer names first: templates name both, and the check below looks them up.
    std::vector<std::string> problems;
    // A content folder without "audio" is not a problem at this point; clip loading is simply
    // skipped.
    if (std::error_code missing; std::filesystem::is_directory(assetsFolder / "audio", missing)) {
        const auto audio = assetsFolder / "audio";
        for (auto& p : services.clips->LoadFolder(audio)) problems.push_back(p);
    }
    const std::filesystem::path voiceLines = std::filesystem::path("audio") / "voice" / "VoiceLines.json";
    for (auto& p : Captions::LoadTexts(assetsFolder / voiceLines, library->DisplayName(voiceLines))) problems.push_back(p);
    // The exception becomes one more line in the list, so a bad settings file does not hide the
    // problems found by the checks after it.
    try {
        GameSettings::Current().ApplyLayerNames();
    } catch (const GameSettingsError& e) {
        problems.emplace_back(e.what());
    }
    for (auto& p : RequiredContent::Game().Missing(*library)) problems.push_back(p);
    for (auto& p : library->CheckAll()) problems.push_back(p);
    // What play needs of the fighters' data, refused here rather than failing mid-round.
    for (auto& p : CheckCombatContent(*library)) problems.push_back(p);
    for (auto& p : CheckTutorialContent(*library)) problems.push_back(p);
    for (auto& p : CheckMainModeContent(*library)) problems.push_back(p);
    // Named, like every other file, by the content folder's own name.
    const std::string texts = library->DisplayName(ScreenTexts::kFile);
    static const std::vector<std::string> kLines = {
        "ConnectionPanel", "IdleTimeout", "WearableLost", "WearableBack", "PauseCountIn", "PauseLeaveConfirm",
        "PauseStay", "ConfirmSilence", "ConfirmSpeechOff", "EnemyFromLeft", "EnemyFromRight", "OtherKey",
        "SpeechServerBack", "SettingsReset"};
    // The check names its file by the bare kFile path. A line that starts with it has that prefix
    // swapped for the display name and keeps the rest; other lines pass unchanged.
    for (auto& p : ScreenTexts::Reload(assetsFolder).Check(RequiredContent::Game().SpokenScreens(), kLines, assetsFolder))
        problems.push_back(p.starts_with(ScreenTexts::kFile) ? texts + p.substr(std::string_view(ScreenTexts::kFile).size()) : p);

    if (!problems.empty()) {
        // Two problems in the folder "assets" begin the message with "the game's data has 2
        // problems (assets folder assets):", and each problem follows on its own line, indented by
        // two spaces.
        std::string message = "the game's data has " + std::to_string(problems.size()) +
                              (problems.size() == 1 ? " problem" : " problems") + " (assets folder " +
                              assetsFolder.generic_string() + "):";
        for (auto& p : problems) message += "\n  " + p;
        throw GameBootError(message);
    }
    return world.Scenes().LoadNow(startScene);
}

}  // namespace velkaro

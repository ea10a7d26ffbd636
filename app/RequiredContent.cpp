#include "app/RequiredContent.h"

#include <filesystem>

#include "audio/AudioType.h"
#include "combat/EnemySpawner.h"
#include "core/GameConstants.h"
#include "core/ModeManager.h"
#include "engine/data/ResourceLibrary.h"

namespace velkaro {

namespace fs = std::filesystem;

void RequiredContent::Template(std::string resourcePath, std::string neededBy) {
    required_.push_back({false, std::move(resourcePath), std::move(neededBy)});
}

void RequiredContent::Scene(std::string name, std::string neededBy) {
    required_.push_back({true, std::move(name), std::move(neededBy)});
}

void RequiredContent::NotYetMade(std::string resourcePath, std::string neededBy) {
    pending_.push_back({false, std::move(resourcePath), std::move(neededBy)});
}

std::vector<std::string> RequiredContent::Missing(const engine::ResourceLibrary& library) const {
    std::vector<std::string> lines;
    for (const Entry& e : required_) {
        fs::path relative = e.scene ? fs::path("scenes") / (e.name + ".json") : fs::path("resources") / (e.name + ".json");
        std::error_code ec;
        if (fs::is_regular_file(library.AssetsFolder() / relative, ec)) continue;
        lines.push_back(library.DisplayName(relative) + ": missing; it holds the " + (e.scene ? "scene \"" : "template \"") +
                        e.name + "\" that " + e.neededBy + " opens");
    }
    return lines;
}

const RequiredContent& RequiredContent::Game() {
    static const RequiredContent content = [] {
        RequiredContent c;
        for (std::string_view scene : {GameConstants::SCENE_SPLASH, GameConstants::SCENE_MODESELECT, GameConstants::SCENE_MAIN})
            c.Scene(std::string(scene), "the game");
        for (auto mode : {ModeManager::Mode::Splash, ModeManager::Mode::ModeSelect, ModeManager::Mode::Main}) {
            std::string name(ModeManager::ModeName(mode));
            c.Template("Modes/" + name + "Mode", "the mode manager's " + name + " mode");
        }
        for (const char* screen : {"SplashUI", "StartUI", "BlankLoadingUI", "ModeSelectUI", "SettingsUI", "EnemiesUI",
                                   "WinnerUI", "LevelEndUI", "PlayerDiedUI", "ContinueUI", "GameTipUI"})
            c.Template(std::string("UI/") + screen, std::string("the screen ") + screen);
        c.Template(EnemySpawner::kTutorialResource, "the enemy spawner's lessons");
        for (auto type : {AudioType::Audio2D, AudioType::Audio3D, AudioType::Speech, AudioType::Ambience})
            c.Template(std::string("AudioSourceTemplate/") + AudioTypeName(type), "every multi-source audio controller");
        return c;
    }();
    return content;
}

}  // namespace velkaro

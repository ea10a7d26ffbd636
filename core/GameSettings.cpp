/*
 * Turns the settings JSON into a checked GameSettings and keeps the result for the current assets
 * folder. Current goes through LoadFile to Parse, which refuses unknown keys first and then checks
 * the addresses, the layers and the difficulties in turn. The first problem throws
 * GameSettingsError, so a caller never receives half-filled settings. The layer names reach the
 * engine only when ApplyLayerNames is called.
 */
#include "core/GameSettings.h"

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/data/DataFile.h"
#include "engine/InputFile.h"
#include "engine/scene/Layers.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"

namespace velkaro {

namespace {

constexpr std::size_t kMaxLayers = 32;
constexpr std::size_t kMaxDifficulties = 5;
// The play screen has this many hearts to show.
constexpr int kMaxHealth = 6;

// Since this never returns, the code after a failed check can rely on the condition that was
// checked.
[[noreturn]] void Fail(const std::string& file, std::string_view key, const std::string& problem) {
    throw GameSettingsError(file + ": " + engine::datafile::Quote(key) + ": " + problem);
}

// The key must be present even when its text may be empty; mayBeEmpty lets through "" and not a
// missing key. A number in its place gives "expected text, got number".
std::string ReadText(const nlohmann::json& root, const std::string& file, const char* key, bool mayBeEmpty = false) {
    if (!root.contains(key)) Fail(file, key, "missing");
    // The JSON library's const operator[] requires an existing key, so the contains test has to
    // come first.
    const auto& v = root[key];
    if (!v.is_string()) Fail(file, key, "expected text, got " + std::string(v.type_name()));
    auto text = v.get<std::string>();
    if (text.empty() && !mayBeEmpty) Fail(file, key, "must not be empty");
    return text;
}

// Only characters that can stand in a URL unescaped, so the address can be pasted into a link as is.
bool PlainURLText(std::string_view s) {
    // Taken as unsigned, the bytes of non-ASCII text are 0x80 and up and fail the upper bound; an
    // "é" in UTF-8 is refused at its first byte. The characters ?, & and # are refused because
    // they would start or split a link's query or fragment.
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}' || c == '?' || c == '&' || c == '#')
            return false;
    return true;
}

}  // namespace

GameSettings GameSettings::Parse(std::string_view text, const std::string& fileName) {
    std::string problem;
    std::optional<nlohmann::json> parsed = engine::datafile::ParseJson(text, fileName, problem);
    // ParseJson's message is taken to start with the file name and two more characters; they are
    // cut so that the name does not appear twice.
    if (!parsed) throw GameSettingsError(fileName + ": not valid JSON: " + problem.substr(fileName.size() + 2));
    nlohmann::json root = std::move(*parsed);
    if (!root.is_object()) throw GameSettingsError(fileName + ": expected an object at the top");

    static const std::set<std::string, std::less<>> known = {"supportEmail", "websiteBaseURL", "layerNames",
                                                                "difficulties"};
    // The difficulties are optional, so without this check a misspelt key would pass unnoticed and
    // the default would be played.
    for (auto& [key, value] : root.items())
        if (!known.contains(key)) Fail(fileName, key, "unknown key");

    GameSettings s;
    // Empty where the game has no such address: its link is then not shown.
    s.supportEmail = ReadText(root, fileName, "supportEmail", true);
    auto at = s.supportEmail.find('@');
    // The @ needs text on both sides. In "a@b" it is at 1 and 1 + 1 is not the size 3, so it
    // passes; "@b" fails at 0 and "a@" fails because 1 + 1 is its size.
    if (!s.supportEmail.empty() &&
        (at == std::string::npos || at == 0 || at + 1 == s.supportEmail.size() || !PlainURLText(s.supportEmail)))
        Fail(fileName, "supportEmail", "expected an address like name@example.com, got " + engine::datafile::Quote(s.supportEmail));

    s.websiteBaseURL = ReadText(root, fileName, "websiteBaseURL", true);
    if (!s.websiteBaseURL.empty() &&
        (!(s.websiteBaseURL.starts_with("https://") || s.websiteBaseURL.starts_with("http://")) ||
         !PlainURLText(s.websiteBaseURL) || s.websiteBaseURL.ends_with("/")))
        Fail(fileName, "websiteBaseURL",
             "expected an http(s) address without a trailing slash, got " + engine::datafile::Quote(s.websiteBaseURL));

    if (!root.contains("layerNames")) Fail(fileName, "layerNames", "missing");
    const auto& layers = root["layerNames"];
    if (!layers.is_array()) Fail(fileName, "layerNames", "expected a list of names");
    if (layers.empty() || layers.size() > kMaxLayers)
        Fail(fileName, "layerNames", "expected 1 to " + std::to_string(kMaxLayers) + " names");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        auto where = "layerNames[" + std::to_string(i) + "]";
        if (!layers[i].is_string() || layers[i].get<std::string>().empty()) Fail(fileName, where, "expected a name");
        auto name = layers[i].get<std::string>();
        // insert reports false for a name already in the set, so the second occurrence is the one
        // named in the error.
        if (!seen.insert(name).second) Fail(fileName, where, engine::datafile::Quote(name) + " is listed twice");
        s.layerNames.push_back(std::move(name));
    }
    // There is a first name to look at, because an empty list was refused above.
    if (s.layerNames.front() != "Default") Fail(fileName, "layerNames[0]", "must be \"Default\"");

    if (root.contains("difficulties")) {
        const auto& list = root["difficulties"];
        if (!list.is_array() || list.empty() || list.size() > kMaxDifficulties)
            Fail(fileName, "difficulties", "expected a list of 1 to " + std::to_string(kMaxDifficulties) + " difficulties");
        // Drops the built-in "Normal" entry, which would otherwise stand ahead of the file's own.
        // With no list in the file it stays, with health 4 and scale 1.
        s.difficulties.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "difficulties[" + std::to_string(i) + "]";
            const auto& d = list[i];
            if (!d.is_object()) Fail(fileName, where, "expected an object with \"name\", \"health\" and \"answerWindowScale\"");
            for (auto& [key, value] : d.items())
                if (key != "name" && key != "health" && key != "answerWindowScale") Fail(fileName, where + "." + key, "unknown key");
            Difficulty difficulty;
            difficulty.name = ReadText(d, fileName, "name");
            // The tests run left to right, so the value is read only once it is known to exist and
            // to be an integer. A health written as 4.0 counts as floating point in the JSON
            // library and is refused.
            if (!d.contains("health") || !d["health"].is_number_integer() || d["health"].get<int>() < 1 ||
                d["health"].get<int>() > kMaxHealth)
                Fail(fileName, where + ".health", "expected a whole number, 1 to " + std::to_string(kMaxHealth));
            difficulty.health = d["health"].get<int>();
            // A plain 1 is accepted as well as 1.0. Both bounds are included, and they are tested
            // on the double before the value is narrowed to float.
            if (!d.contains("answerWindowScale") || !d["answerWindowScale"].is_number() ||
                !(d["answerWindowScale"].get<double>() >= 0.25 && d["answerWindowScale"].get<double>() <= 4))
                Fail(fileName, where + ".answerWindowScale", "expected a number, 0.25 to 4");
            difficulty.answerWindowScale = d["answerWindowScale"].get<float>();
            s.difficulties.push_back(std::move(difficulty));
        }
    }
    return s;
}

GameSettings GameSettings::LoadFile(const std::filesystem::path& file) {
    std::string problem;
    auto text = engine::InputFile::Read(file, engine::InputFile::kMaxSettingsBytes, problem);
    if (!text) throw GameSettingsError(file.generic_string() + ": cannot be read: " + problem);
    return Parse(*text, file.generic_string());
}

const GameSettings& GameSettings::Current() {
    // Asked for in play (a difficulty's timings at each attack): the folder is compared as it is,
    // without making the file's path each time.
    static std::filesystem::path loadedFrom;
    static std::unique_ptr<GameSettings> current;
    const std::filesystem::path& folder = engine::Resources::Library().AssetsFolder();
    // If LoadFile throws, neither static has changed yet: earlier settings stay held and the next
    // call tries again. Edits to the file are not seen while the folder stays the same. A load
    // from another folder destroys the old object, so a reference from an earlier call must not be
    // kept across it.
    if (!current || folder != loadedFrom) {
        current = std::make_unique<GameSettings>(LoadFile(folder / kFileName));
        loadedFrom = folder;
    }
    return *current;
}

void GameSettings::ApplyLayerNames() const { engine::Layers::SetNames(layerNames); }

}  // namespace velkaro

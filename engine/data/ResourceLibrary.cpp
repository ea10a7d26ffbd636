/*
 * Turns the JSON templates and scenes under the assets folder into objects in a World. Load checks
 * a template's file once and keeps the result, good or bad; the text of its latest failure is left
 * in a shared member. Building then runs in a fixed order: the instancer builds the objects,
 * finishes them, and only then are the roots woken. A scene goes the same way with several roots,
 * after its whole file has passed its check. CheckAll runs the same checks over the template and
 * scene files and returns the problems as lines.
 */
#include "engine/data/ResourceLibrary.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/InputFile.h"
#include "engine/data/DataFile.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/TemplateChecker.h"
#include "engine/data/TemplateInstancer.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;
using datafile::Joined;
using datafile::Quote;
using datafile::ReadJson;

namespace {

// A template's file as parsed, by the file as it stood: a game started again in the same process
// (the tests, the benchmarks) reads the same unchanged files, and parsing is most of the reading.
std::optional<json> ReadTemplateFile(const fs::path& file, const std::string& display, std::string& problem) {
    static std::mutex mutex;
    // Shared by all libraries in the process, hence the mutex, and entries are never removed.
    static std::map<InputFile::Stamp, json> parsed;
    std::optional<InputFile::Stamp> stamp = InputFile::SettledStamp(file);
    if (stamp) {
        std::lock_guard lock(mutex);
        // Hands out a copy, because Load moves the document into its template and the kept one
        // must stay whole.
        if (auto it = parsed.find(*stamp); it != parsed.end()) return it->second;
    }
    std::optional<json> root = ReadJson(file, display, problem);
    // A failed parse is not kept, and a file without a stamp is parsed at each call.
    if (root && stamp) {
        // The lock is not held while parsing, so two threads may parse the same file; the later
        // result simply replaces the equal one.
        std::lock_guard lock(mutex);
        parsed.insert_or_assign(std::move(*stamp), *root);
    }
    return root;
}

}  // namespace

ResourceLibrary::ResourceLibrary(fs::path assetsFolder) : assets_(std::move(assetsFolder)) {}

std::string ResourceLibrary::DisplayName(const fs::path& relative) const {
    // Appending an empty part ends the path in a separator, which parent_path then drops, so
    // "game/assets" and "game/assets/" both give "assets".
    fs::path folder = (assets_ / "").parent_path().filename();
    return (folder / relative).generic_string();
}

// The library owns the template it returns. On nullptr the reason is in lastError_.
const Template* ResourceLibrary::Load(std::string_view resourcePath) {
    if (auto it = templates_.find(resourcePath); it != templates_.end()) return it->second.get();
    // A template that failed its checks fails again with the same text, without its file being
    // read or the error logged a second time.
    if (auto it = failures_.find(resourcePath); it != failures_.end()) {
        lastError_ = it->second;
        return nullptr;
    }
    std::string path(resourcePath);
    if (auto problem = datafile::NameProblem(path, "resource path"); !problem.empty()) {
        lastError_ = problem;
        return nullptr;
    }
    // The extension is appended, not replaced, so a name with a dot keeps it: "UI/Door.big"
    // becomes "resources/UI/Door.big.json".
    fs::path relative = fs::path("resources") / (path + ".json");
    std::string display = DisplayName(relative);
    // Asked without throwing: a name too long for the system or a loop of links is a template
    // that is not there, said with the file's name and why.
    std::error_code missing;
    if (path.empty() || !fs::is_regular_file(assets_ / relative, missing)) {
        // Not cached: a caller may look for a template that is written later, as a test does.
        lastError_ = "no template at resource path " + Quote(path) + " (no file " + display +
                     (missing && missing != std::errc::no_such_file_or_directory ? ": " + missing.message() : "") + ")";
        return nullptr;
    }

    std::vector<std::string> problems;
    std::string problem;
    std::optional<json> root = ReadTemplateFile(assets_ / relative, display, problem);
    if (!root) {
        problems.push_back(problem);
    } else if (!root->is_object()) {
        problems.push_back(display + ": expected an object, got " + detail::Describe(*root));
    } else {
        std::string stem = fs::path(path).filename().string();
        // The path is listed here just while its checks run, and is taken out whether or not they
        // found problems. The checker holds this library, so it can call back into it meanwhile.
        loading_.insert(path);
        TemplateChecker checker(*this, display, problems);
        TemplateShape shape = checker.ShapeOf(*root, stem);
        checker.CheckObject(*root, shape.name.empty() ? stem : shape.name, shape, shape);
        loading_.erase(path);
        if (problems.empty()) {
            std::string name = shape.name.empty() ? stem : shape.name;
            auto t = std::make_unique<Template>(name, path, relative.generic_string(), std::move(*root));
            // The map holds pointers, so templates handed out earlier stay where they are as it
            // grows.
            return templates_.emplace(path, std::move(t)).first->second.get();
        }
    }
    lastError_ = Joined(problems);
    failures_.emplace(path, lastError_);
    // Under CheckAll nothing is logged, and a template that first failed there stays unlogged
    // later, as its failure is already kept.
    if (!quiet_) Log::Error(lastError_);
    return nullptr;
}

GameObject* ResourceLibrary::Build(World& world, const Template& t, GameObject* parent, const Vector3* position,
                                   const Quaternion* rotation) {
    TemplateInstancer instancer(world, *this);
    // An instance of "Enemy" is named "Enemy(Clone)".
    json overrides = json::object({{"name", t.Name() + "(Clone)"}});
    GameObject* root = instancer.Build(t.Root(), parent, nullptr, &overrides, t.Name());
    if (!root) return nullptr;
    // Placed before Finish and Wake, so the root already stands in its place when it wakes. A null
    // position or rotation leaves the template's own.
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
    instancer.Finish();
    world.Wake(root);
    return root;
}

GameObject* ResourceLibrary::Instantiate(World& world, const Template& t, GameObject* parent) {
    return Build(world, t, parent, nullptr, nullptr);
}

GameObject* ResourceLibrary::Instantiate(World& world, const Template& t, Vector3 position, Quaternion rotation,
                                         GameObject* parent) {
    return Build(world, t, parent, &position, &rotation);
}

bool ResourceLibrary::BuildScene(World& world, const std::string& name) {
    if (auto problem = datafile::NameProblem(name, "scene name"); !problem.empty()) {
        Log::Error(problem);
        return false;
    }
    fs::path relative = fs::path("scenes") / (name + ".json");
    std::error_code missing;
    // An empty name or an absent file returns false without a log line; a bad name or a failed
    // check is logged.
    if (name.empty() || !fs::is_regular_file(assets_ / relative, missing)) return false;
    std::vector<std::string> problems;
    std::optional<json> scene = TemplateChecker::CheckScene(*this, assets_ / relative, DisplayName(relative), problems);
    if (!scene) {
        Log::Error(Joined(problems));
        return false;
    }

    TemplateInstancer instancer(world, *this);
    std::vector<GameObject*> roots;
    for (auto& o : (*scene)["objects"])
        if (GameObject* root = instancer.Build(o, nullptr, nullptr, nullptr, "")) {
            roots.push_back(root);
            instancer.AddRoot(root);
        }
    // Waits until every root is built and added, so that it can reach roots listed later in the
    // file.
    instancer.Finish();
    // A separate loop, so no root wakes while another is still unbuilt.
    for (auto* root : roots) world.Wake(root);
    return true;
}

// The returned reference holds until CheckAll resets the list.
const std::vector<TemplateShape>& ResourceLibrary::SceneRootShapes() {
    if (sceneRoots_) return *sceneRoots_;
    // Set before the folder is looked for, so a missing one is remembered as an empty list.
    sceneRoots_.emplace();
    std::error_code ec;
    fs::path folder = assets_ / "scenes";
    if (!fs::is_directory(folder, ec)) return *sceneRoots_;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(folder, ec))
        if (std::error_code kind; e.is_regular_file(kind) && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified; sorting gives the same order at each run.
    std::sort(files.begin(), files.end());
    for (auto& file : files) {
        std::string ignored;  // a broken scene is reported as itself
        std::optional<json> scene = ReadJson(file, file.string(), ignored);
        if (!scene || !scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) continue;
        for (auto& o : (*scene)["objects"]) {
            // Fresh for each root, so what one visited does not count against the next.
            std::vector<std::string> visiting;
            sceneRoots_->push_back(TemplateChecker::RawShapeOf(*this, o, "", 1, visiting));
        }
    }
    return *sceneRoots_;
}

std::vector<std::string> ResourceLibrary::CheckAll() {
    sceneRoots_.reset();  // the files may have changed since
    std::vector<std::string> lines;
    // Splits a text into lines and keeps the first of equal ones: "a\nb" followed by "b\nc" leaves
    // a, b, c.
    auto add = [&lines](const std::string& text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Every file is checked here, so a template's own problems are listed with it: the
            // line of each file that places it would only repeat them.
            if (!line.empty() && !line.ends_with(TemplateChecker::kProblemsOfItsOwn) &&
                std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    };
    auto filesIn = [](const fs::path& folder) {
        std::vector<fs::path> files;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return files;
        for (auto& e : fs::recursive_directory_iterator(folder, ec))
            if (std::error_code kind; e.is_regular_file(kind) && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    };

    // Clears the flag on every way out, an exception included.
    struct Restore {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{quiet_};
    quiet_ = true;
    for (auto& file : filesIn(assets_ / "resources")) {
        // Turns "resources/UI/Button.json" back into "UI/Button", the form Load takes.
        auto path = file.lexically_relative(assets_ / "resources").replace_extension().generic_string();
        // Load sets lastError_ for a remembered failure too, so a template that failed earlier is
        // still listed.
        if (!Load(path)) add(lastError_);
    }
    for (auto& file : filesIn(assets_ / "scenes")) {
        std::vector<std::string> problems;
        TemplateChecker::CheckScene(*this, file, DisplayName(file.lexically_relative(assets_)), problems);
        for (auto& p : problems) add(p);
    }
    return lines;
}


}  // namespace engine

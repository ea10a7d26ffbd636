// The game's own content, edited as a designer might break it: numbers set to their extremes,
// lists emptied or grown past any use, files removed or swapped for others. Each edit either is
// refused at start with every problem naming its file, or the game plays (the built-in player gets
// through to the end of a round in a short run); it never stalls without a word.
//
// The input's first byte picks the level played, 1 to 5 (through the game manager's skip to a
// level, so that the later levels' foes and throws, and a level beyond the four, are on trial
// too); then come at most four edits, each
// read from its bytes:
//   0 FILE INDEX(2) VALUE  the INDEX-th number of a data file becomes one of kExtremes
//   1 FILE                 the file is removed
//   2 FILE OTHER           the file holds what another holds
//   3 FILE INDEX(2) SIZE   the INDEX-th list of a data file is emptied or grown
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessBinding.h"
#include "app/GameBoot.h"
#include "runner/HeadlessOptions.h"
#include "runner/HeadlessRunner.h"
#include "app/VelkaroProbe.h"
#include "engine/Log.h"
#include "tests/fuzz/ScratchFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const json kExtremes[] = {0,           -1,          1,       0.5,         100,         100.5, 1000,  100000,
                          100001,      2147483647,  -2147483648LL, 2147483648LL, 4294967296LL, 1e9,   -1e9, 1e38,
                          -1e38,       1e-38,       3.4e38,  1e300,       -0.0};
const std::size_t kListSizes[] = {0, 1, 257, 20000};
// Past the end of a round (the first level's ends at about 150 s of game time, a lesson of the
// longest clips later), in frames of a tenth of a second: the flow, not the fight, is on trial.
constexpr double kRunSeconds = 300;
constexpr double kFrameSeconds = 0.1;

// A file of the copy: data held as text, or a sound kept in the base folder.
struct Source {
    bool text = false;
    std::string data;  // the text, or the base file's path
};

struct Content {
    fs::path base;                          // the real assets' sounds, copied once
    fs::path run;                           // this input's assets folder
    std::map<std::string, Source> files;    // by path relative to the assets folder
    std::vector<std::string> dataFiles;     // the .json ones, sorted
    std::vector<std::string> allFiles;      // every one, sorted
};

const Content& Real() {
    static const ScratchFolder scratch("velkaro-fuzz-content-edit-");
    static const Content content = [] {
        Content c;
        c.base = scratch.Path() / "base";
        c.run = scratch.Path() / "assets";
        const fs::path real = velkaro::GameBoot::DefaultAssetsFolder();
        for (auto& e : fs::recursive_directory_iterator(real)) {
            if (!e.is_regular_file()) continue;
            std::string rel = e.path().lexically_relative(real).generic_string();
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path(), std::ios::binary);
                c.files[rel] = {true, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
                c.dataFiles.push_back(rel);
            } else {
                fs::path copy = c.base / rel;
                fs::create_directories(copy.parent_path());
                fs::copy_file(e.path(), copy);
                c.files[rel] = {false, copy.string()};
            }
            c.allFiles.push_back(rel);
        }
        std::sort(c.dataFiles.begin(), c.dataFiles.end());
        std::sort(c.allFiles.begin(), c.allFiles.end());
        return c;
    }();
    return content;
}

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    std::size_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::size_t Next16() { return Next() | (Next() << 8); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every number, or every list, of a document, in document order.
void Collect(json& node, bool lists, std::vector<json*>& out) {
    if (lists ? node.is_array() : node.is_number()) out.push_back(&node);
    if (node.is_structured())
        for (auto& child : node) Collect(child, lists, out);
}

// Edits a data file's text; false when it is not JSON (a swapped-in sound) or holds no such value.
bool EditData(std::string& text, bool lists, std::size_t index, std::size_t choice) {
    json doc = json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) return false;
    std::vector<json*> found;
    Collect(doc, lists, found);
    if (found.empty()) return false;
    json& target = *found[index % found.size()];
    if (!lists) {
        target = kExtremes[choice % std::size(kExtremes)];
    } else {
        std::size_t size = kListSizes[choice % std::size(kListSizes)];
        json element = target.empty() ? json(0) : target[0];
        target = json::array();
        for (std::size_t i = 0; i < size; ++i) target.push_back(element);
    }
    text = doc.dump(1);
    return true;
}

void Materialise(const Content& real, const std::map<std::string, Source>& files) {
    fs::remove_all(real.run);
    for (auto& [rel, source] : files) {
        fs::path file = real.run / rel;
        fs::create_directories(file.parent_path());
        if (source.text) {
            std::ofstream(file, std::ios::binary) << source.data;
        } else {
            std::error_code ec;
            fs::create_hard_link(source.data, file, ec);
            if (ec) fs::copy_file(source.data, file);
        }
    }
}

[[noreturn]] void Stalled(const std::string& what, const std::vector<std::string>& edits, const std::string& errors) {
    std::fprintf(stderr, "content edit: %s\nedits:\n", what.c_str());
    for (auto& e : edits) std::fprintf(stderr, "  %s\n", e.c_str());
    std::fprintf(stderr, "standard error:\n%s\n", errors.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::AddListener([](const engine::LogEntry&) {});
        return true;
    }();
    (void)quiet;
    const Content& real = Real();
    std::map<std::string, Source> files = real.files;
    std::vector<std::string> edits;
    Bytes in(data, size);
    if (const int level = static_cast<int>(in.Next() % 5) + 1; level > 1) {
        json manager = json::parse(files.at("resources/Game/GameManager.json").data);
        for (auto& c : manager["components"])
            if (c["type"] == "GameManager") {
                c["fields"]["debugModeEnabled"] = true;
                c["fields"]["skipToLevel"] = level;
            }
        files["resources/Game/GameManager.json"].data = manager.dump(1);
        edits.push_back("level " + std::to_string(level));
    }
    for (int n = 0; n < 4 && in.More(); ++n) {
        const std::size_t op = in.Next() % 4;
        if (op == 0 || op == 3) {
            const std::string& file = real.dataFiles[in.Next() % real.dataFiles.size()];
            std::size_t index = in.Next16(), choice = in.Next();
            auto it = files.find(file);
            if (it == files.end() || !it->second.text) continue;
            if (EditData(it->second.data, op == 3, index, choice))
                edits.push_back(file + (op == 0 ? ": number " : ": list ") + std::to_string(index) +
                                (op == 0 ? " = " + kExtremes[choice % std::size(kExtremes)].dump()
                                         : " of " + std::to_string(kListSizes[choice % std::size(kListSizes)])));
        } else if (op == 1) {
            const std::string& file = real.allFiles[in.Next() % real.allFiles.size()];
            if (files.erase(file)) edits.push_back(file + ": removed");
        } else {
            const std::string& file = real.allFiles[in.Next() % real.allFiles.size()];
            const std::string& other = real.allFiles[in.Next() % real.allFiles.size()];
            auto from = files.find(other);
            if (from == files.end() || file == other) continue;
            files[file] = from->second;
            edits.push_back(file + ": holds " + other);
        }
    }
    Materialise(real, files);

    velkaro::HeadlessOptions options;
    options.assetsFolder = real.run.string();
    options.autoplay = true;
    options.maxTime = kRunSeconds;
    options.dt = kFrameSeconds;
    velkaro::VelkaroProbe probe;
    std::ostringstream trace, errors, output;
    const int status = velkaro::HeadlessRunner::Run(options, probe, velkaro::HeadlessBinding::Devices,
                                                    nullptr, &trace, errors, &output);
    const std::string said = errors.str();

    if (said.rfind("velkaro: the game could not start:\n", 0) == 0) {
        // Every problem a line of its own, naming a file of the folder (a clip's from the audio
        // folder down).
        const std::string folder = "  " + real.run.filename().string() + "/";
        const std::string clip = "  audio file audio/";
        std::istringstream lines(said);
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);  // "the game's data has N problems (assets folder ...):"
        int named = 0;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            if (line.rfind(folder, 0) != 0 && line.rfind(clip, 0) != 0) Stalled("a problem that names no file: " + line, edits, said);
            ++named;
        }
        if (named == 0) Stalled("refused without a problem named", edits, said);
        return 0;
    }
    if (status == 2) Stalled("a bad command line", edits, said);
    const std::string played = trace.str();
    for (const char* end : {"\"menu\":\"LevelEndUI\"", "\"menu\":\"PlayerDiedUI\"", "\"menu\":\"WinnerUI\""})
        if (played.find(end) != std::string::npos) return 0;
    Stalled(said.empty() ? "started, then no round ended, silently" : "started, then no round ended", edits, said);
}

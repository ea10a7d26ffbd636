#include "engine/DataFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace engine::datafile {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// Reads a JSON file, comments allowed; on failure `problem` names the line and column.
std::optional<json> ReadJson(const fs::path& file, const std::string& display, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = display + ": can't be read";
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        // The library's text reads "[json...] parse error at line L, column C: reason", C being the end
        // of the token it choked on; the start of the token is where a designer looks.
        std::string what = e.what();
        if (auto at = what.find("column "); at != std::string::npos)
            if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
        std::size_t end = std::min<std::size_t>(e.byte, text.size());
        std::size_t start = end > 0 ? end - 1 : 0;
        auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+'; };
        if (start < text.size() && word(text[start]))
            while (start > 0 && word(text[start - 1])) --start;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < start; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        problem = display + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return std::nullopt;
    }
}

bool IsTemplateInstance(const json& node) { return node.is_object() && node.contains("template"); }

// Splits "A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> FirstName(std::string_view path) {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}


}  // namespace engine::datafile

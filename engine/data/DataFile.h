#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Reading the designer's data files, and the small text helpers their error lines share.
namespace engine::datafile {

// "text" with quotes, escaped as in JSON.
std::string Quote(std::string_view s);
std::string Joined(const std::vector<std::string>& lines);

// The deepest a data file's objects and lists may nest, each object or list opened counting one
// level and the document's own value the first; the game's own files nest 13 deep.
inline constexpr int kMaxJsonDepth = 64;

// Parses a data file's text, comments allowed, nesting at most kMaxJsonDepth deep. On failure `problem` names `display` and the line
// and column, or the key given twice; a number too large, a NUL byte or anything after the
// document fails too.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& display, std::string& problem);
// Reads and parses a file as ParseJson does; a file that is not a regular one, or is larger than
// InputFile::kMaxContentBytes, fails without being read.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, const std::string& display,
                                       std::string& problem);

bool IsTemplateInstance(const nlohmann::json& node);

// Why `name` can't name a file inside the content folder (an absolute path, a ".." part or a NUL
// byte), or empty when it can. `what` says what it is, as in "resource path" or "scene name".
std::string NameProblem(std::string_view name, const char* what);

// Splits "A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> FirstName(std::string_view path);

}  // namespace engine::datafile

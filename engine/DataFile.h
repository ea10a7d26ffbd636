#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// Reading the designer's data files, and the small text helpers their error lines share.
namespace engine::datafile {

std::string Quote(std::string_view s);
std::string Joined(const std::vector<std::string>& lines);

// Reads a JSON file, comments allowed; on failure `problem` names the line and column.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, const std::string& display,
                                       std::string& problem);

bool IsTemplateInstance(const nlohmann::json& node);

// Splits "A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> FirstName(std::string_view path);

}  // namespace engine::datafile

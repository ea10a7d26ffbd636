/*
 * Reads the MainMode component from the "Modes/MainMode" template and compares its two calibration
 * times, returning a finished message for a bad pair and an empty list otherwise.
 */
#include "core/MainModeContentCheck.h"

#include <filesystem>
#include <sstream>

#include "core/MainMode.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Template.h"

namespace velkaro {

namespace {
// Stream output drops trailing zeros: 2.5 prints as "2.5", where std::to_string would give
// "2.500000".
std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

std::vector<std::string> CheckMainModeContent(engine::ResourceLibrary& library) {
    std::vector<std::string> problems;
    const engine::Template* t = library.Load("Modes/MainMode");
    if (!t) return problems;  // reported as missing content
    auto mode = t->Peek<MainMode>();
    if (!mode) return problems;
    // Appending an empty part ends the path in a separator and parent_path() strips it again, so
    // "data/assets" and "data/assets/" both give "assets".
    const std::filesystem::path folderName = (library.AssetsFolder() / "").parent_path().filename();
    const std::string where = (folderName / t->File()).generic_string() + ": object \"" + t->Name() + "\": ";
    auto problem = [&](const char* field, const std::string& what) { problems.push_back(where + "\"" + field + "\": " + what); };
    if (mode->_maxCalibrationTime < mode->_minCalibrationTime)
        problem("_maxCalibrationTime", "must be no shorter than _minCalibrationTime (" + Number(mode->_minCalibrationTime) +
                                           "), got " + Number(mode->_maxCalibrationTime));
    return problems;
}

}  // namespace velkaro

/*
 * Loads the phone controller's texts and ports from JSON and picks the line that describes the
 * round. Reading is all or nothing: the first bad field sets the error and gives no value, so a
 * caller never holds a half-filled set.
 */
#include "runner/PhoneTexts.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/InputFile.h"

namespace velkaro {

std::optional<PhoneTexts> PhoneTexts::Read(const std::filesystem::path& assetsFolder, std::string& error) {
    const std::string file = (assetsFolder / kFile).generic_string();
    std::string problem;
    auto text = engine::InputFile::Read(assetsFolder / kFile, engine::InputFile::kMaxSettingsBytes, problem);
    // The comma operator stores the message first and then returns nullopt; the failures below use
    // the same form.
    if (!text) return error = file + ": " + problem, std::nullopt;
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check catches along with arrays and bare values.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return error = file + ": not a JSON object", std::nullopt;
    PhoneTexts t;
    auto port = j.find("port");
    // The order matters: the iterator is tested before it is read, and the type before the range.
    // A quoted number or 8080.0 is refused.
    if (port == j.end() || !port->is_number_integer() || *port < 1 || *port > 65535)
        return error = file + ": \"port\" is not a port, 1 to 65535", std::nullopt;
    t.port = port->get<int>();
    auto authority = j.find("authorityPort");
    if (authority == j.end() || !authority->is_number_integer() || *authority < 1 || *authority > 65535 ||
        *authority == t.port)
        return error = file + ": \"authorityPort\" is not a port, 1 to 65535, other than \"port\"", std::nullopt;
    t.authorityPort = authority->get<int>();
    const std::pair<const char*, std::string*> fields[] = {
        {"row", &t.row},           {"listening", &t.listening},       {"swordHeard", &t.swordHeard},
        {"headHeard", &t.headHeard}, {"headSilent", &t.headSilent},   {"cannotListen", &t.cannotListen},
        {"switchedOn", &t.switchedOn}, {"swordConnected", &t.swordConnected}, {"headConnected", &t.headConnected},
        {"swordLost", &t.swordLost}, {"headLost", &t.headLost},       {"inMenus", &t.inMenus},
        {"playing", &t.playing},   {"fingerprint", &t.fingerprint},
        {"authorityCaption", &t.authorityCaption}, {"pairNew", &t.pairNew}, {"sayFingerprint", &t.sayFingerprint},
        {"paired", &t.paired}};
    // An empty string is refused like a missing one.
    for (auto [key, out] : fields) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
            return error = file + ": \"" + key + "\" is not a text", std::nullopt;
        *out = it->get<std::string>();
    }
    return t;
}

std::string PhoneTexts::RoundState(const std::string& mode, int score) const {
    return mode == "Main" ? playing + std::to_string(score) : inMenus;
}

}  // namespace velkaro

/*
 * Stores a token and a port as one JSON object, through KeptFile and as a secret. Load accepts
 * only what the server could use, and Save writes the same two keys back. Make fails only when no
 * token can be drawn.
 */
#include "engine/phone/PhonePairing.h"

#include <nlohmann/json.hpp>

#include "engine/phone/KeptFile.h"
#include "engine/phone/PhoneServer.h"

namespace engine {

std::optional<PhonePairing> PhonePairing::Load(const std::filesystem::path& folder, std::string& why) {
    auto text = KeptFile::Read(folder / kFile, true, why);
    if (!text) return std::nullopt;
    // With exceptions off, bad JSON gives a value that is no object, so the token stays empty and
    // the port 0, and the check below refuses both.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    PhonePairing p;
    if (j.is_object() && j.contains("token") && j["token"].is_string()) p.token = j["token"].get<std::string>();
    if (j.is_object() && j.contains("port") && j["port"].is_number_integer()) p.port = j["port"].get<int>();
    if (!PhoneServer::TokenAllowed(p.token) || p.port < 1 || p.port > 65535)
        return why = "it holds no token and port", std::nullopt;
    return p;
}

bool PhonePairing::Save(const std::filesystem::path& folder, std::string& error) const {
    return KeptFile::Write(folder / kFile, nlohmann::json{{"token", token}, {"port", port}}.dump() + "\n", true, error);
}

std::optional<PhonePairing> PhonePairing::Make(int port, std::string& error) {
    PhonePairing p{PhoneServer::NewToken(), port};
    if (p.token.empty()) return error = "no pairing token: the system's random source failed", std::nullopt;
    return p;
}

}  // namespace engine

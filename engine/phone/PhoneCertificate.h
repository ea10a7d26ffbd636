#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The server's self-signed certificate and its key, in PEM. Browsers give motion sensors only to
// a secure page, and a phone on the local network has no other way to one.
struct PhoneCertificate {
    static constexpr const char* kCertificateFile = "phone-certificate.pem";
    static constexpr const char* kKeyFile = "phone-key.pem";

    std::string certificatePem;
    std::string keyPem;

    // The pair kept in `folder`, or a new one made and kept there (the key readable by its owner
    // only) when there is none or it does not load. None with `error` set when it cannot be made
    // or kept.
    static std::optional<PhoneCertificate> LoadOrCreate(const std::filesystem::path& folder, std::string& error);
    // A new pair, kept nowhere.
    static std::optional<PhoneCertificate> Create(std::string& error);
};

}  // namespace engine

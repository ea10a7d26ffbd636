#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The server's certificate and its key, in PEM, signed by a small authority of this user's that the
// game makes once. Browsers give motion sensors only to a secure page, and a phone on the local
// network has no other way to one: once the authority is installed on the phone, every certificate
// it signs is trusted, even one made again for a new address.
struct PhoneCertificate {
    static constexpr const char* kCertificateFile = "phone-certificate.pem";
    static constexpr const char* kKeyFile = "phone-key.pem";
    static constexpr const char* kAuthorityFile = "phone-authority.pem";
    static constexpr const char* kAuthorityKeyFile = "phone-authority-key.pem";
    // The longest a phone's browser accepts for a server's certificate.
    static constexpr int kDaysValid = 825;
    // Made again when closer than this to its end, so that it never lapses during play.
    static constexpr int kDaysSpare = 30;
    static constexpr int kAuthorityDaysValid = 3650;

    std::string certificatePem;
    std::string keyPem;
    std::string authorityPem;
    // What was made, and why (a file missing, damaged, not a regular file, not private, another
    // address), for the log; a problem when a kept file could not be used.
    struct Made {
        std::string text;
        bool problem = false;
    };
    std::vector<Made> made;

    // The pair kept in `folder` for `host` (an IP address: the name its subjectAltName gives), or a
    // new one made and kept there, the keys readable by their owner only. None with `error` set
    // when it cannot be made or kept.
    static std::optional<PhoneCertificate> LoadOrCreate(const std::filesystem::path& folder, const std::string& host,
                                                        std::string& error);

    // The SHA-256 of a PEM certificate's DER, in groups of four hexadecimal digits; empty when it
    // does not load.
    static std::string Fingerprint(const std::string& pem);
    // The DER of a PEM certificate, as phones install it.
    static std::string Der(const std::string& pem);
};

}  // namespace engine

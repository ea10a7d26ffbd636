#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/phone/PhoneCertificate.h"
#include "engine/platform/PhoneLink.h"

namespace engine {

// The phone controller's server: HTTPS serving the controller page and a WebSocket for each phone,
// on a thread of its own, listening from Start until it is destroyed; beside it, on a port of its
// own, a plain-HTTP page that serves the local authority a phone installs to trust the server.
//
// The page is served at "/?k=TOKEN" and the socket at "/socket?k=TOKEN&role=sword|head"; both are
// refused without the token, and the socket also without an Origin of the server's own address.
// "/state?k=TOKEN&role=R" tells a page whose socket was refused whether the role is taken.
// One sword and one head at a time: a newcomer is refused while the phone holding the role is
// still heard, and takes the place of one that fell silent. Readings cross to the game through a
// locked queue that Poll empties; bad messages are dropped and counted.
//
// No one without the token can keep a phone out: a connection must bring a request with the token
// within kTokenTime, and of the connections still waiting for theirs, the oldest from one address
// is closed to make room for the newest, so that a crowd of idle sockets only ever delays itself.
class PhoneServer : public PhoneLink {
public:
    static constexpr std::size_t kLargestMessage = 256;   // bytes; a reading takes under 80
    static constexpr double kSensorRate = 250;            // readings a second a phone may send
    static constexpr double kSensorBurst = 50;            // readings it may send at once
    static constexpr double kSilentAfter = 1.0;           // seconds without a reading: disconnected
    static constexpr auto kTokenTime = std::chrono::seconds(2);
    static constexpr std::size_t kMostWaitingFromOne = 64;  // connections without a request yet, per address
    static constexpr std::size_t kMostWaiting = 256;        // the same in all

    struct Settings {
        std::string host = "0.0.0.0";       // an IP address; IPv6 with or without its brackets
        int port = 0;                       // 0 takes a free one
        std::string token;                  // empty: a random one
        std::filesystem::path certificateFolder;  // where the certificates and keys are kept
        std::string page;                   // the controller page's HTML
        std::string unpairedPage;           // what a page asked for with a wrong token shows
        std::optional<int> authorityPort;   // the authority's page (0: a free port); none: not served
        std::string authorityPage;          // its HTML; "{fingerprint}" becomes the authority's
    };

    PhoneServer();
    ~PhoneServer() override;
    PhoneServer(const PhoneServer&) = delete;
    PhoneServer& operator=(const PhoneServer&) = delete;

    // False with Error set when it cannot listen (the address, the certificate).
    bool Start(const Settings& settings);
    const std::string& Error() const { return error_; }
    int Port() const;  // the port it listens on
    const std::string& Token() const { return token_; }
    // http://HOST:PORT/, the authority's page; empty when it is not served.
    std::string AuthorityAddress() const;
    // The SHA-256 of the server's certificate and of its authority, in groups of four digits.
    const std::string& Fingerprint() const { return fingerprint_; }
    const std::string& AuthorityFingerprint() const { return authorityFingerprint_; }

    // 32 hexadecimal digits from the system's secure random source.
    static std::string NewToken();
    // 1 to 128 letters, digits, '-' or '_': what goes into an address as it stands.
    static bool TokenAllowed(const std::string& token);
    // The host as an address holds it: an IPv6 address in brackets.
    static std::string UrlHost(const std::string& host);

    Readings Poll() override;
    PhoneDrops Drops() const override;
    void Vibrate() override;
    void ShowState(const std::string& text) override;
    void ShowRound(bool running) override;
    void ReportDrops() override;
    std::string Address() const override;
    void WakeOnArrival(std::function<void()> wake) override;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::string token_;
    std::string host_;
    std::string fingerprint_;
    std::string authorityFingerprint_;
    std::vector<PhoneCertificate::Made> made_;  // what the certificate's making said, for the first poll's log
    Vector3 lastAcceleration_{0, -1, 0};
    std::chrono::steady_clock::time_point reportedAt_{};
};

}  // namespace engine

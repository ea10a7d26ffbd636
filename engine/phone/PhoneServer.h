#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/PhoneLink.h"

namespace engine {

// The phone controller's server: HTTPS serving the controller page and a WebSocket for each phone,
// on a thread of its own, listening from Start until it is destroyed.
//
// The page is served at "/?k=TOKEN" and the socket at "/socket?k=TOKEN&role=sword|head"; both are
// refused without the token, and the socket also without an Origin of the server's own address.
// One sword and one head at a time: a newcomer is refused while the phone holding the role is
// still heard, and takes the place of one that fell silent. Readings cross to the game through a
// locked queue that Poll empties; bad messages are dropped and counted.
class PhoneServer : public PhoneLink {
public:
    static constexpr std::size_t kLargestMessage = 256;   // bytes; a reading takes under 80
    static constexpr double kSensorRate = 250;            // readings a second a phone may send
    static constexpr double kSensorBurst = 50;            // readings it may send at once
    static constexpr double kSilentAfter = 1.0;           // seconds without a reading: disconnected

    struct Settings {
        std::string host = "0.0.0.0";
        int port = 0;                       // 0 takes a free one
        std::string token;                  // empty: a random one
        std::filesystem::path certificateFolder;  // where the certificate is kept
        std::string page;                   // the controller page's HTML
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

    // 32 hexadecimal digits from the system's secure random source.
    static std::string NewToken();

    Readings Poll() override;
    PhoneDrops Drops() const override;
    void Vibrate() override;
    void ShowState(const std::string& text) override;
    std::string Address() const override;
    void WakeOnArrival(std::function<void()> wake) override;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::string token_;
    std::string host_;
    Vector3 lastAcceleration_{0, -1, 0};
};

}  // namespace engine

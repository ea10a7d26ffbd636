/*
 * Opens a UDP socket, binds it and reads datagrams from it without blocking. Open works on a local
 * descriptor and stores it in fd_ only after the last step that can fail, so fd_ is either -1 or a
 * bound socket. Receive and WaitReadable go by that alone and give nothing while it is -1.
 */
#include "engine/tracker/UdpReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {

UdpReceiver::~UdpReceiver() { Close(); }

bool UdpReceiver::Open(const std::string& address, int port) {
    Close();
    std::string where = address + ":" + std::to_string(port);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        error_ = "cannot listen on " + where + ": \"" + address + "\" is not an IPv4 address";
        problem_ = "The address \"" + address + "\" is not an IPv4 address like 127.0.0.1";
        return false;
    }
    // Checked before the cast to 16 bits, which would wrap: 70000 would quietly become port 4464.
    if (port < 0 || port > 65535) {
        error_ = "cannot listen on " + where + ": the port must be 0 to 65535";
        problem_ = "Port " + std::to_string(port) + " is not a port: they go from 0 to 65535";
        return false;
    }
    local.sin_port = htons(static_cast<std::uint16_t>(port));

    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // errno is copied first, since building the strings or closing the socket may change it. The
    // descriptor is not in fd_ yet, so it has to be closed here.
    auto fail = [&](const char* step) {
        int code = errno;
        error_ = "cannot listen on " + where + ": " + step + ": " + std::strerror(code);
        std::string portName = "Port " + std::to_string(port);
        if (code == EADDRINUSE) problem_ = portName + " is in use by another program";
        else if (code == EACCES) problem_ = portName + " is not open to this program";
        else if (code == EADDRNOTAVAIL) problem_ = "This computer has no address " + address;
        else problem_ = "The tracker cannot listen on " + where + " (" + std::strerror(code) + ")";
        if (fd >= 0) ::close(fd);
        return false;
    };
    if (fd < 0) return fail("socket");
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return fail("non-blocking mode");
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) return fail("bind");

    // With port 0 the system picks the port at bind, so the real number has to be read back.
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) < 0) return fail("getsockname");
    fd_ = fd;
    localPort_ = ntohs(bound.sin_port);
    error_.clear();
    problem_.clear();
    return true;
}

void UdpReceiver::Close() {
    // The error texts stay as they are; a successful Open clears them.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    localPort_ = 0;
}

std::optional<std::size_t> UdpReceiver::Receive(std::span<std::byte> buffer) {
#ifdef MSG_TRUNC
    constexpr int flags = MSG_TRUNC;  // the whole length even of a datagram cut short
#else
    constexpr int flags = 0;
#endif
    while (fd_ >= 0) {
        ssize_t n = recv(fd_, buffer.data(), buffer.size(), flags);
        // An empty datagram gives 0, a value, which differs from none.
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) break;  // nothing waiting, or a passing fault: try again next frame
    }
    return std::nullopt;
}

bool UdpReceiver::WaitReadable(int milliseconds) const {
    if (fd_ < 0) return false;
    // poll also returns above 0 for error events, so POLLIN is checked too.
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0 && (p.revents & POLLIN);
}

}  // namespace engine

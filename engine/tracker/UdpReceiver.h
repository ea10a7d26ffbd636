#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace engine {

// A non-blocking IPv4 UDP socket bound to one local address and port, for reading datagrams.
class UdpReceiver {
public:
    UdpReceiver() = default;
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // Binds to `address` (dotted IPv4) and `port` (0 takes any free one). False when it could not,
    // with Error saying where and why; the receiver is closed then.
    bool Open(const std::string& address, int port);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }
    // The same in a player's words, without the system's ("Port 4242 is in use by another program").
    const std::string& Problem() const { return problem_; }
    int LocalPort() const { return localPort_; }  // 0 while closed

    // Copies as much of the next waiting datagram as `buffer` holds and gives the datagram's length,
    // which may be more (where the system does not tell, one too long reads as filling the buffer).
    // None when nothing is waiting or the receiver is closed.
    std::optional<std::size_t> Receive(std::span<std::byte> buffer);
    // Blocks until a datagram is waiting or the time is up.
    bool WaitReadable(int milliseconds) const;
    // The socket, for a watch on another thread (which must never read it); -1 while closed.
    int Descriptor() const { return fd_; }

private:
    int fd_ = -1;
    int localPort_ = 0;
    std::string error_;
    std::string problem_;
};

}  // namespace engine

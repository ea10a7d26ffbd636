#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/tracker/ArrivalWatch.h"
#include "engine/tracker/UdpReceiver.h"
#include "engine/wearable/WearableDevice.h"

namespace engine {

// The wearable on the desktop: a head tracker that sends its pose over UDP (HeadTrackerDatagram).
// It listens on the loopback address, port 4242, unless given others; when it cannot, it says so
// in the log and in ListenError and stays a device that never connects. It counts as connected
// from the first valid datagram on. Each frame it reads at most kMaxDatagramsPerFrame datagrams and
// takes the newest valid pose; malformed ones are dropped and counted.
//
// The angular velocity is the turn between the last two poses over the time between the frames
// that brought them, so a tracker slower than the frame rate still reads as moving between its
// datagrams. A tracker silent for longer than kStillAfter reads as a head held still.
//
// The panel has no list to show yet: shown while connected it closes with success at once,
// otherwise it waits for the first datagram (success) or CancelPanel.
class HeadTrackerWearable : public WearableDevice {
public:
    std::string Name() const override { return "head tracker"; }
    static constexpr const char* kDefaultAddress = "127.0.0.1";
    static constexpr int kDefaultPort = 4242;
    static constexpr int kMaxDatagramsPerFrame = 64;
    static constexpr double kStillAfter = 0.2;  // seconds
    static constexpr double kSilentAfter = 1.0;  // seconds without a pose that read as not receiving

    explicit HeadTrackerWearable(std::string address = kDefaultAddress, int port = kDefaultPort);

    void BeginFrame() override;
    // The newest pose that came since BeginFrame, once connected; the turn rate takes it at the
    // next frame.
    bool ReadLatePose() override;

    bool Listening() const { return receiver_.IsOpen(); }
    const std::string& ListenError() const { return receiver_.Error(); }
    // Why it cannot listen, in a player's words; empty while listening.
    const std::string& ListenProblem() const { return receiver_.Problem(); }
    // Connected, and a pose came within the last kSilentAfter seconds.
    bool Receiving() const { return connected_ && now_ - lastPoseTime_ <= kSilentAfter; }
    int LocalPort() const { return receiver_.LocalPort(); }  // the port bound, 0 when not listening
    std::size_t DroppedDatagrams() const { return dropped_; }
    // Blocks until a datagram is waiting or the time is up; for tools and tests.
    bool WaitForDatagram(int milliseconds) const { return receiver_.WaitReadable(milliseconds); }
    // Calls `wake` from a thread of its own when a datagram arrives, once until the next read, so that
    // a frame loop that waits can run a frame for it at once.
    void WakeOnArrival(std::function<void()> wake);
    // The front end's back key while the panel waits: closes it cancelled.
    void CancelPanel();

    std::optional<WearableDeviceInfo> ConnectedDevice() const override;
    bool IsConnected() const override { return connected_; }
    SensorFrame LastFrame() const override { return frame_; }
    void ShowPanel() override;
    bool PanelShown() const override { return panelShown_; }

private:
    std::optional<Quaternion> ReadNewestPose();
    void Drop(std::size_t size);

    std::string address_;
    UdpReceiver receiver_;
    bool connected_ = false;
    double lastPoseTime_ = 0;  // unscaled time of the frame that brought the last pose
    double now_ = 0;           // unscaled time of the last frame
    std::size_t dropped_ = 0;
    SensorFrame frame_;
    Quaternion frameRotation_;          // the rotation BeginFrame left, which the turn rate starts from
    std::optional<Quaternion> latePose_;  // read since BeginFrame, for the next one
    int readThisFrame_ = 0;
    std::unique_ptr<ArrivalWatch> watch_;  // last: stops before the receiver closes
    bool panelShown_ = false;
};

}  // namespace engine

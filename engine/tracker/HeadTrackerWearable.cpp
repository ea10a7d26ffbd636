/*
 * Turns head poses arriving as UDP datagrams into the sensor frames of a wearable device.
 * BeginFrame takes the newest pose, works out the turn rate and, at the first pose, reports the
 * device as connected and closes a waiting panel. ReadLatePose can then refresh the rotation
 * within the same frame; that pose is kept so that the next BeginFrame can account for it if
 * nothing newer has come. Both read through ReadNewestPose and share one budget of datagrams per
 * frame.
 */
#include "engine/tracker/HeadTrackerWearable.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"
#include "engine/tracker/HeadTrackerDatagram.h"
#include "engine/wearable/TurnRate.h"

namespace engine {

HeadTrackerWearable::HeadTrackerWearable(std::string address, int port) : address_(std::move(address)) {
    if (receiver_.Open(address_, port))
        Log::Info("Head tracker: listening on " + address_ + ":" + std::to_string(receiver_.LocalPort()));
    else
        Log::Error("Head tracker: " + receiver_.Error());
}

void HeadTrackerWearable::BeginFrame() {
    double now = 0;
    if (World::HasCurrent()) {
        now = World::Current().UnscaledTime();
        frame_.timestamp = static_cast<float>(now);
        frame_.deltaTime = static_cast<float>(World::Current().UnscaledDeltaTime());
    }
    readThisFrame_ = 0;
    now_ = now;
    std::optional<Quaternion> head = ReadNewestPose();
    // A late pose has changed the rotation but not yet the turn rate or the pose time, so it
    // counts as this frame's pose when no newer one came.
    if (!head) head = std::exchange(latePose_, std::nullopt);
    latePose_.reset();
    if (!head) {
        // A tracker may send more slowly than frames run, so a short gap keeps the last rate.
        if (connected_ && now - lastPoseTime_ > kStillAfter) frame_.angularVelocity = {};
        return;
    }

    bool first = !connected_;
    // Divided by the time since the last pose, not by the frame's: 3 degrees over 0.05 s is 60
    // degrees per second, however many frames lay between.
    frame_.angularVelocity = first ? Vector3{} : TurnRate(frameRotation_, *head, now - lastPoseTime_);
    frame_.rotationSixDof.value = *head;
    frame_.rotationNineDof.value = *head;
    // Kept apart from the frame's rotation, which a late read overwrites, so that the next rate
    // starts from here.
    frameRotation_ = *head;
    lastPoseTime_ = now;
    // Set before the event, because ConnectedDevice is empty until then and is dereferenced below.
    connected_ = true;
    if (!first) return;

    Log::Info("Head tracker: connected");
    RaiseDeviceConnected(*ConnectedDevice());
    if (panelShown_) {
        panelShown_ = false;
        RaisePanelClosed(ConnectionResult::Success);
    }
}

bool HeadTrackerWearable::ReadLatePose() {
    // Connecting stays the work of BeginFrame, where the game hears of it.
    if (!connected_) return latePose_.has_value();
    if (std::optional<Quaternion> head = ReadNewestPose()) {
        latePose_ = head;
        frame_.rotationSixDof.value = *head;
        frame_.rotationNineDof.value = *head;
    }
    return latePose_.has_value();
}

void HeadTrackerWearable::WakeOnArrival(std::function<void()> wake) {
    // Ends and joins the old watch thread before another starts, so this must not be called from
    // the wake function, which runs on that thread.
    watch_.reset();
    if (receiver_.IsOpen()) watch_ = std::make_unique<ArrivalWatch>(receiver_.Descriptor(), std::move(wake));
}

std::optional<Quaternion> HeadTrackerWearable::ReadNewestPose() {
    std::optional<Quaternion> newest;
    std::array<std::byte, HeadTrackerDatagram::kSize + 1> buffer;  // room to see a long one
    // The late read shares the frame's budget.
    for (; readThisFrame_ < kMaxDatagramsPerFrame; ++readThisFrame_) {
        auto size = receiver_.Receive(buffer);
        if (!size) break;
        // A datagram of 100 bytes is cut to the buffer's 49, which Parse still refuses.
        if (auto pose = HeadTrackerDatagram::Parse(std::span(buffer).first(std::min(*size, buffer.size()))))
            newest = pose->HeadRotation();
        else
            Drop(*size);
    }
    // After the read, so that what it took wakes nothing; what came since, the watch sees.
    if (watch_) watch_->Rearm();
    return newest;
}

// Only the first is logged: a sender that speaks another format would fill the log every frame.
void HeadTrackerWearable::Drop(std::size_t size) {
    if (dropped_++ > 0) return;
    // Parse refuses only a wrong size or a number that is not finite, so the right size leaves the
    // second reason.
    if (size != HeadTrackerDatagram::kSize)
        Log::Error("Head tracker: dropped a datagram of " + std::to_string(size) + " bytes; a pose is " +
                   std::to_string(HeadTrackerDatagram::kSize) + " (further drops are only counted)");
    else
        Log::Error("Head tracker: dropped a pose holding a NaN or an infinity (further drops are only counted)");
}

std::optional<WearableDeviceInfo> HeadTrackerWearable::ConnectedDevice() const {
    if (!connected_) return std::nullopt;
    return WearableDeviceInfo{"Head Tracker", "udp:" + address_ + ":" + std::to_string(receiver_.LocalPort())};
}

void HeadTrackerWearable::ShowPanel() {
    if (connected_) {
        ClosePanelAlreadyConnected();
        return;
    }
    if (panelShown_) return;
    panelShown_ = true;
    Trace::Emit("panel", {{"op", "show"}});
}

void HeadTrackerWearable::CancelPanel() {
    if (!panelShown_) return;
    panelShown_ = false;
    RaisePanelClosed(ConnectionResult::Cancelled);
}

}  // namespace engine

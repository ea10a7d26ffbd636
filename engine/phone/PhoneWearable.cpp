/*
 * Turns the head phone's readings into a wearable's rotation and hands the sword phone's on, with
 * one poll a frame. SetOn gains or drops the link, and BeginFrame runs with or without one. The
 * connection is announced once for each switching on, from BeginFrame, which then closes a panel
 * left waiting for it.
 */
#include "engine/phone/PhoneWearable.h"

#include "engine/Log.h"
#include "engine/scene/World.h"
#include "engine/wearable/TurnRate.h"

namespace engine {

bool PhoneWearable::SetOn(bool on) {
    if (on == On()) return true;
    if (!on) {
        link_.reset();
        last_ = {};
        connected_ = false;
        return true;
    }
    error_.clear();
    link_ = start_(error_);
    if (!link_) {
        Log::Error("Phone controller: " + error_);
        return false;
    }
    return true;
}

void PhoneWearable::BeginFrame() {
    double dt = 0;
    if (World::HasCurrent()) {
        frame_.timestamp = static_cast<float>(World::Current().UnscaledTime());
        dt = World::Current().UnscaledDeltaTime();
        frame_.deltaTime = static_cast<float>(dt);
    }
    // Without a link the empty readings still go to the sword callback, which so learns that the
    // sword is gone.
    last_ = link_ ? link_->Poll() : PhoneLink::Readings{};
    if (sword_) sword_(last_);
    if (last_.head) head_ = *last_.head;
    Quaternion head = Quaternion::Euler(head_.y, head_.x, head_.z);
    // The rate comes from the last frame's rotation, so it is taken before that is overwritten.
    frame_.angularVelocity = TurnRate(frame_.rotationSixDof.value, head, dt);
    frame_.rotationSixDof.value = head;
    frame_.rotationNineDof.value = head;
    if (last_.headConnected && !connected_) {
        connected_ = true;
        RaiseDeviceConnected(*ConnectedDevice());
        if (panelShown_) {
            panelShown_ = false;
            RaisePanelClosed(ConnectionResult::Success);
        }
    }
}

std::optional<WearableDeviceInfo> PhoneWearable::ConnectedDevice() const {
    if (!connected_) return std::nullopt;
    return WearableDeviceInfo{"Phone (head)", "phone"};
}

void PhoneWearable::ShowPanel() {
    if (connected_) {
        ClosePanelAlreadyConnected();
        return;
    }
    panelShown_ = true;
}

}  // namespace engine

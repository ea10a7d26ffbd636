/*
 * Carries one poll's readings from the phone link to the input and wearable backends, then sends
 * vibrations and the round's state back. The connection flags kept from the previous Step turn
 * steady readings into one-time events, so logging, connecting and letting go happen only on a
 * change.
 */
#include "runner/PhoneFeed.h"

#include <string>
#include <thread>

#include "players/GameProbe.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/wearable/ScriptedHead.h"
#include "engine/Log.h"

namespace velkaro {

PhoneFeed::PhoneFeed(std::unique_ptr<engine::PhoneLink> link, engine::ScriptedInput& platform, engine::ScriptedHead& wearable,
                     GameProbe& probe, PhoneTexts texts)
    : link_(std::move(link)), platform_(platform), wearable_(wearable), probe_(probe), texts_(std::move(texts)) {}

void PhoneFeed::Step() {
    engine::PhoneLink::Readings r = link_->Poll();
    if (r.acceleration) platform_.SetAcceleration(*r.acceleration);
    if (r.touches) platform_.SetTouchCount(*r.touches);
    if (r.head) wearable_.SetHead(r.head->x, r.head->y, r.head->z);
    if (r.swordConnected && !sword_) engine::Log::Info("Phone: the sword is connected");
    // Comes after the readings are applied, so this reset wins over a touch or acceleration from
    // the same poll.
    if (sword_ && !r.swordConnected) {
        engine::Log::Info("Phone: the sword is not heard");
        platform_.SetTouchCount(0);
        platform_.SetAcceleration({0, -1, 0});
    }
    if (r.headConnected && !head_) {
        engine::Log::Info("Phone: the head is connected");
        wearable_.Connect();
    }
    if (!r.headConnected && head_) {
        engine::Log::Info("Phone: the head is not heard");
        wearable_.Disconnect();
    }
    sword_ = r.swordConnected;
    head_ = r.headConnected;

    // Sends only what is new: a count risen from 2 to 5 gives three calls.
    for (; vibrations_ < platform_.Vibrations(); ++vibrations_) link_->Vibrate();
    link_->ShowState(texts_.RoundState(probe_.ModeName(), probe_.LevelScore()));
    link_->ShowRound(probe_.ModeName() == "Main");
}

void PhoneFeed::Finish() { link_->ReportDrops(); }

// The deadline counts from start_, so oversleeping in one frame does not add up over later ones.
void PhoneFeed::Pace(double gameTime) {
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(gameTime)));
}

}  // namespace velkaro

/*
 * Moves the star and settles its one meeting with the player. Start sounds and aims it; Update
 * then flies it on each frame and, once it is near enough, starts DuckWindow. That routine waits
 * for the answer while Update keeps the star moving, then plays the sound of a duck or a block, or
 * wounds the player, and at the end destroys the star.
 */
#include "combat/NinjaStar.h"

#include "combat/AnswerWindow.h"
#include "combat/CombatRanges.h"
#include "combat/CombatTrace.h"
#include "combat/Player.h"
#include "core/PlayerSettings.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

void NinjaStar::Describe(engine::Fields<NinjaStar>& f) {
    f.Field("starWarningSFX", &NinjaStar::starWarningSFX);
    f.Field("starFlyingSFX", &NinjaStar::starFlyingSFX);
    f.Field("damage", &NinjaStar::damage, kHarmRange);
    f.Field("blowName", &NinjaStar::blowName);
    f.Field("moveSpeed", &NinjaStar::moveSpeed, kSpeedRange);
    f.Field("minDistance", &NinjaStar::minDistance, kDistanceRange);
    f.Field("blockWindowTime", &NinjaStar::blockWindowTime, kDelayRange);
    f.Field("isDuckable", &NinjaStar::isDuckable);
    f.Field("isBlockable", &NinjaStar::isBlockable);
}

void NinjaStar::Start() {
    sourceController = Object().GetComponent<MultiAudioSourceController>();
    if (auto* c = sourceController.Get()) {
        c->PlayAudioClip(starWarningSFX);
        c->PlayAudioClipWithDelay(starFlyingSFX, kFliesAfterWarning);
    }
    if (Player* player = Player::Instance.Get())
        Object().GetTransform().LookAt(player->Object().GetTransform().Position());
}

void NinjaStar::Update() {
    Player* player = Player::Instance.Get();
    // With no player registered the star neither moves nor opens its window.
    if (!player) return;
    engine::Transform& target = player->Object().GetTransform();
    MoveToTarget(target);
    if (engine::Vector3::Distance(Object().GetTransform().Position(), target.Position()) <= minDistance &&
        !duckWindowFlag) {
        // Never cleared again, so a star opens one window however long it stays within range.
        duckWindowFlag = true;
        StartRoutine(DuckWindow());
    }
}

void NinjaStar::MoveToTarget(engine::Transform& /*target*/) {
    engine::Transform& self = Object().GetTransform();
    self.Translate(self.Forward() * (moveSpeed * engine::Time::DeltaTime()));
}

engine::Routine NinjaStar::DuckWindow() {
    Answer answer;
    // The difficulty stretches or shortens the window: 0.5 s at a scale of 1.5 gives 0.75 s.
    co_await AnswerWindow(blockWindowTime * PlayerSettings::ChosenDifficulty().answerWindowScale, isDuckable, isBlockable, answer);

    Player* player = Player::Instance.Get();
    if (answer.ducked) {
        if (player) player->PlaySound(player->duckSucessSFX);
    } else if (!answer.blocked) {
        if (player) {
            // Named before the damage, so that a death screen opened by this blow finds the right
            // name.
            player->lastBlow = blowName;
            player->TakeDamage(damage, /*lowerWhenDown=*/true);
        }
        engine::Device::Vibrate();
        // The wound already cries out (or the death does): one cry per hit.
        if (Player* still = Player::Instance.Get()) still->ReportHealth();
        GetWorld().Destroy(&Object());
        co_return;
    } else if (player) {
        player->PlaySound(player->blockImpactSFX);
    }
    // Update still runs during this wait; at the default moveSpeed of 10 the star covers another
    // 20 units.
    co_await engine::Seconds(2.0f);
    GetWorld().Destroy(&Object());
}

void NinjaStar::OnDestroy() {
    if (thrown) TraceDestroy(Object());
}

}  // namespace velkaro

/*
 * Carries one foe from appearance to removal as a chain of routines. Awake readies a star for a
 * thrower, Start sounds the arrival, and EnableMovement either sets canMove at once or runs the
 * throw, which sets it at its end. Update then walks the enemy in and starts the first attack;
 * after that AttackCR starts its own successor, and GetInjuredCR breaks an attack off and begins a
 * new one. DieCR sets isDying, which the other steps check, and raises EnemyDied, on which the
 * spawner scores and refills, before destroying the object.
 */
#include "combat/Enemy.h"

#include "combat/AnswerWindow.h"
#include "combat/CombatRanges.h"
#include "combat/CombatTrace.h"
#include "combat/CurrentLevel.h"
#include "combat/EnemySpawner.h"
#include "combat/FrameSum.h"
#include "combat/NinjaStar.h"
#include "combat/Player.h"
#include "core/PlayerSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/MeshRenderer.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {

// Gives 0 when the controller, its source or the clip is missing, so the waits built on it in
// GetInjuredCR and DieCR shrink to nothing instead of failing.
float ClipLength(MultiAudioSourceController* controller, std::string_view clip) {
    engine::AudioSource* source = controller ? controller->ReturnAudioSource(clip) : nullptr;
    return source && source->Clip() ? source->Clip()->length : 0.0f;
}

}  // namespace

Enemy::Enemy() {
    // Made as it spawns: a lesson that listens in during the fight then finds room ready.
    constexpr std::size_t kListeners = 4;
    EnemyDied.Reserve(kListeners);
    EnemyInjured.Reserve(kListeners);
    PlayerDuckedAttack.Reserve(kListeners);
}

void Enemy::Describe(engine::Fields<Enemy>& f) {
    f.Inherit<Creature>();
    f.Field("moveSpeed", &Enemy::moveSpeed, kSpeedRange);
    f.Field("hitbox", &Enemy::hitbox);
    f.Field("minDistance", &Enemy::minDistance, kDistanceRange);
    f.Field("damage", &Enemy::damage, kHarmRange);
    f.Field("numOfRequiredDucksToDie", &Enemy::numOfRequiredDucksToDie, kGuardCountRange);
    f.Field("numOfRequiredBlocksToDie", &Enemy::numOfRequiredBlocksToDie, kGuardCountRange);
    f.Field("isBlockable", &Enemy::isBlockable);
    f.Field("isDuckable", &Enemy::isDuckable);
    f.Field("hasThrowable", &Enemy::hasThrowable);
    f.Field("attackDelay", &Enemy::attackDelay, kDelayRange);
    f.Field("blockWindowTime", &Enemy::blockWindowTime, kDelayRange);
    f.Field("repeatSFXDelay", &Enemy::repeatSFXDelay, kIntervalRange);
    f.Field("footstepSFX", &Enemy::footstepSFX);
    f.Field("swingSFX", &Enemy::swingSFX);
    f.Field("deathSFX", &Enemy::deathSFX);
    f.Field("spawnSFX", &Enemy::spawnSFX);
    f.Field("injurySFX", &Enemy::injurySFX);
    f.Field("deflectAttackSFX", &Enemy::deflectAttackSFX);
    f.Field("vulnerableSFX", &Enemy::vulnerableSFX);
    f.Field("windupSFX", &Enemy::windupSFX);
    // These three go through setters because the members behind them are private and read through
    // accessors.
    f.Property("uiTextColor", &Enemy::SetUITextColor);
    f.Property("scoreValue", &Enemy::SetScoreValue, engine::Range::From(0, 100000));
    f.Property("description", &Enemy::SetDescription);
    f.Field("blowName", &Enemy::blowName);
}

// The star is made as the enemy appears, before the fight, and put away: a throw then builds
// nothing. Its sources are made by its waking, so it wakes before it is put away.
void Enemy::Awake() {
    if (!hasThrowable) return;
    const engine::Template* t = engine::Resources::Load(kStarResource);
    engine::GameObject* star = t ? engine::Resources::Instantiate(*t) : nullptr;
    if (!star) return;  // the throw says what is missing
    if (auto* s = star->GetComponent<NinjaStar>()) s->thrown = false;
    star->SetActive(false);
    // Held by handle: if the star is gone by the time of the throw, ThrowThrowable finds nothing
    // here and makes another.
    readyStar_ = star;
}

// Appearance: the spawn sound, and the enemy sets off as it starts.
void Enemy::Start() {
    Creature::Start();
    // The callback is what sets the enemy off. Without a controller nothing would call it, so
    // EnableMovement is called directly, or the enemy would stand at its spawn point for good.
    if (auto* c = Controller())
        c->PlayAudioClip(spawnSFX, [this] { EnableMovement(); });
    else
        EnableMovement();
}

// A thrower gets canMove from the end of ThrowThrowable instead, so Update keeps it still until
// then.
void Enemy::EnableMovement() {
    if (hasThrowable)
        StartRoutine(ThrowThrowable());
    else
        canMove = true;
}

// The approach.
void Enemy::Update() {
    if (isDying || !canMove) return;
    Player* player = Player::Instance.Get();
    if (!player) return;
    engine::Transform& target = player->Object().GetTransform();
    float d = engine::Vector3::Distance(Object().GetTransform().Position(), target.Position());
    if (d >= minDistance) {
        MoveToTarget(target);
        MultiAudioSourceController* c = Controller();
        engine::AudioSource* footstep = c ? c->ReturnAudioSource(footstepSFX) : nullptr;
        // The timer stands while a step is still sounding, so repeatSFXDelay measures the silence
        // between steps. With a half-second clip and the default 1.5, steps begin about 2 seconds
        // apart.
        if (footstep && footstep->IsPlaying()) return;
        delayTimer += engine::Time::DeltaTime();
        if (delayTimer + kFrameSumMargin >= repeatSFXDelay) {
            delayTimer = 0.0f;
            PlaySound(footstepSFX);
        }
        return;
    }
    // Arrival starts the cycle once; AttackCR and GetInjuredCR keep it going. Without this flag
    // Update would ask for a new attack in each frame spent within minDistance.
    if (!hasAttacked) {
        hasAttacked = true;
        Attack();
    }
}

void Enemy::MoveToTarget(engine::Transform& target) {
    if (isDying) return;
    engine::Transform& self = Object().GetTransform();
    // Turns first, so that Forward already points at the target. The step is scaled by the frame's
    // length: at 2 metres a second, a frame of 0.02 seconds covers 0.04 metres.
    self.LookAt(target.Position());
    self.Translate(self.Forward() * (moveSpeed * engine::Time::DeltaTime()));
}

// The attack cycle.
engine::Routine Enemy::AttackCR() {
    Answer answer;
    bool cue = false;
    if (auto* c = Controller()) {
        if (!windupSFX.empty()) c->PlayAudioClip(windupSFX);
        // Queued before the window opens, so both run together: by default the swing sounds 0.75
        // seconds into a window of 1.5 seconds before scaling.
        c->PlayAudioClipWithDelay(swingSFX, attackDelay);
    }
    // An answered attack is not heard: a duck, like a block, stops its swing, or cancels it before it begins.
    co_await AnswerWindow(blockWindowTime * PlayerSettings::ChosenDifficulty().answerWindowScale, isDuckable, isBlockable, answer, [this] {
        if (auto* c = Controller()) {
            if (!windupSFX.empty()) c->StopAudioClip(windupSFX);
            c->StopAudioClip(swingSFX);
        }
    });

    // Attack refuses while a swing is marked, so the mark must be gone before the call that ends
    // this routine.
    hasSwung = false;
    // Looked up after the wait, since the player may have gone while the window was open.
    Player* player = Player::Instance.Get();
    if (answer.ducked) {
        if (player) player->PlaySound(player->duckSucessSFX);
        numOfRequiredDucksToDie -= 1;
        PlayerDuckedAttack.Raise();
        // Tests for exactly 0, so the cue sounds once, on the answer that uses up the count. From
        // 2 the counts run 1, 0, -1 and the second answer cues; an enemy that starts at 0 goes to
        // -1 and never does.
        cue = numOfRequiredDucksToDie == 0;
    } else if (answer.blocked) {
        if (player) player->PlaySound(player->blockImpactSFX);
        numOfRequiredBlocksToDie -= 1;
        cue = numOfRequiredBlocksToDie == 0;
    } else if (player) {
        // A lesson's enemy does no harm.
        EnemySpawner* spawner = EnemySpawner::Instance.Get();
        if (!spawner || spawner->currentSpawnMode != EnemySpawner::SpawnMode::Manual) {
            // Set before the damage, because the blow may kill and the death screen names it from
            // here.
            player->lastBlow = blowName;
            DealDamage(*player, damage);
        }
    }
    if (cue)
        if (auto* c = Controller()) c->PlayAudioClipWithDelay(vulnerableSFX, 0.4f);

    co_await engine::Seconds(2.0f);
    co_await engine::EndOfFrame();
    // The hold is cleared before the next attack starts; cleared afterwards, it would drop the new
    // routine and an injury could no longer stop it.
    ClearAttack();
    if (!isDying) Attack();
}

// The injury.
engine::Routine Enemy::GetInjuredCR() {
    // An injury breaks the attack off with its sounds, so a swing already queued is neither heard
    // nor landed.
    if (HoldsAttack()) {
        StopAttack();
        if (auto* c = Controller()) c->PauseAllAudioClips();
    }
    EnemyInjured.Raise(this);
    co_await engine::Seconds(injuryCryDelay);
    if (!isDying) {
        PlaySound(injurySFX);
        co_await engine::Seconds(ClipLength(Controller(), injurySFX));
    }
    co_await engine::Seconds(1.0f);
    if (!isDying) {
        // The attack stopped above never reached its own reset, and a mark left standing would
        // make Attack refuse and end the cycle. With the default cry delay and a cry of 1.5
        // seconds, the next attack comes 1 + 1.5 + 1 = 3.5 seconds after the injury.
        hasSwung = false;
        Attack();
    }
}

// The death.
engine::Routine Enemy::DieCR() {
    isDying = true;
    if (hitbox) hitbox->SetEnabled(false);
    // Die has already ended the routine but left the hold set, so this still catches an enemy
    // struck down in mid-attack and silences it.
    if (HoldsAttack()) {
        StopAttack();
        if (auto* c = Controller()) c->PauseAllAudioClips();
    }
    co_await engine::Seconds(1.0f);

    PlaySound(deathSFX);
    bool raised = false;
    // From level 4 the kill counts as the cry begins, below that halfway through it. With a cry of
    // 2 seconds that is 1 or 2 seconds after the death starts. The flag keeps the event to one
    // raise even if the level changes during the wait.
    if (CurrentLevel() >= 4) {
        raised = true;
        EnemyDied.Raise(this);
    }
    const float half = ClipLength(Controller(), deathSFX) / 2.0f;
    co_await engine::Seconds(half);

    if (auto* mesh = Object().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
    if (auto* box = Object().GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (!raised) EnemyDied.Raise(this);
    co_await engine::Seconds(half);
    co_await engine::EndOfFrame();
    GetWorld().Destroy(&Object());
}

// The throw: the enemy stands until its star is gone.
engine::Routine Enemy::ThrowThrowable() {
    co_await engine::Seconds(1.0f);
    engine::Handle<engine::GameObject> star;
    engine::Transform& self = Object().GetTransform();
    if (engine::GameObject* ready = readyStar_.Get()) {
        // Let go before the throw, so that OnDestroy does not take a star in flight away with its
        // thrower.
        readyStar_ = {};
        ready->GetTransform().SetPosition(self.Position());
        ready->GetTransform().SetRotation(self.Rotation());
        // Placed and marked as thrown while still inactive, so the star wakes into its flight from
        // the enemy's position.
        if (auto* s = ready->GetComponent<NinjaStar>()) s->thrown = true;
        ready->SetActive(true);
        star = ready;
        TraceSpawn(*ready);
    } else if (const engine::Template* t = engine::Resources::Load(kStarResource)) {
        star = engine::Resources::Instantiate(*t, self.Position(), self.Rotation());
        if (star) TraceSpawn(*star);
    } else {
        engine::Log::Error(std::string("There is no star template at ") + kStarResource + ".", &Object());
    }
    while (star) co_await engine::NextFrame();
    canMove = true;
}

// Raises no EnemyDied, so a dismissed enemy brings neither score nor kill.
engine::Routine Enemy::EnemyDone(std::function<void(Enemy*)> onComplete) {
    co_await engine::EndOfFrame();
    if (onComplete) onComplete(this);
    co_await engine::EndOfFrame();
    GetWorld().Destroy(&Object());
}

void Enemy::OnDestroy() {
    // A star never thrown goes with its thrower.
    if (engine::GameObject* star = readyStar_.Get()) GetWorld().Destroy(star);
    TraceDestroy(Object());
}

}  // namespace velkaro

/*
 * Builds combat scenes for tests out of default values that a caller can override. The player,
 * enemy and spawner builders share one order: create the object unawoken, attach components, fill
 * in defaults, run the caller's callback, then wake it. Sounds are wired up by clip name, so the
 * names in the clip tables must match those given to the SFX fields. Tests then step the world and
 * check the result through the returned references, the fixture's pointers and the "audio" trace
 * records that the two query methods filter.
 */
#include "tests/CombatFixture.h"

#include "audio/MultiAudioSourceController.h"
#include "combat/PlayerDevice.h"
#include "combat/PlayerWeapon.h"
#include "core/GameSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/physics/MeshRenderer.h"

namespace velkaro::test {

namespace {

const std::vector<std::pair<std::string, float>> kEnemyClips = {
    {"Footstep", CombatFixture::kFootstep}, {"Swing", 0.4f},  {"Death", CombatFixture::kDeath},
    {"Spawn", 0.5f},                        {"Injury", CombatFixture::kInjury}, {"Deflect", 0.3f},
    {"Vulnerable", 0.5f}};
const std::vector<std::pair<std::string, float>> kPlayerClips = {
    {"Attack1", 0.3f},    {"Attack2", 0.3f},  {"Hurt1", 0.5f},       {"Hurt2", 0.5f},    {"Cut", 0.3f},
    {"GetHit", 1.0f},     {"BlockOn", 0.2f},  {"BlockOff", 0.2f},    {"BlockImpact", 0.3f},
    {"DuckSuccess", 0.3f}, {"Duck", 0.2f}};

// Fills five parallel lists on the controller: index i in each describes the same clip, so an
// entry must be pushed to all of them or later clips pair with the wrong settings.
void AddController(engine::GameObject& object, const std::vector<std::pair<std::string, float>>& clips,
                   AudioType type, const std::function<const engine::AudioClip*(std::string, float)>& add) {
    // The downcast holds because the component was constructed as this very type in the same
    // expression.
    auto& c = static_cast<MultiAudioSourceController&>(
        *object.AddUnawoken(std::make_unique<MultiAudioSourceController>()));
    for (auto& [name, length] : clips) {
        c.soundsToPlay.push_back(add(name, length));
        c.volume.push_back(1.0f);
        c.loop.push_back(false);
        c.playOnAwake.push_back(false);
        c.audioType.push_back(type);
    }
}

}  // namespace

// Layer names must be in place before MakeEnemy looks up "Enemy" by name.
CombatFixture::CombatFixture() { GameSettings::Current().ApplyLayerNames(); }

Player& CombatFixture::MakePlayer(const std::function<void(Player&)>& configure) {
    engine::GameObject* gauges = MakeObject("Gauges");
    auto indicator = [](Gauge::Action action) {
        // Captures the action by value, since the outer call's parameter is gone by the time this
        // inner lambda runs.
        return [action](engine::GameObject& o) {
            if (action == Gauge::Action::Block)
                Add<BlockIndicatorUI>(o);
            else
                Add<DuckIndicatorUI>(o);
            Add<Gauge>(o).action = action;
        };
    };
    engine::GameObject* block = MakeObject("BlockIndicator", indicator(Gauge::Action::Block), gauges);
    engine::GameObject* duck = MakeObject("DuckIndicator", indicator(Gauge::Action::Duck), gauges);
    blockGauge = block->GetComponent<Gauge>();
    duckGauge = duck->GetComponent<Gauge>();

    auto add = [this](std::string name, float length) { return AddClip(std::move(name), length); };
    engine::GameObject* object = world.CreateUnawoken("Player", nullptr);
    AddController(*object, kPlayerClips, AudioType::Audio2D, add);
    auto& p = Add<Player>(*object);
    Add<PlayerDevice>(*object);
    engine::GameObject* sword = world.CreateUnawoken("Katana", object);
    // The mask names the same layer that MakeEnemy puts its objects on; the two strings must agree
    // for the sword to find enemies.
    Add<PlayerWeapon>(*sword).layerMask = {"Enemy"};
    p.weapon = sword;
    p.weaponDamage = 1;
    p.attackWindow = 0.5f;
    p.requiredTapHoldTime = 0.1f;
    p.requiredLookDownTime = 0.1f;
    p.attackSFX = {"Attack1", "Attack2"};
    p.playerHurtSFX = {"Hurt1", "Hurt2"};
    p.cutEnemySFX = "Cut";
    p.getHitSFX = "GetHit";
    p.activateBlockSFX = "BlockOn";
    p.deactivateBlockSFX = "BlockOff";
    p.blockImpactSFX = "BlockImpact";
    p.duckSucessSFX = "DuckSuccess";
    p.duckSFX = "Duck";
    // Runs after the defaults so the caller's values win; the check is needed because calling an
    // empty std::function throws.
    if (configure) configure(p);
    world.Wake(object);
    // Set only after waking, so a callback must use its argument rather than this pointer. A
    // second call repoints it to the newer player.
    player = &p;
    return p;
}

Enemy& CombatFixture::MakeEnemy(engine::Vector3 position, const std::function<void(Enemy&)>& configure,
                                const std::string& kind) {
    auto add = [this](std::string name, float length) { return AddClip(std::move(name), length); };
    // The default kind gives "Ninja(Clone)", the name tests look for in log lines and destroy
    // records.
    engine::GameObject* object = world.CreateUnawoken(kind + "(Clone)", nullptr);
    object->SetLayer(engine::Layers::NameToLayer("Enemy"));
    // Placed before waking, so the first frame already sees the final distance to the player.
    object->GetTransform().SetPosition(position);
    AddController(*object, kEnemyClips, AudioType::Audio3D, add);
    Add<engine::MeshRenderer>(*object);
    auto& box = Add<engine::BoxCollider>(*object);
    auto& e = Add<Enemy>(*object);
    e.hitbox = &box;
    e.moveSpeed = 2.0f;
    e.footstepSFX = "Footstep";
    e.swingSFX = "Swing";
    e.deathSFX = "Death";
    e.spawnSFX = "Spawn";
    e.injurySFX = "Injury";
    e.deflectAttackSFX = "Deflect";
    e.vulnerableSFX = "Vulnerable";
    if (configure) configure(e);
    world.Wake(object);
    return e;
}

MainMode& CombatFixture::MakeMainMode(int level) {
    radar = MakeObject("Radar");
    engine::GameObject* object = MakeObject("MainMode", [](engine::GameObject& o) { Add<MainMode>(o); });
    auto* mode = object->GetComponent<MainMode>();
    mode->currentLevel = level;
    mode->radar = radar;
    return *mode;
}

EnemySpawner& CombatFixture::MakeSpawner(const std::function<void(EnemySpawner&)>& configure) {
    engine::GameObject* object = world.CreateUnawoken("EnemySpawner", nullptr);
    auto& s = Add<EnemySpawner>(*object);
    const char* names[] = {"Front", "Back", "Right", "Left"};
    // Paired with the names by index and relative to the spawner: "Back" is 20 units along -z,
    // behind a player facing +z.
    const engine::Vector3 places[] = {{0, 0, 20}, {0, 0, -20}, {20, 0, 0}, {-20, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* point = world.CreateUnawoken(names[i], object);
        point->GetTransform().SetLocalPosition(places[i]);
        // Both lists start with all four points; a callback can narrow the active ones.
        s.allSpawnPoints.emplace_back(point);
        s.activeSpawnPoints.emplace_back(point);
    }
    s.maxNumOfMonsters = 1;
    s.respawnDelay = 0.5f;
    if (configure) configure(s);
    world.Wake(object);
    return s;
}

void CombatFixture::Face(float yawDegrees, float pitchDegrees) {
    // Euler takes pitch first, the reverse of this method's parameters: Face(90) becomes Euler(0,
    // 90, 0). It replaces the rotation rather than adding to it, and needs MakePlayer to have run.
    player->Object().GetTransform().SetRotation(engine::Quaternion::Euler(pitchDegrees, yawDegrees, 0));
}

std::vector<std::string> CombatFixture::SoundsOf(const std::string& object) const {
    std::vector<std::string> out;
    for (auto& r : TraceRecords("audio"))
        if (r.Text("object") == object) out.push_back(r.Text("op") + " " + r.Text("clip"));
    return out;
}

int CombatFixture::CountSound(const std::string& op, const std::string& clip) const {
    int n = 0;
    // Counts across all objects, so two enemies' sounds add up. The op must match exactly: a
    // "play-delayed" record is not counted as "play".
    for (auto& r : TraceRecords("audio"))
        if (r.Text("op") == op && r.Text("clip") == clip) ++n;
    return n;
}

}  // namespace velkaro::test

/*
 * Checks which collider a ray hits, at what distance and at what point, and how layer names turn
 * into numbers and masks. The fixture builds one small scene, and a table of rays is cast through
 * it. Raycast is given no world, so the fixture's own must be alive while rays are cast. Layer
 * names are shared by the whole program: the fixture sets them before it assigns layers and puts
 * back a short list when it ends.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Along +z from the origin: a box "Near" (z 4.5..5.5) on layer "Enemy", a box "Far" (z 9.5..10.5)
// on "Default". Off to the side, a thin wall turned a quarter round, and a ball behind.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // A name's place in the list is its layer number, which makes "Enemy" 8; the empty entries
        // keep the numbers of unnamed layers.
        Layers::SetNames({"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Enemy"});
        near = AddBox("Near", {0, 0, 5}, {1, 1, 1});
        near->Object().SetLayer(Layers::NameToLayer("Enemy"));
        far = AddBox("Far", {0, 0, 10}, {1, 1, 1});
        // 4 wide and 0.2 deep in its own axes; turned, it is 0.2 thick along x and 4 long along z.
        wall = AddBox("Wall", {10, 0, 0}, {4, 1, 0.2f});
        // The wall now spans x 9.9 to 10.1 and z -2 to 2, so a ray along +x hits it at 9.9 from z
        // 1.8 and misses it from z 2.2.
        wall->Object().GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
        auto* ballObject = world.CreateObject("Ball");
        ballObject->GetTransform().SetPosition({0, 0, -5});
        ball = ballObject->AddComponent<SphereCollider>();
        // Centred at z -5, the ball has its near side at z -4, four units from the origin.
        ball->radius = 1;
    }
    ~PhysicsTest() override { Layers::SetNames({"Default"}); }

    BoxCollider* AddBox(std::string name, Vector3 position, Vector3 size) {
        auto* o = world.CreateObject(std::move(name));
        o->GetTransform().SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    World world;
    BoxCollider* near = nullptr;
    BoxCollider* far = nullptr;
    BoxCollider* wall = nullptr;
    SphereCollider* ball = nullptr;
};

struct RayCase {
    std::string what;
    Vector3 origin, direction;
    // Measured in world units along the ray, whatever the direction's length: with direction (0,
    // 0, 3) and a limit of 6, Near is still hit at 4.5, not at 1.5. A face exactly at the limit
    // counts as hit.
    float maxDistance;
    std::uint32_t mask;
    std::string expectedObject;  // empty: no hit
    // Zero for a ray that starts inside a collider, whichever way it points.
    float expectedDistance = 0;
    std::function<void(BoxCollider& near)> arrange = nullptr;  // done to "Near" first
};

TEST_F(PhysicsTest, RaycastReturnsTheNearestUsableCollider) {
    const std::uint32_t all = LayerMask::kEverything;
    const std::vector<RayCase> cases = {
        {"nearest of two", {0, 0, 0}, {0, 0, 1}, Physics::kInfinity, all, "Near", 4.5f},
        {"mask leaves out the nearer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Default"}), "Far", 9.5f},
        {"mask of the nearer's layer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Enemy"}), "Near", 4.5f},
        {"empty mask", {0, 0, 0}, {0, 0, 1}, 100, 0, ""},
        {"short of the first face", {0, 0, 0}, {0, 0, 1}, 4.4f, all, ""},
        {"reaching the first face", {0, 0, 0}, {0, 0, 1}, 4.5f, all, "Near", 4.5f},
        {"direction not of unit length", {0, 0, 0}, {0, 0, 3}, 6, all, "Near", 4.5f},
        {"disabled collider", {0, 0, 0}, {0, 0, 1}, 100, all, "Far", 9.5f,
         [](BoxCollider& b) { b.SetEnabled(false); }},
        {"inactive object", {0, 0, 0}, {0, 0, 1}, 100, all, "Far", 9.5f,
         [](BoxCollider& b) { b.Object().SetActive(false); }},
        {"starting inside", {0, 0, 5.2f}, {0, 0, 1}, 100, all, "Near", 0},
        {"starting inside, pointing back", {0, 0, 5.2f}, {0, 0, -1}, 100, all, "Near", 0},
        {"past the far box", {0, 0, 11}, {0, 0, 1}, 100, all, ""},
        {"turned box, face on", {0, 0, 0}, {1, 0, 0}, 100, all, "Wall", 9.9f},
        {"turned box, near its end", {0, 0, 1.8f}, {1, 0, 0}, 100, all, "Wall", 9.9f},
        {"turned box, beyond its end", {0, 0, 2.2f}, {1, 0, 0}, 100, all, ""},
        {"sphere", {0, 0, 0}, {0, 0, -1}, 100, all, "Ball", 4},
        {"sphere missed to the side", {1.2f, 0, 0}, {0, 0, -1}, 100, all, ""},
        {"sphere behind the ray", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({"Default"}), "Far", 9.5f},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, all, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so what an earlier case switched off on Near is switched on
        // again before this one arranges its own.
        near->SetEnabled(true);
        near->Object().SetActive(true);
        if (c.arrange) c.arrange(*near);
        auto hit = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask);
        if (c.expectedObject.empty()) {
            // The message is built only when the expectation fails, and then there is a hit to
            // name.
            EXPECT_FALSE(hit.has_value()) << "hit " << hit->object->Name();
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->Name(), c.expectedObject);
        EXPECT_EQ(hit->collider->Object().Name(), c.expectedObject);
        EXPECT_NEAR(hit->distance, c.expectedDistance, 1e-4f);
        // Normalized because the distance is in world units; at distance 0 the expected point is
        // the ray's origin.
        Vector3 expectedPoint = c.origin + c.direction.Normalized() * c.expectedDistance;
        EXPECT_NEAR(hit->point.x, expectedPoint.x, 1e-4f);
        EXPECT_NEAR(hit->point.z, expectedPoint.z, 1e-4f);
    }
}

TEST_F(PhysicsTest, EqualHitsGoToTheColliderMadeFirst) {
    // Exactly where Near is, so both are hit at 4.5 and only the order of creation can decide.
    auto* twin = AddBox("Twin", {0, 0, 5}, {1, 1, 1});
    auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near);
    // With Near off, the same ray finds Twin, which shows that Twin could be hit all along and had
    // lost only the tie.
    near->SetEnabled(false);
    hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::kEverything);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, twin);
}

TEST_F(PhysicsTest, LayerNamesComeFromSettings) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Enemy"), 8);
    EXPECT_EQ(Layers::NameToLayer("Nothing"), -1);
    EXPECT_EQ(Layers::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    EXPECT_EQ(Layers::LayerToName(8), "Enemy");
    // A number beyond the list gives an empty name.
    EXPECT_EQ(Layers::LayerToName(40), "");
    // The unknown name, whose layer is -1, must add no bit: 1 + 256 = 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Enemy", "Nothing"}), (1u << 0) | (1u << 8));
}

}  // namespace

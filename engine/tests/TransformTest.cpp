/*
 * Pins down the rotation conventions and the way placements compose from parent to child, against
 * hand-worked values. Rotations are checked first as bare quaternions acting on unit axes, then
 * through objects in a World, where something above a child changes and the child is read again.
 * Vectors are compared per component with a small tolerance, since rotations built from angles
 * carry rounding.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(TransformTest, PositivePitchTiltsForwardDownAndPositiveYawTurnsRight) {
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Right(), {0, 0, -1});
}

TEST(TransformTest, EulerAnglesReadBackThroughTheWholePitchRangeOfABentHead) {
    // A head bent forward past straight down reads as a pitch above 90, not as a turn with a roll.
    const float pitches[] = {0, 30, 60, 61, 89, 90, 91, 126, 127, 300};
    const float yaws[] = {0, 45, 180, 270};
    for (float yaw : yaws)
        for (float pitch : pitches) {
            // A pitch of 300 must come back as 300, not as -60, and a yaw of 270 not as -90.
            Vector3 e = Quaternion::Euler(pitch, yaw, 0).EulerAngles();
            EXPECT_NEAR(e.x, pitch, 1e-3f) << "pitch " << pitch << " yaw " << yaw;
            // Straight down, yaw and roll share one axis and only their sum is defined.
            if (pitch != 90) {
                EXPECT_NEAR(e.y, yaw, 1e-3f) << "pitch " << pitch << " yaw " << yaw;
            }
        }
}

TEST(TransformTest, WorldPlacementComposesThroughParents) {
    World world;
    GameObject* parent = world.CreateObject("Parent");
    GameObject* child = world.CreateObject("Child", parent);
    parent->GetTransform().SetPosition({1, 0, 0});
    parent->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The parent's quarter turn right carries local +z onto world +x, so the child lands at 1 + 2
    // = 3 on x.
    child->GetTransform().SetLocalPosition({0, 0, 2});
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});

    // True keeps the world placement; otherwise the child would drop to its local (0, 0, 2).
    child->SetParent(nullptr, true);
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});
}

TEST(TransformTest, APlacementReadOnceFollowsEveryLaterMoveAboveIt) {
    World world;
    GameObject* grand = world.CreateObject("Grand");
    GameObject* parent = world.CreateObject("Parent", grand);
    GameObject* child = world.CreateObject("Child", parent);
    GameObject* other = world.CreateObject("Other");
    child->GetTransform().SetLocalPosition({0, 0, 1});
    other->GetTransform().SetPosition({0, 5, 0});
    // Read before the moves, so that a placement remembered here would show as stale below.
    ExpectNear(child->GetTransform().Position(), {0, 0, 1});

    grand->GetTransform().SetPosition({2, 0, 0});
    ExpectNear(child->GetTransform().Position(), {2, 0, 1});
    parent->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});
    parent->SetParent(other, false);  // the local placement kept, under another parent
    // Parent's own local position is still zero, so it sits at (0, 5, 0) and its quarter turn puts
    // the child one unit along x.
    ExpectNear(child->GetTransform().Position(), {1, 5, 0});
    other->GetTransform().Translate({0, 1, 0});
    ExpectNear(child->GetTransform().Position(), {1, 6, 0});
}

TEST(TransformTest, LookAtTurnsTheForwardAxisToTheTarget) {
    World world;
    GameObject* o = world.CreateObject("O");
    o->GetTransform().LookAt({0, 0, -5});
    ExpectNear(o->GetTransform().Forward(), {0, 0, -1});
}

}  // namespace

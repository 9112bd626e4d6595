/*
 * Poses a skeleton at chosen times and compares bone, slot and vertex values with numbers worked
 * out by hand. Applying an animation writes local values such as rotation, x or the slot colour;
 * updateWorldTransform then derives the world values from them, so a world check after a change
 * needs both steps in that order. The tests cover inherited transforms, key interpolation, slot
 * timelines, attachment vertices and inverse kinematics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine::skeleton;

namespace {

// Data and skeleton are built anew for each test, so a test may change bones or even the shared
// data without touching the next one.
class PoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::logbook::setEcho(false);
        atlas = Atlas::parse(skeleton_fixture::kAtlas);
        std::string error;
        data = SkeletonJson::read(skeleton_fixture::skeletonJson(), atlas.get(), 1, "fixture.json", &error);
        ASSERT_TRUE(data) << error;
        sk = std::make_unique<Skeleton>(*data);
    }
    // The animation name must exist, as the lookup result is used unchecked. Poses build on one
    // another: the skeleton is not reset first, so values that the animation does not key stay as
    // they were.
    void pose(const char* anim, float t, bool loop = false) {
        data->findAnimation(anim)->apply(*sk, t, loop);
        sk->updateWorldTransform();
    }
    Bone& bone(const char* n) { return *sk->findBone(n); }

    std::unique_ptr<Atlas> atlas;
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> sk;
};

}  // namespace

TEST_F(PoseTest, SetupWorldTransformsUnderRotationAndScale) {
    // Read without an update first: a new skeleton already has its world transforms.
    EXPECT_FLOAT_EQ(bone("arm").worldX, 10);
    EXPECT_FLOAT_EQ(bone("arm").worldY, 10);
    EXPECT_FLOAT_EQ(bone("hand").worldX, 30);

    // These are local values; nothing in the world transforms moves until the update below.
    bone("body").rotation = 90;
    bone("body").scaleX = 2;
    sk->updateWorldTransform();
    EXPECT_NEAR(bone("arm").worldX, 0, 1e-4);
    EXPECT_NEAR(bone("arm").worldY, 30, 1e-4);  // 10 + 2 * 10 along the turned x axis
    // The hand sits 20 along the arm, and the body's scale reaches it as well: 30 + 2 * 20 = 70.
    EXPECT_NEAR(bone("hand").worldY, 70, 1e-4);
    EXPECT_NEAR(bone("hand").getWorldScaleX(), 2, 1e-4);
    EXPECT_NEAR(bone("hand").getWorldScaleY(), 1, 1e-4);
    EXPECT_NEAR(bone("hand").getWorldRotationX(), 90, 1e-3);
    EXPECT_FLOAT_EQ(bone("hand").rotation, 0);  // local rotation is untouched

    sk->setBonesToSetupPose();
    sk->updateWorldTransform();
    EXPECT_FLOAT_EQ(bone("hand").worldX, 30);
}

TEST_F(PoseTest, InheritModesDropWhatTheyName) {
    // The expected values are those of the hand when its parent is turned by 30 degrees and scaled
    // by 2. A part that the mode drops falls back to the hand's own 0 degrees or scale 1.
    struct Case {
        TransformMode mode;
        float rotX, scaleX;
    } cases[] = {
        {TransformMode::Normal, 30, 2},
        {TransformMode::OnlyTranslation, 0, 1},
        {TransformMode::NoRotationOrReflection, 0, 2},
        {TransformMode::NoScale, 30, 1},
        {TransformMode::NoScaleOrReflection, 30, 1},
    };
    for (const Case& c : cases) {
        // Entry 3 is the hand. The mode is changed in the data and not in the bone, and the
        // existing skeleton picks it up at its next update.
        const_cast<BoneData&>(data->bones[3]).transformMode = c.mode;
        // Clears the arm's changes from the round before, so each mode starts from the same pose.
        sk->setBonesToSetupPose();
        bone("arm").rotation = 30;
        bone("arm").scaleX = bone("arm").scaleY = 2;
        sk->updateWorldTransform();
        EXPECT_NEAR(bone("hand").getWorldRotationX(), c.rotX, 1e-3) << static_cast<int>(c.mode);
        EXPECT_NEAR(bone("hand").getWorldScaleX(), c.scaleX, 1e-4) << static_cast<int>(c.mode);
    }
}

TEST_F(PoseTest, CurvesLinearSteppedAndBezier) {
    pose("walk", 0.5f);
    // Half of the linear turn from 0 to 90 degrees.
    EXPECT_NEAR(bone("body").rotation, 45, 1e-4);
    EXPECT_FLOAT_EQ(bone("arm").x, 10);  // stepped: holds the first key
    pose("walk", 1);
    // The stepped value jumps from 10 to 30 when the next key is reached, with nothing in between.
    EXPECT_FLOAT_EQ(bone("arm").x, 30);
    EXPECT_NEAR(bone("body").rotation, 90, 1e-4);
    pose("walk", 7);  // past the end: holds the last key
    EXPECT_NEAR(bone("body").rotation, 90, 1e-4);
    pose("walk", 1.25f, true);  // looping wraps
    // 1.25 wraps to 0.25 of the 1 second animation: 0.25 * 90 = 22.5. Without looping it would
    // stay at 90.
    EXPECT_NEAR(bone("body").rotation, 22.5f, 1e-3);

    pose("idle", 0.25f);  // half way on a symmetric ease: half the angle
    EXPECT_NEAR(bone("arm").rotation, 20, 0.3);
    pose("idle", 0.125f);  // eased in: behind the linear 10
    EXPECT_GT(bone("arm").rotation, 0);
    // Linear motion to 40 degrees in 0.5 seconds would give 10 here; the bound of 8 shows that the
    // curve is really used.
    EXPECT_LT(bone("arm").rotation, 8);
}

TEST_F(PoseTest, RotationTakesTheShortWayRound) {
    const char* json = R"({ "bones": [ { "name": "root" } ],
      "animations": { "a": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 170 }, { "time": 1, "angle": -170 } ] } } } } })";
    auto d = SkeletonJson::read(json, nullptr, 1, "spin.json");
    ASSERT_TRUE(d);
    Skeleton s(*d);
    d->findAnimation("a")->apply(s, 0.5f, false);
    // From 170 to -170 is 20 degrees by way of 180, so the middle is 180. Plain averaging would
    // give 0. The sign is dropped because 180 and -180 are the same direction.
    EXPECT_NEAR(std::fabs(s.bones()[0].rotation), 180, 1e-3);
}

TEST_F(PoseTest, SlotTimelinesColourAttachmentDrawOrderAndDeform) {
    pose("wave", 1);
    // A reference into the skeleton, so the later checks on body see each new pose without another
    // lookup.
    const Slot& body = *sk->findSlot("body");
    EXPECT_NEAR(body.color.r, 0.5f, 1e-5);
    EXPECT_NEAR(body.color.a, 0.5f, 1e-5);
    ASSERT_TRUE(body.attachment());
    EXPECT_EQ(body.attachment()->name(), "body2");
    std::vector<std::string> order;
    for (const Slot* s : sk->drawOrder()) order.push_back(s->name());
    EXPECT_EQ(order, (std::vector<std::string>{"arm", "cape", "body", "hit"}));
    const Slot& arm = *sk->findSlot("arm");
    // Four vertices as x, y pairs. The values are whole positions and not differences, so index 2
    // is the x of vertex 1 after the deform.
    ASSERT_EQ(arm.deform.size(), 8u);
    EXPECT_FLOAT_EQ(arm.deform[2], 18);  // vertex 1 x: 16 + half of 4

    pose("wave", 1.6f);
    // A key can also take the attachment away, which leaves the slot with null.
    EXPECT_EQ(body.attachment(), nullptr);

    sk->setSlotsToSetupPose();
    EXPECT_EQ(body.attachment()->name(), "body");
    EXPECT_FLOAT_EQ(body.color.a, 1);
    EXPECT_EQ(sk->drawOrder()[0]->name(), "body");
    // An empty deform stands for the undeformed shape, so going back to the setup pose has to
    // empty it and not just overwrite its values.
    EXPECT_TRUE(arm.deform.empty());
}

TEST_F(PoseTest, WorldVerticesOfRegionsAndWeightedMeshes) {
    const Slot& body = *sk->findSlot("body");
    const auto* region = static_cast<const RegionAttachment*>(body.attachment());
    // Four corners as x, y pairs, starting at the bottom left. The region is 16 by 16 around the
    // body bone at (0, 10), which gives -8 to 8 across and 2 to 18 up.
    float q[8];
    region->computeWorldVertices(body.bone(), q);
    EXPECT_FLOAT_EQ(q[0], -8);  // bottom-left
    EXPECT_FLOAT_EQ(q[1], 2);
    EXPECT_FLOAT_EQ(q[6], 8);  // top-right
    EXPECT_FLOAT_EQ(q[7], 18);
    // Body region is at the page's top-left: its bottom-left corner samples v = 0.25.
    EXPECT_FLOAT_EQ(region->uvs[0], 0);
    EXPECT_FLOAT_EQ(region->uvs[1], 0.25f);

    const Slot& cape = *sk->findSlot("cape");
    const auto* mesh = static_cast<const MeshAttachment*>(cape.attachment());
    float v[6];
    // The mesh gets all the bones and not just the slot's own, because a weighted vertex can
    // follow several of them.
    mesh->computeWorldVertices(cape, sk->bones(), v);
    EXPECT_FLOAT_EQ(v[0], -5);
    EXPECT_FLOAT_EQ(v[1], 5);
    EXPECT_FLOAT_EQ(v[2], 15);
    EXPECT_FLOAT_EQ(v[3], 10);
    EXPECT_FLOAT_EQ(v[4], 5);
    EXPECT_FLOAT_EQ(v[5], 15);
}

TEST(SkeletonIk, OneAndTwoBoneChainsReachTheTarget) {
    engine::logbook::setEcho(false);
    const char* json = R"({
      "bones": [ { "name": "root" }, { "name": "a", "parent": "root", "length": 20 },
                 { "name": "b", "parent": "a", "x": 20, "length": 20 }, { "name": "tip", "parent": "b", "x": 20 },
                 { "name": "t", "parent": "root", "x": 20, "y": 20 } ],
      "ik": [ { "name": "k", "bones": [ "a", "b" ], "target": "t", "bendPositive": true } ],
      "animations": { "off": { "ik": { "k": [ { "mix": 0 } ] } } }
    })";
    auto d = SkeletonJson::read(json, nullptr, 1, "ik.json");
    ASSERT_TRUE(d);
    Skeleton s(*d);
    // The reference stays in use through the updates below and shows the tip's latest position.
    const Bone& tip = *s.findBone("tip");
    EXPECT_NEAR(tip.worldX, 20, 1e-3);
    EXPECT_NEAR(tip.worldY, 20, 1e-3);
    // Bent the positive way: the child turns counter-clockwise from the parent.
    EXPECT_NEAR(s.findBone("b")->worldX, 20, 1e-3);
    EXPECT_NEAR(s.findBone("b")->worldY, 0, 1e-3);
    // The solver's result is read from appliedRotation. With both bones 20 long, the elbow at (20,
    // 0) and a quarter turn there put the tip on the target at (20, 20).
    EXPECT_NEAR(s.findBone("b")->appliedRotation, 90, 1e-3);

    // Out of reach: the chain points straight at it.
    s.findBone("t")->x = 100;
    s.findBone("t")->y = 0;
    s.updateWorldTransform();
    // The target is 100 away but the chain reaches 20 + 20 = 40; the bones are not stretched to
    // close the gap.
    EXPECT_NEAR(tip.worldX, 40, 1e-2);
    EXPECT_NEAR(tip.worldY, 0, 1e-2);

    // Mix 0 from a timeline leaves the chain alone.
    d->findAnimation("off")->apply(s, 0, false);
    s.updateWorldTransform();
    // Both bones have rotation 0 in the setup pose, so a chain left alone lies along the x axis
    // with its tip at 40.
    EXPECT_NEAR(tip.worldX, 40, 1e-3);
    s.setToSetupPose();
    s.findBone("t")->x = 0;
    s.findBone("t")->y = 10;
    // One bone: a with a target straight above.
    const_cast<IkConstraintData&>(d->ikConstraints[0]).bones = {1};
    // Built after the constraint was cut down to bone 1, which is a, so this skeleton solves it as
    // a one-bone chain.
    Skeleton one(*d);
    one.findBone("t")->x = 0;
    one.findBone("t")->y = 30;
    one.updateWorldTransform();
    EXPECT_NEAR(one.findBone("a")->getWorldRotationX(), 90, 1e-3);
    // Bone a turns towards the target at (0, 30) but keeps its length, so b ends up at its tip, 20
    // up.
    EXPECT_NEAR(one.findBone("b")->worldY, 20, 1e-3);
}

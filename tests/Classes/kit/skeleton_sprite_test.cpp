/*
 * Attaches sprites to the bones of a skeleton node and checks how they follow it frame by frame. A
 * sprite is created as a child of the skeleton, is told a bone name and offsets, and on each
 * update copies the bone's position, scale and rotation unless that part is switched off. Tests
 * pose the skeleton by animation or by hand, step the scene, then compare the sprite with
 * positions worked out from the body bone. The rest covers lost bones, replaced skeleton data,
 * hiding during listed animations, and a skeleton that goes away first.
 */
#include <engine/render/texture_cache.h>
#include <engine/scene/scene.h>
#include <engine/skeleton/skeleton_animation.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kit/GameSkeleton.h"
#include "kit/SkeletonSprite.h"
#include "shell/GameApp.h"
#include "support/engine/engine_fixture.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine;

namespace {

class SkeletonSpriteTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath(), "kit"));
        resetSkeletonCacheBookkeeping();
        scene = Scene::create();
        sk = GameSkeleton::createWithFile("kit.json", "kit.atlas", 1);
        // Placed away from the origin on purpose. Expected sprite positions such as (0, 10) do not
        // include 300 and 200, which shows that they are in the skeleton's own space.
        sk->setPosition(300, 200);
        scene->addChild(sk);
        runScene(scene);
    }
    void TearDown() override {
        SkeletonAnimation::setDataProvider({});
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    SkeletonSprite* sprite() {
        SkeletonSprite* s = SkeletonSprite::create("mud.png", sk);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Where a point (x, y) of the body bone's frame lands with the body turned by `deg`.
    static Point onBody(float x, float y, float deg) {
        const float r = deg * static_cast<float>(M_PI) / 180.0f;
        // A plain rotation about the body bone's origin, which lies at (0, 10). For example (10,
        // 0) at 90 degrees lands on (0, 20).
        return {x * std::cos(r) - y * std::sin(r), 10 + x * std::sin(r) + y * std::cos(r)};
    }
    static void expectAt(const Node* n, Point p) {
        EXPECT_NEAR(n->getPositionX(), p.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), p.y, 1e-3);
    }

    Scene* scene = nullptr;
    GameSkeleton* sk = nullptr;
};

TEST_F(SkeletonSpriteTest, RidesOnTheBoneWithOffsetScaleAndRotation) {
    SkeletonSprite* s = sprite();
    EXPECT_EQ(s->getParent(), sk);
    EXPECT_EQ(s->getZOrder(), 0);
    EXPECT_EQ(s->getSkeletonNode(), sk);
    s->AttachBone("arm", 3, -2);
    EXPECT_EQ(s->GetBone(), sk->findBone("arm"));
    EXPECT_FLOAT_EQ(s->GetOffsetX(), 3);
    EXPECT_FLOAT_EQ(s->GetOffsetY(), -2);
    sk->setAnimation(0, "walk", false);
    runFor(0.5);
    // The body has turned 45 degrees; the arm sits 10 along it, in the skeleton's space.
    const float turned = sk->findBone("body")->getRotation();
    EXPECT_NEAR(turned, 45, 1.0);
    // At 45 degrees the arm is near (7.07, 17.07), and the offset moves the sprite to about
    // (10.07, 15.07). The offset is added after the turn and is not rotated with the body.
    expectAt(s, onBody(10, 0, turned) + Point(3, -2));
    EXPECT_NEAR(s->getScaleX(), 1, 1e-4);
    // The arm itself is not turned locally: its rotation copy stays 0.
    EXPECT_NEAR(s->getRotation(), 0, 1e-4);

    // On the body bone the sprite turns against the bone (bones turn the other way).
    SkeletonSprite* t = sprite();
    // After the position come the scale and rotation offsets, and all of them are added to the
    // bone's values. A bone scale of 1 gives 1.5 and 1.25, and a bone at 45 degrees gives a
    // rotation of 10 - 45 = -35.
    t->AttachBone("body", 0, 0, 0.5f, 0.25f, 10);
    step();
    const float now = sk->findBone("body")->getRotation();
    EXPECT_NEAR(t->getRotation(), 10 - now, 1e-3);
    EXPECT_NEAR(t->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(t->getScaleY(), 1.25f, 1e-4);
    EXPECT_FLOAT_EQ(t->GetOffsetRotation(), 10);
    EXPECT_FLOAT_EQ(t->GetOffsetScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(t->GetOffsetScaleY(), 0.25f);
    // The copy happens in the frame the skeleton moved.
    step();
    EXPECT_NEAR(t->getRotation(), 10 - sk->findBone("body")->getRotation(), 1e-3);
    // Confirms that the bone moved during the last step, so the match above cannot come from a
    // value left over from the frame before.
    EXPECT_NE(sk->findBone("body")->getRotation(), now);
}

TEST_F(SkeletonSpriteTest, BoneAtThirtyGivesMinusThirtyAndTheSwitchesHoldValuesStill) {
    sk->findBone("body")->rotation = 30;
    sk->findBone("body")->scaleX = 2;
    // The bone was posed by hand, so its world values have to be recomputed before anything reads
    // them.
    sk->updateWorldTransform();
    SkeletonSprite* s = sprite();
    s->AttachBone("body");
    SkeletonSprite* still = sprite();
    // Scale and rotation are switched off but position is not, so this sprite keeps 0.7 and 5
    // while still moving to (0, 10) plus its offset (1, 1).
    still->CanUpdateScaling(false);
    still->CanUpdateRotation(false);
    still->setScale(0.7f);
    still->setRotation(5);
    still->AttachBone("body", 1, 1);
    step();
    EXPECT_NEAR(s->getRotation(), -30, 1e-4);
    EXPECT_NEAR(s->getScaleX(), 2, 1e-4);
    expectAt(s, {0, 10});
    EXPECT_FLOAT_EQ(still->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(still->getRotation(), 5);
    expectAt(still, {1, 11});
    EXPECT_FALSE(still->GetAttachedScaling());
    EXPECT_FALSE(still->GetAttachedRotation());
    EXPECT_TRUE(still->GetAttachedPosition());

    // Switching position off later works too: the bone is still attached, but a position set by
    // hand is now kept.
    still->CanUpdatePosition(false);
    still->setPosition(50, 50);
    step();
    expectAt(still, {50, 50});
}

TEST_F(SkeletonSpriteTest, WithoutABoneItStaysWhereItWasPut) {
    SkeletonSprite* loose = sprite();
    loose->setPosition(40, 60);
    SkeletonSprite* lost = sprite();
    lost->setPosition(70, 80);
    // The skeleton has no such bone. The name is stored but the bone stays null, and the offset of
    // 5 is not applied either, so the sprite remains at (70, 80).
    lost->AttachBone("tail", 5, 5);
    EXPECT_EQ(lost->GetBone(), nullptr);
    EXPECT_EQ(lost->GetBoneName(), "tail");
    sk->setAnimation(0, "walk", true);
    runFor(0.5);
    expectAt(loose, {40, 60});
    expectAt(lost, {70, 80});
    // Still one line after half a second of frames: the failed lookup is reported when attaching,
    // not on each update. The sprite that was never attached reports nothing.
    EXPECT_EQ(logCount("Argument must be non-NULL, Can not find Bone"), 1u);
    lost->AttachBone(nullptr);
    EXPECT_EQ(logCount("Argument must be non-NULL, Can not find Bone"), 2u);
    step();
    expectAt(lost, {70, 80});
}

TEST_F(SkeletonSpriteTest, KeepsItsOwnCopyOfTheBoneName) {
    SkeletonSprite* s = sprite();
    char name[8];
    std::strcpy(name, "arm");
    s->AttachBone(name, 0, 0);
    // Overwrites the caller's buffer after attaching. A sprite that kept the pointer would now
    // look for xyz.
    std::strcpy(name, "xyz");
    EXPECT_EQ(s->GetBoneName(), "arm");
    // New data for the node drops the old bones; the sprite finds its bone again by name.
    sk->initWithData(sk->getAsset());
    // Posed after the data was replaced, so the expected place (0, 20) can be reached only through
    // the new bones.
    sk->findBone("body")->rotation = 90;
    sk->updateWorldTransform();
    step();
    EXPECT_EQ(s->GetBone(), sk->findBone("arm"));
    expectAt(s, onBody(10, 0, 90));
}

TEST_F(SkeletonSpriteTest, HidesDuringExcludedAnimations) {
    SkeletonSprite* s = sprite();
    SkeletonSprite* forced = sprite();
    for (SkeletonSprite* x : {s, forced}) x->ExcludedAnimationInList("walk");
    // Forced visibility wins over the exclusion list, so this sprite stays shown during walk while
    // the other one hides.
    forced->SetForcedVisibility(true);
    EXPECT_TRUE(forced->GetForcedVisibility());

    step();
    EXPECT_TRUE(s->isVisible());  // nothing on track 0: left alone
    sk->setAnimation(0, "walk", true);
    step();
    EXPECT_FALSE(s->isVisible());
    EXPECT_TRUE(forced->isVisible());
    sk->setAnimation(0, "idle", true);
    step();
    EXPECT_TRUE(s->isVisible());
    sk->setAnimation(0, "walk", true);
    step();
    // Cleared while the sprite is hidden. Visibility is decided from the animation on track 0, so
    // with none there the sprite is not shown again.
    sk->clearTracks();
    step();
    EXPECT_FALSE(s->isVisible());  // track 0 empty: stays as it was

    // An unknown name is logged and listed all the same.
    s->ExcludedAnimationInList("fly");
    EXPECT_EQ(logCount("Invalid Animation Name"), 1u);
    s->ExcludedAnimationInList(nullptr);
    EXPECT_EQ(logCount("Invalid Animation Name"), 2u);
}

TEST_F(SkeletonSpriteTest, BadInputs) {
    EXPECT_EQ(SkeletonSprite::create(nullptr, sk), nullptr);
    EXPECT_TRUE(logContains("Invalid filename for sprite"));
    EXPECT_EQ(SkeletonSprite::create(nullptr, Rect(0, 0, 2, 2), sk), nullptr);

    // The content size comes from the given rectangle, not from the whole image.
    SkeletonSprite* part = SkeletonSprite::create("mud.png", Rect(0, 0, 8, 8), sk);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getContentSize(), Size(8, 8));

    // No skeleton: a sprite that follows nothing.
    SkeletonSprite* orphan = SkeletonSprite::create("mud.png", nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(logContains("SkeletonSprite: no skeleton for mud.png"));
    // Without a skeleton there is nowhere to look up the bone, so attaching and updating must both
    // return without touching one.
    orphan->AttachBone("arm");
    orphan->update(1.0f / 60);

    // The skeleton goes while someone still holds the sprite.
    RefPtr<SkeletonSprite> kept(sprite());
    kept->AttachBone("arm");
    // The scene's hold on the skeleton ends here, so sk must not be used afterwards. The sprite
    // has to drop both its node and its bone, or the update below would read freed memory.
    sk->removeFromParent();
    step();
    EXPECT_EQ(kept->getSkeletonNode(), nullptr);
    EXPECT_EQ(kept->GetBone(), nullptr);
    kept->update(1.0f / 60);
}

}  // namespace

/*
 * Builds skeleton nodes from small files written to disk and checks that one parse of a file
 * serves the later nodes of the same launch. Evidence comes from three places that must agree: the
 * log lines, the identity of the asset pointers, and the bookkeeping keys in Settings. The cache,
 * its data provider and the settings are shared state outside the nodes, so the bookkeeping has to
 * be reset before the first node is built, and the provider is removed when a test ends. Later
 * tests use the same nodes to check shadow colouring and the forwarding of calls to a mirror
 * child.
 */
#include <engine/base/log.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/scene.h>
#include <engine/skeleton/skeleton_animation.h>
#include <engine/store/settings.h>
#include <gtest/gtest.h>

#include <string>

#include "kit/GameSkeleton.h"
#include "kit/SkeletonCache.h"
#include "shell/GameApp.h"
#include "support/engine/engine_fixture.h"
#include "support/game/game_fixture.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine;

namespace {

// Expected log counts below are totals for the whole test, so an earlier build in the same test
// adds to them.
class SkeletonCacheTest : public mvtest::EngineTest {
protected:
    // The two skeletons must be on disk before the first build, because a file that fails to load
    // is remembered as bad until it changes.
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath(), "kit"));
        ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath(), "other"));
        // As at every launch: the first construction then starts a fresh table.
        resetSkeletonCacheBookkeeping();
        scene = Scene::create();
        runScene(scene);
    }
    void TearDown() override {
        // The provider is set through a static call, so it would outlive this test's nodes.
        // Passing an empty one detaches the cache before the next test starts.
        SkeletonAnimation::setDataProvider({});
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    // Adds the node to the running scene, which then keeps it alive and updates it. A null result
    // is passed through, so callers assert on it. Nodes that need another parent are created
    // directly instead.
    GameSkeleton* build(const std::string& base, float scale = 1) {
        GameSkeleton* sk = GameSkeleton::createWithFile(base + ".json", base + ".atlas", scale);
        if (sk) scene->addChild(sk);
        return sk;
    }
    static Settings& settings() { return *Settings::getInstance(); }

    Scene* scene = nullptr;
};

TEST_F(SkeletonCacheTest, TheSecondNodeOfAFileTakesTheFirstNodesData) {
    GameSkeleton* a = build("kit");
    GameSkeleton* b = build("kit", 2.0f);
    ASSERT_TRUE(a && b);
    // The two builds split into one parse and one cache hit, while the file name and index lines
    // are logged on both paths and so count 2.
    EXPECT_EQ(logCount("kit.atlas Created From File "), 1u);
    EXPECT_EQ(logCount("kit.atlas Created From Cache Animations "), 1u);
    EXPECT_EQ(logCount("FileName ==> kit.atlas"), 2u);
    EXPECT_EQ(logCount("IndexNumber ==> 1"), 2u);
    EXPECT_TRUE(logContains("ownsSkeletonData====0"));
    // Sharing is proved by pointer identity. Neither node owns the data, so destroying one cannot
    // take it from the other.
    EXPECT_EQ(a->getAsset().get(), b->getAsset().get());
    EXPECT_FALSE(a->ownsSkeletonData());
    EXPECT_FALSE(b->ownsSkeletonData());
    // The data keeps the scale of its first parse.
    EXPECT_FLOAT_EQ(b->findBone("arm")->getWorldX(), 10);
    // Each node still has its own pose.
    a->findSlot("body")->color.a = 0.25f;
    EXPECT_FLOAT_EQ(b->findSlot("body")->color.a, 1.0f);

    // Three kinds of record are kept for a cached file: a flag, its index counted from 1, and its
    // name in a numbered list whose keys start at 1000.
    EXPECT_TRUE(settings().getBoolForKey("IsAppOpenFirsTime_Spine"));
    EXPECT_TRUE(settings().getBoolForKey("SpineDataFlag_kit.atlas"));
    EXPECT_EQ(settings().getIntegerForKey("SpineDataIndexNumber_kit.atlas"), 1);
    EXPECT_EQ(settings().getStringForKey("1000"), "kit.atlas");

    // A second file takes the next index and the next list number.
    GameSkeleton* c = build("other");
    ASSERT_TRUE(c);
    EXPECT_NE(c->getAsset().get(), a->getAsset().get());
    EXPECT_EQ(SkeletonCache::indexOf("other.atlas"), 2);
    EXPECT_EQ(settings().getIntegerForKey("SpineDataIndexNumber_other.atlas"), 2);
    EXPECT_EQ(settings().getStringForKey("1001"), "other.atlas");
    // Both counters hold the next free number. With indexes 1 and 2 taken the next is 3, and with
    // list keys 1000 and 1001 taken the next is 1002.
    EXPECT_EQ(settings().getIntegerForKey("SpineIndex"), 3);
    EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1002);

    // The plain runtime node shares the same data once the cache is installed.
    SkeletonAnimation* plain = SkeletonAnimation::createWithFile("kit.json", "kit.atlas", 1);
    EXPECT_EQ(plain->getAsset().get(), a->getAsset().get());
}

TEST_F(SkeletonCacheTest, AfterARelaunchEveryFileIsParsedAgainOnce) {
    // Held by reference so that the node and its asset survive removeAllChildren. That also keeps
    // the old asset's address in use, which makes the later pointer comparison meaningful.
    RefPtr<GameSkeleton> before(build("kit"));
    build("other");
    // Stands in for a relaunch: the flags are cleared, and the next construction starts a new
    // table.
    resetSkeletonCacheBookkeeping();
    EXPECT_FALSE(settings().getBoolForKey("SpineDataFlag_kit.atlas"));
    EXPECT_FALSE(settings().getBoolForKey("SpineDataFlag_other.atlas"));
    scene->removeAllChildren();
    step();

    GameSkeleton* again = build("kit");
    build("kit");
    // One parse before the reset and one after make 2. The single cache hit is the second build of
    // kit after the reset.
    EXPECT_EQ(logCount("kit.atlas Created From File "), 2u);
    EXPECT_EQ(logCount("kit.atlas Created From Cache Animations "), 1u);
    EXPECT_NE(again->getAsset().get(), before->getAsset().get());
    EXPECT_EQ(SkeletonCache::indexOf("kit.atlas"), 1);
    // An index of 0 means the file is not in the table. Here other.atlas has not been built since
    // the reset, so the list holds one name and its next number is 1001.
    EXPECT_EQ(SkeletonCache::indexOf("other.atlas"), 0);
    EXPECT_EQ(settings().getStringForKey("1000"), "kit.atlas");
    EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1001);
    // A node from the earlier launch still has its data.
    EXPECT_TRUE(before->getAsset()->isValid());
    EXPECT_NE(before->findBone("arm"), nullptr);
}

TEST_F(SkeletonCacheTest, StoredKeysDoNotStandInForParsedData) {
    build("kit");
    // A store that claims "other.atlas" sits at index 7 of this launch's table.
    settings().setBoolForKey("SpineDataFlag_other.atlas", true);
    settings().setIntegerForKey("SpineDataIndexNumber_other.atlas", 7);
    settings().setIntegerForKey("SpineIndex", 250);
    GameSkeleton* o = build("other");
    ASSERT_TRUE(o);
    EXPECT_EQ(logCount("other.atlas Created From File "), 1u);
    EXPECT_FALSE(logContains("other.atlas Created From Cache Animations "));
    EXPECT_TRUE(o->getAsset()->isValid());
    EXPECT_EQ(SkeletonCache::indexOf("other.atlas"), 2);
    EXPECT_EQ(settings().getIntegerForKey("SpineDataIndexNumber_other.atlas"), 2);
}

TEST_F(SkeletonCacheTest, AFailedParseIsNotCachedNorRepeatedUntilTheFileChanges) {
    skeleton_fixture::writeFile(writablePath() + "broken.json", "{ not json");
    // The atlas is good, so the failure of broken comes from its JSON alone. For missing, neither
    // file exists.
    skeleton_fixture::writeFile(writablePath() + "broken.atlas", skeleton_fixture::kAtlas);
    // Each name comes twice in a row: the first node meets the failure, the second meets the
    // remembered failure.
    for (const char* base : {"broken", "broken", "missing", "missing"}) {
        SCOPED_TRACE(base);
        GameSkeleton* sk = build(base);
        // A failed load still gives a node, with invalid data and no bones. The calls below must
        // cope with that: setAnimation returns null and the pose resets have nothing to change.
        ASSERT_TRUE(sk);
        EXPECT_FALSE(sk->getAsset()->isValid());
        EXPECT_TRUE(sk->getSkeleton().bones().empty());
        EXPECT_EQ(sk->setAnimation(0, "walk", true), nullptr);
        sk->setSlotsToSetupPose();
        sk->setToSetupPose();
    }
    // The created line and the general error are logged for each node, even when the parse is
    // skipped, giving 2 per file and 4 in total. The specific errors further down show how many
    // real reads took place.
    EXPECT_EQ(logCount("broken.atlas Created From File "), 2u);
    EXPECT_EQ(logCount("missing.atlas Created From File "), 2u);
    EXPECT_EQ(logCount("Error reading skeleton data file."), 4u);
    // Each bad file was read once: the second node of each got empty data
    // without a second parse.
    EXPECT_EQ(logCount("parse_error"), 1u);
    EXPECT_EQ(logCount("Error reading atlas file. missing.atlas"), 1u);
    EXPECT_EQ(logCount("failed before and unchanged"), 2u);
    EXPECT_FALSE(logContains("Created From Cache Animations"));
    // A failure leaves no flag, takes no index and does not move the list counter from 1000. That
    // is why the mended file below can still get index 1.
    EXPECT_FALSE(settings().hasKey("SpineDataFlag_broken.atlas"));
    EXPECT_EQ(SkeletonCache::indexOf("broken.atlas"), 0);
    EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1000);
    step(3);  // the empty nodes update and draw nothing

    // Mended on disk, the file is read again and cached.
    skeleton_fixture::writeFile(writablePath() + "broken.json", skeleton_fixture::skeletonJson());
    GameSkeleton* mended = build("broken");
    ASSERT_TRUE(mended);
    EXPECT_TRUE(mended->getAsset()->isValid());
    EXPECT_EQ(SkeletonCache::indexOf("broken.atlas"), 1);
}

class ShadowTest : public SkeletonCacheTest {};

TEST_F(ShadowTest, AShadowKeepsItsColoursThroughAPoseReset) {
    GameSkeleton* body = build("kit");
    // Created directly rather than through build(), because it becomes a child of the body node
    // and a node can have one parent. The z of -1 puts it behind the body.
    GameSkeleton* shadow = GameSkeleton::createWithFile("kit.json", "kit.atlas", 1);
    body->addChild(shadow, -1);
    shadow->setPosition(5, -5);
    const Color4F dark{0.1f, 0.1f, 0.1f, 0.2f};

    EXPECT_FALSE(shadow->getDropShadow());
    // Clearing the attachment first makes a real slot reset visible. Since it is still null after
    // the next call, that call only switched the shadow on and coloured the slots.
    shadow->setAttachment("body", "");
    shadow->setSlotsToSetupPose();
    EXPECT_TRUE(shadow->getDropShadow());
    for (const auto& slot : shadow->getSkeleton().slots()) EXPECT_EQ(slot.color, dark) << slot.name();
    // The switch does not reset the slots otherwise.
    EXPECT_EQ(shadow->findSlot("body")->attachment(), nullptr);

    // With the shadow on, a full reset does restore bones and attachments: rotation goes from 33
    // to 0. The setup colours must not come back with them.
    shadow->findBone("body")->rotation = 33;
    shadow->setToSetupPose();
    EXPECT_FLOAT_EQ(shadow->findBone("body")->rotation, 0);
    EXPECT_NE(shadow->findSlot("body")->attachment(), nullptr);
    for (const auto& slot : shadow->getSkeleton().slots()) EXPECT_EQ(slot.color, dark) << slot.name();

    // Passing false does not end a shadow once it is on, and the slots keep the dark colour.
    shadow->setDropShadow(false);
    EXPECT_TRUE(shadow->getDropShadow());
    EXPECT_EQ(shadow->findSlot("arm")->color, dark);

    // The node it shadows is untouched, and its pose reset gives the setup colours.
    EXPECT_FALSE(body->getDropShadow());
    // Darkened by hand so that the reset has something to undo. The arm's setup alpha is 128 of
    // 255 and the body's is full, which tells the two slots apart.
    body->findSlot("arm")->color = dark;
    body->setToSetupPose();
    EXPECT_FLOAT_EQ(body->findSlot("arm")->color.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(body->findSlot("body")->color.a, 1.0f);
}

TEST_F(ShadowTest, AMirrorChildGetsEachCallFirst) {
    GameSkeleton* parent = build("kit");
    GameSkeleton* mirror = GameSkeleton::createWithFile("kit.json", "kit.atlas", 1);
    // The tag is what makes the parent forward its calls. An untagged child, such as the shadow in
    // the previous test, is not driven this way.
    parent->addChild(mirror, -1, MirrorChildTag);
    std::vector<std::string> starts;
    mirror->setStartListener([&](int) { starts.push_back("mirror"); });
    parent->setStartListener([&](int) { starts.push_back("parent"); });

    // One call on the parent starts both nodes, and the order of the listener entries shows that
    // the child is served before the parent.
    parent->setAnimation(0, "walk", true);
    EXPECT_EQ(starts, (std::vector<std::string>{"mirror", "parent"}));
    ASSERT_NE(mirror->getCurrent(0), nullptr);
    EXPECT_EQ(mirror->getCurrent(0)->getAnimationName(), "walk");

    parent->addAnimation(1, "idle", false, 0);
    ASSERT_NE(mirror->getCurrent(1), nullptr);
    EXPECT_EQ(mirror->getCurrent(1)->getAnimationName(), "idle");

    // Half a second into walk the body has turned about 45 degrees, so the mirror is really
    // playing the animation and the reset that follows has a rotation to clear.
    runFor(0.5);
    EXPECT_NEAR(mirror->findBone("body")->rotation, 45, 1.0);
    parent->setToSetupPose();
    EXPECT_FLOAT_EQ(mirror->findBone("body")->rotation, 0);

    parent->clearTracks();
    EXPECT_EQ(mirror->getCurrent(0), nullptr);
    EXPECT_EQ(mirror->getCurrent(1), nullptr);

    // Both nodes look the name up and fail, hence two log lines from one call.
    parent->setAnimation(0, "nope", false);
    EXPECT_EQ(logCount("Spine: Animation not found: nope"), 2u);
    EXPECT_EQ(mirror->getCurrent(0), nullptr);

    // A tagged child that is not a skeleton is left alone.
    GameSkeleton* lone = build("kit");
    lone->addChild(Node::create(), 0, MirrorChildTag);
    EXPECT_NE(lone->setAnimation(0, "idle", false), nullptr);
    lone->clearTracks();
    lone->setToSetupPose();
}

}  // namespace

namespace {

// The real launch: its bookkeeping reset and the cache agree on the keys.
class SkeletonCacheLaunchTest : public mvtest::GameTest {
protected:
    void TearDown() override {
        SkeletonAnimation::setDataProvider({});
        TextureCache::getInstance().removeAllTextures();
        GameTest::TearDown();
    }
};

TEST_F(SkeletonCacheLaunchTest, EachLaunchParsesAFileOnce) {
    ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath(), "kit"));
    for (int launchNo = 1; launchNo <= 2; ++launchNo) {
        SCOPED_TRACE(launchNo);
        // Runs the real start-up, which does the bookkeeping reset that the fixture above calls by
        // hand.
        launch();
        for (int i = 0; i < 3; ++i) {
            // No scene holds these nodes, so the RefPtr keeps each one alive while its asset is
            // checked.
            RefPtr<GameSkeleton> sk(GameSkeleton::createWithFile("kit.json", "kit.atlas", 1));
            EXPECT_TRUE(sk->getAsset()->isValid());
        }
        // The log runs on across launches. Three nodes per launch give one parse and two hits, so
        // the totals are 1 and 2 after the first launch, then 2 and 4 after the second.
        EXPECT_EQ(logCount("kit.atlas Created From File "), static_cast<std::size_t>(launchNo));
        EXPECT_EQ(logCount("kit.atlas Created From Cache Animations "), 2u * launchNo);
        EXPECT_TRUE(Settings::getInstance()->getBoolForKey("SpineDataFlag_kit.atlas"));
        EXPECT_EQ(Settings::getInstance()->getStringForKey("1000"), "kit.atlas");
    }
}

}  // namespace

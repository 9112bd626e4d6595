/*
 * Runs a skeleton node end to end: loading, animation time, listeners, setup pose, shared data,
 * damaged files, bounds and drawing. The fixture writes a small skeleton into the writable folder
 * and makes that folder the search path, so a node is built from bare file names. Tests that need
 * time to pass put the node in a running scene and step frames; the others call it directly. The
 * texture cache, the search paths and the data provider are process-wide, so set-up resets them
 * before a test uses them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/store/file_utils.h"
#include "support/skeleton/skeleton_fixture.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;

namespace {

using skeleton_fixture::kBlue;
using skeleton_fixture::kGreen;
using skeleton_fixture::kRed;

// Gives a test its own copy of the skeleton files and helpers to build a node and run it in a
// scene. The numbers asserted below, such as the arm 10 units from the body, depend on the files
// that writeSkeleton produces.
class SkeletonNodeTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        logbook::setEcho(false);
        // Textures are cached process-wide, so one left by an earlier test could otherwise stand
        // in for a file this test writes under the same name.
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({writablePath()});
        // An empty provider makes nodes load their own data. The provider is static and outlives a
        // test, so it is cleared at both ends: the one in ADataProviderSharesOneParse captures
        // locals by reference and must not be called after that test returns.
        SkeletonAnimation::setDataProvider({});
        ASSERT_TRUE(skeleton_fixture::writeSkeleton(writablePath()));
    }
    void TearDown() override {
        SkeletonAnimation::setDataProvider({});
        renderer.reset();
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    // Replaces the file's whole content. The temporary stream closes at the end of the statement,
    // so the text is on disk before a loader opens it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(writablePath() + name, std::ios::binary) << text;
    }
    // The names resolve through the search path from SetUp, and scale 1 leaves the lengths in the
    // file as they are. Callers keep the node by giving it to a scene or wrapping it in a RefPtr.
    SkeletonAnimation* make() { return SkeletonAnimation::createWithFile("skel.json", "skel.atlas", 1); }
    // Attaches the node before the scene starts running, so the frames stepped afterwards reach
    // it.
    Scene* sceneWith(Node* n) {
        Scene* s = Scene::create();
        s->addChild(n);
        runScene(s);
        return s;
    }

    // Stays null except in the drawing test, where it remains null too if no GL context can be
    // made.
    std::unique_ptr<Renderer> renderer;
};


}  // namespace

TEST_F(SkeletonNodeTest, LoadsPosesAndAnimatesThroughItsOwnUpdate) {
    SkeletonAnimation* sk = make();
    ASSERT_TRUE(sk);
    EXPECT_TRUE(sk->ownsSkeletonData());
    EXPECT_TRUE(sk->getAsset()->isValid());
    EXPECT_TRUE(logContains("skel.json exported by version 3.6.53"));
    sk->setPosition(100, 100);
    sceneWith(sk);
    skeleton::Bone* arm = sk->findBone("arm");
    ASSERT_TRUE(arm);
    EXPECT_FLOAT_EQ(arm->getWorldX(), 10);  // node space, not the scene's
    EXPECT_EQ(sk->findBone("nope"), nullptr);
    EXPECT_EQ(sk->findSlot("nope"), nullptr);

    ASSERT_TRUE(sk->setAnimation(0, "walk", false));
    EXPECT_EQ(sk->getCurrent(0)->getAnimationName(), "walk");
    // walk turns the body 90 degrees per second, so half a second gives 45. The tolerance of 1.5
    // degrees is what one sixtieth of a second adds at that rate.
    runFor(0.5);
    EXPECT_NEAR(sk->findBone("body")->rotation, 45, 1.5);
    // The arm sits 10 units along the body's x axis, so its x is cos(angle) * 10, about 7.07 at 45
    // degrees. Using the rotation actually reached keeps frame rounding out of this check.
    EXPECT_NEAR(arm->getWorldX(), std::cos(sk->findBone("body")->rotation * 3.14159265f / 180) * 10, 1e-3);

    // A time scale of 0 freezes the pose even though the scene goes on stepping.
    sk->setTimeScale(0);
    float before = sk->findBone("body")->rotation;
    runFor(0.25);
    EXPECT_FLOAT_EQ(sk->findBone("body")->rotation, before);

    // An unknown name returns null and is logged, and the track keeps what it was playing.
    EXPECT_EQ(sk->setAnimation(0, "nope", true), nullptr);
    EXPECT_TRUE(logContains("Spine: Animation not found: nope"));
    EXPECT_EQ(sk->getCurrent(0)->getAnimationName(), "walk");
}

TEST_F(SkeletonNodeTest, ListenersOnTheNodeMayRemoveIt) {
    RefPtr<SkeletonAnimation> keepScene;
    SkeletonAnimation* sk = make();
    Scene* scene = sceneWith(sk);
    std::vector<std::string> seen;
    // Watches the node without keeping it alive; a strong reference here would defeat the check
    // that it is freed.
    WeakPtr<SkeletonAnimation> weak(sk);
    sk->setStartListener([&](int t) { seen.push_back("start " + std::to_string(t)); });
    sk->setEventListener([&](int, const skeleton::Event& e) { seen.push_back("event " + e.data->name); });
    // Removes the node from inside its own update, when the parent's reference is the one that
    // holds it. The engine has to keep it alive until the frame is done, or the rest of the update
    // would run on freed memory.
    sk->setCompleteListener([&, sk](int, int loops) {
        seen.push_back("complete " + std::to_string(loops));
        sk->removeFromParent();
    });
    sk->setAnimation(0, "walk", false);
    // walk lasts one second, so 1.2 seconds passes its end once. The order is start, then the
    // event on the way, then complete with a loop count of 1.
    runFor(1.2);
    EXPECT_FALSE(weak);  // freed once the frame let go of it
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"start 0", "event step", "complete 1"}));
}

TEST_F(SkeletonNodeTest, HiddenNodesKeepTimeAndSkipThePose) {
    SkeletonAnimation* sk = make();
    sceneWith(sk);
    sk->setAnimation(0, "walk", true);
    sk->setVisible(false);
    runFor(0.25);
    EXPECT_FLOAT_EQ(sk->findBone("body")->rotation, 0);  // not posed while hidden
    // Track time goes on while hidden, with 0.02 allowed for a partial frame. That is why the node
    // reappears where the animation has got to and not where it was hidden.
    EXPECT_NEAR(sk->getCurrent(0)->getTime(), 0.25, 0.02);
    sk->setVisible(true);
    // One visible frame is enough to pose the body at the accumulated time: a little over 0.25 s
    // gives a little over 22.5 degrees.
    step();
    EXPECT_NEAR(sk->findBone("body")->rotation, 90 * sk->getCurrent(0)->getTime(), 0.01);
}

TEST_F(SkeletonNodeTest, SetupPoseResetsAndTheSlotResetStaysReachable) {
    // The game turns setSlotsToSetupPose into something else; the plain
    // reset must still be reachable, and setToSetupPose must not go through it.
    struct Shadowed : SkeletonAnimation {
        // Counts how often the override is reached, which shows whether the base class goes
        // through the virtual call.
        int calls = 0;
        void setSlotsToSetupPose() override { ++calls; }
    };
    // Built by hand because createWithFile would make the base class. initWithFile must succeed
    // before the node is used, and autorelease then hands the initial reference to the pool.
    auto* sk = new Shadowed();
    ASSERT_TRUE(sk->initWithFile("skel.json", "skel.atlas", 1));
    sk->autorelease();
    skeleton::Slot* body = sk->findSlot("body");
    // Alpha 0 and rotation 33 both differ from the setup pose (1 and 0), so a reset that happens,
    // or fails to, shows up.
    body->color.a = 0;
    sk->findBone("body")->rotation = 33;
    sk->setSlotsToSetupPose();
    EXPECT_EQ(sk->calls, 1);
    EXPECT_FLOAT_EQ(body->color.a, 0);
    sk->resetSlotsToSetupPose();
    EXPECT_FLOAT_EQ(body->color.a, 1);
    body->color.a = 0;
    // Resets bones alone: the rotation returns to 0 while the slot's alpha stays at 0.
    sk->setBonesToSetupPose();
    EXPECT_FLOAT_EQ(sk->findBone("body")->rotation, 0);
    EXPECT_FLOAT_EQ(body->color.a, 0);
    sk->findBone("body")->rotation = 33;
    // Resets bones and slots together. The count stays at 1, so the slot part does not pass
    // through the override.
    sk->setToSetupPose();
    EXPECT_EQ(sk->calls, 1);
    EXPECT_FLOAT_EQ(body->color.a, 1);
    EXPECT_FLOAT_EQ(sk->findBone("body")->rotation, 0);
}

TEST_F(SkeletonNodeTest, ADataProviderSharesOneParse) {
    std::shared_ptr<const SkeletonAsset> cached;
    int asked = 0;
    // The provider is asked once per node but parses on the first request only. Setting owned to
    // false tells the node that the data belongs to someone else.
    SkeletonAnimation::setDataProvider([&](const std::string& j, const std::string& a, float s, bool& owned) {
        ++asked;
        owned = false;
        if (!cached) cached = SkeletonAsset::load(j, a, s);
        return cached;
    });
    {
        RefPtr<SkeletonAnimation> one(make()), two(make());
        EXPECT_EQ(asked, 2);
        EXPECT_FALSE(one->ownsSkeletonData());
        // Comparing addresses proves that both nodes use the same parsed data and not equal
        // copies.
        EXPECT_EQ(&one->getAsset()->data(), &two->getAsset()->data());
        EXPECT_EQ(logCount("exported by version"), 1u);
        // Instances are separate: one's slot colour is not the other's.
        one->findSlot("body")->color.a = 0;
        EXPECT_FLOAT_EQ(two->findSlot("body")->color.a, 1);
    }
    // The RefPtrs are gone, but the pool may still hold the nodes, and with them the asset.
    // Draining it first lets the use count fall to 1, the reference held by cached.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(cached.use_count(), 1);  // the nodes are gone, the cache's data is not
    EXPECT_TRUE(cached->isValid());
}

TEST_F(SkeletonNodeTest, BadFilesAreLoggedAndSurvived) {
    write("broken.json", "{ \"bones\": [ ");
    write("broken.atlas", "size: 4,4\n");
    // The bones field says whether a skeleton survives the fault: a bad atlas costs the
    // attachments but keeps the bones, while a bad skeleton file leaves none.
    struct Case {
        const char* json;
        const char* atlas;
        const char* line;
        bool bones;
    } cases[] = {
        {"skel.json", "missing.atlas", "Error reading atlas file. missing.atlas", true},
        {"skel.json", "broken.atlas", "Error reading atlas file. broken.atlas", true},
        {"missing.json", "skel.atlas", "Error reading skeleton data file. missing.json", false},
        {"broken.json", "skel.atlas", "Error reading skeleton data file. broken.json: [json.exception.parse_error", false},
    };
    for (const Case& c : cases) {
        logbook::clear();
        SkeletonAnimation* sk = SkeletonAnimation::createWithFile(c.json, c.atlas, 1);
        ASSERT_TRUE(sk) << c.json;
        EXPECT_TRUE(logContains(c.line)) << c.line;
        EXPECT_EQ(sk->findBone("arm") != nullptr, c.bones) << c.json;
        // Playing and queueing must be harmless even where the skeleton has no such animation, so
        // the return values are not checked.
        sk->setAnimation(0, "walk", true);
        sk->addAnimation(0, "idle", true, 0);
        Scene* s = sceneWith(sk);
        runFor(0.1);
        EXPECT_EQ(sk->skeletonBounds().size.width, 0) << c.json;  // nothing drawable
        s->removeAllChildren();
    }
}

TEST_F(SkeletonNodeTest, BoundsFollowThePoseAndTheNodeTransform) {
    SkeletonAnimation* sk = make();
    Rect r = sk->skeletonBounds();
    // Body quad -8..8 x 2..18, arm mesh 10..26 x 6..14, cape -5..15 x 5..15.
    EXPECT_FLOAT_EQ(r.getMinX(), -8);
    EXPECT_FLOAT_EQ(r.getMaxX(), 26);
    EXPECT_FLOAT_EQ(r.getMinY(), 2);
    EXPECT_FLOAT_EQ(r.getMaxY(), 18);
    // With x scaled by -2 and moved by 100, local x becomes 100 - 2x: -8 lands on 116 and 26 on
    // 48, so the edges swap. The y range only shifts by 50, from 2 to 52.
    sk->setPosition(100, 50);
    sk->setScaleX(-2);  // mirrored
    Rect b = sk->boundingBox();
    EXPECT_FLOAT_EQ(b.getMinX(), 100 - 52);
    EXPECT_FLOAT_EQ(b.getMaxX(), 116);
    EXPECT_FLOAT_EQ(b.getMinY(), 52);
}

TEST_F(SkeletonNodeTest, DrawsAFrameWithSlotColoursAndChildZOrder) {
    renderer = Renderer::createHeadless(4, 4);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    SkeletonAnimation* sk = make();
    // Moves the body quad from -8..8 to 8..24 across, inside the 32-pixel target used below.
    sk->setPosition(16, 0);
    sk->findSlot("arm")->color.a = 0;   // hidden by alpha
    sk->findSlot("cape")->color.a = 0;
    // A blue square behind (z -1) the skeleton and a green one in front (z 1) at one corner.
    Image blue(1, 1, kBlue), green(1, 1, kGreen);
    ASSERT_TRUE(blue.saveToFile(writablePath() + "blue.png"));
    ASSERT_TRUE(green.saveToFile(writablePath() + "green.png"));
    Sprite* back = Sprite::create("blue.png");
    back->setAnchorPoint({0, 0});
    // Stretches a single pixel to 40 units. From -20, plus the skeleton's 16, it spans -4..36 and
    // so covers the whole width of the target.
    back->setScale(40);
    back->setPosition(-20, 0);
    sk->addChild(back, -1);
    Sprite* front = Sprite::create("green.png");
    front->setAnchorPoint({0, 0});
    front->setScale(2);
    // Covers 22..24 by 16..18 in the target, which is the top right corner of the body quad.
    front->setPosition(6, 16);
    sk->addChild(front, 1);

    RefPtr<RenderTexture> rt(RenderTexture::create(32, 32));
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(sk);
    rt->end();
    Image out = rt->newImage();  // top row first
    // Turns bottom-up scene coordinates into top-down image rows: y 10 reads row 21. It captures
    // out by reference, so it reads the newer picture after out is reassigned.
    auto at = [&](int x, int y) { return out.pixel(unsigned(x), unsigned(31 - y)); };
    EXPECT_EQ(at(16, 10), kRed);   // the body quad, over the blue child
    EXPECT_EQ(at(2, 10), kBlue);   // left of the body: only the child behind
    EXPECT_EQ(at(28, 10), kBlue);  // the hidden arm would be here
    EXPECT_EQ(at(22, 17), kGreen); // the child in front, over the body
    EXPECT_EQ(at(16, 25), kBlue);  // above the body

    // The arm mesh at its setup alpha (0.5), blended additively over the blue.
    sk->resetSlotsToSetupPose();
    // The cape spans 11..31 by 5..15 in the target, so it would cover both the pixels read at (28,
    // 10) and (16, 10).
    sk->findSlot("cape")->color.a = 0;
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(sk);
    rt->end();
    out = rt->newImage();
    // Pixels hold red, green, blue and alpha from the high byte down. Additive blending puts half
    // of the arm's green, about 128, on top of blue, which stays at 255.
    uint32_t arm = at(28, 10);
    EXPECT_EQ(arm >> 24, 0u);
    EXPECT_NEAR(double((arm >> 16) & 0xFF), 128, 3);
    EXPECT_EQ((arm >> 8) & 0xFF, 0xFFu);
    EXPECT_EQ(at(16, 10), kRed);

    // Skeleton colour and node opacity multiply in.
    sk->removeAllChildren();
    sk->setSkeletonColor({1, 1, 1, 0.5f});
    sk->setOpacity(128);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(sk);
    rt->end();
    out = rt->newImage();
    // Alpha is 0.5 * 128, about 64 of 255, while red stays at 255 because the image holds colour
    // that is not multiplied by alpha.
    uint32_t px = at(16, 10);
    EXPECT_EQ(px >> 24, 0xFFu);  // straight colour still red
    EXPECT_NEAR(double(px & 0xFF), 64, 3);
}

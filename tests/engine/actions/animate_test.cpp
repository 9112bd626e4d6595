// Frame animations on sprites, and the progress actions of progress timers.

#include <gtest/gtest.h>

#include "action_test_support.h"
#include "engine/render/texture2d.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/sprite.h"

using namespace engine;

namespace {

// Runs frame animations on a sprite and checks which picture it shows after a given number of
// steps, a step being one frame of 1/60 s. The pictures are square textures of different sides, so
// the sprite's width alone tells them apart. SetUp puts a sprite with a picture of its own into
// the running scene, and the tests hand it an Animate built on the three shared textures or on
// files. The last test follows the percentage of a progress timer instead. The helper here gives
// up the reference from new before it returns, so the RefPtr is the only owner.
RefPtr<Texture2D> texture(unsigned side) {
    auto* t = new Texture2D();
    t->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, side, side, Size(float(side), float(side)));
    RefPtr<Texture2D> r(t);
    t->release();
    return r;
}

class Animations : public mvtest::ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        own = texture(5);
        frames = {texture(10), texture(20), texture(30)};
        sprite = Sprite::createWithTexture(own.get());
        sprite->setPosition(40, 50);
        sprite->setScale(2);
        runningScene()->addChild(sprite);
    }
    Animation* animation(unsigned loops, bool restore) {
        Animation* a = Animation::createWithTextures({frames[0].get(), frames[1].get(), frames[2].get()}, 0.1f, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    // The content size leaves out the node's scale of 2, so the texture of side 10 reads as 10 and
    // not 20.
    float shownSide() const { return sprite->getContentSize().width; }

    RefPtr<Texture2D> own;
    std::vector<RefPtr<Texture2D>> frames;
    Sprite* sprite = nullptr;
};

TEST_F(Animations, FramesFollowTheirDelaysOverEveryLoop) {
    sprite->runAction(Animate::create(animation(2, false)));
    EXPECT_EQ(shownSide(), 5.0f) << "nothing changes before the first step";
    // A delay of 0.1 s is six frames, so two loops of three pictures take 36. Frame 20 is 0.333 s,
    // the fourth slot, which is the first picture of the second loop. From 36 on the last picture
    // stays, because restoring is off.
    const std::pair<int, float> timeline[] = {{1, 10}, {3, 10}, {8, 20}, {14, 30}, {20, 10},
                                              {27, 20}, {33, 30}, {36, 30}, {40, 30}};
    int frame = 0;
    for (auto [at, side] : timeline) {
        step(at - frame);
        frame = at;
        EXPECT_EQ(shownSide(), side) << "frame " << at;
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    // The image changes; the node keeps its place and scale.
    EXPECT_EQ(sprite->getPosition(), Point(40, 50));
    EXPECT_EQ(sprite->getScale(), 2.0f);
}

TEST_F(Animations, RestoresTheOriginalPictureOnlyWhenItEndsByItself) {
    sprite->runAction(Animate::create(animation(1, true)));
    step(30);
    EXPECT_EQ(sprite->getTexture(), own.get());
    EXPECT_EQ(shownSide(), 5.0f);

    sprite->runAction(Animate::create(animation(1, true)));
    step(10);
    // Ten frames are 0.167 s, inside the second slot. Stopping from outside skips the restoring,
    // so that picture stays.
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getTexture(), frames[1].get());
}

TEST_F(Animations, ALongStepShowsTheFrameItLandsIn) {
    ActionManager manager;
    Animate* a = Animate::create(animation(1, false));
    manager.addAction(a, sprite, false);
    // 0.25 s at 0.1 s a picture is 2.5 slots, hence index 2.
    manager.update(0.25f);
    EXPECT_EQ(a->getCurrentFrameIndex(), 2);
    EXPECT_EQ(sprite->getTexture(), frames[2].get());
}

TEST_F(Animations, FileFramesAndReverse) {
    Animation* files = Animation::createWithFiles({"walk 1.png", "walk 2.png"}, 0.5f);
    // Two pictures of 0.5 s make 60 frames each way, so the checks fall on frames 1, 31, 61 and
    // 91.
    sprite->runAction(Sequence::create(Animate::create(files), Animate::create(files)->reverse(), nullptr));
    step();
    EXPECT_EQ(sprite->getFileName(), "walk 1.png");
    step(30);
    EXPECT_EQ(sprite->getFileName(), "walk 2.png");
    step(30);
    EXPECT_EQ(sprite->getFileName(), "walk 2.png") << "the reverse starts with the last frame";
    step(30);
    EXPECT_EQ(sprite->getFileName(), "walk 1.png");
    EXPECT_GT(shownSide(), 0.0f) << "a missing picture still has the placeholder's size";
}

TEST_F(Animations, NonSpriteTargetsAndEmptyAnimationsAreHarmless) {
    expectErrorLog("the target is not a sprite");
    expectErrorLog("Animate::create: null animation");
    node->runAction(Animate::create(animation(1, true)));
    EXPECT_TRUE(logContains("not a sprite"));
    sprite->runAction(Animate::create(Animation::create()));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    step(40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(sprite->getTexture(), own.get());
}

TEST_F(Animations, ProgressActionsMoveThePercentage) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(own.get()));
    runningScene()->addChild(bar);
    bar->setPercentage(25);
    // From 25 to 75 in 60 frames gives 50 at frame 30 and 74.17 at frame 59. The second action
    // falls from 100 to 0 in 30 frames, whatever value the first one left.
    bar->runAction(Sequence::create(ProgressTo::create(1, 75), ProgressFromTo::create(0.5f, 100, 0), nullptr));
    step(30);
    EXPECT_NEAR(bar->getPercentage(), 50, 0.01);
    step(29);
    EXPECT_NEAR(bar->getPercentage(), 75 - 50.0 / 60, 0.01);
    // The first ends and the second starts from its own value in the same frame.
    step();
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    step();
    EXPECT_NEAR(bar->getPercentage(), 100 - 100.0 / 30, 0.01);
    step(29);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
}

}  // namespace

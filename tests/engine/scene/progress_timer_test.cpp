/*
 * Checks a bar-shaped progress timer over a green 4 x 1 sprite: first the arithmetic of the shown
 * part, then actions that move the percentage over frames, then the pixels drawn. The fixture
 * writes the picture into the writable folder and makes that folder the search path, so tests load
 * it by bare name. The texture cache is emptied around each test so that no texture outlives the
 * test that loaded it.
 */
#include "engine/actions/action_manager.h"
#include "engine/render/render_target.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"
#include "engine/render/render_test_util.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;

namespace {

class ProgressTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({writablePath()});
        // Four pixels wide, so one pixel stands for 25 percent in the drawing test.
        ASSERT_TRUE(Image(4, 1, 0x00FF00FF).saveToFile(writablePath() + "bar.png"));
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
};

}  // namespace

TEST_F(ProgressTest, BarFractionFollowsMidpointRateAndClampedPercentage) {
    ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getContentSize(), Size(4, 1));
    struct Case {
        Point mid, rate;
        float percent;
        Rect shown;
        float stored;
    };
    // Along an axis with rate 1 the length is the percentage and the origin is midpoint * (1 -
    // length): midpoint 1 at 25 percent gives 1 * 0.75 = 0.75, and midpoint 0.5 at 50 percent
    // gives 0.25. An axis with rate 0 stays whole, from 0 to 1.
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, 50, {0, 0, 0.5f, 1}, 50},         // the game's bar: from the left
        {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}, 0},
        {{0, 0.5f}, {1, 0}, 150, {0, 0, 1, 1}, 100},          // clamped
        {{0, 0.5f}, {1, 0}, -20, {0, 0, 0, 1}, 0},
        {{1, 0.5f}, {1, 0}, 25, {0.75f, 0, 0.25f, 1}, 25},    // from the right
        {{0.5f, 0}, {0, 1}, 40, {0, 0, 1, 0.4f}, 40},         // from the bottom
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}, 50},
    };
    for (const Case& c : cases) {
        p->setMidpoint(c.mid);
        p->setBarChangeRate(c.rate);
        p->setPercentage(c.percent);
        EXPECT_FLOAT_EQ(p->getPercentage(), c.stored) << c.percent;
        Rect r = p->shownFraction();
        EXPECT_NEAR(r.origin.x, c.shown.origin.x, 1e-6) << c.percent;
        EXPECT_NEAR(r.origin.y, c.shown.origin.y, 1e-6) << c.percent;
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-6) << c.percent;
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-6) << c.percent;
    }
}

TEST_F(ProgressTest, ProgressActionsRunThePercentage) {
    Scene* scene = Scene::create();
    ProgressTimer* p = ProgressTimer::create(Sprite::create("bar.png"));
    scene->addChild(p);
    runScene(scene);
    p->setPercentage(20);
    p->runAction(ProgressTo::create(0.2f, 110));  // the target may overshoot 100
    runFor(0.1);
    // Halfway from 20 to 110 is 65. One frame at 60 a second moves it 7.5, so the tolerance of 1
    // still catches an action that is a frame off.
    EXPECT_NEAR(p->getPercentage(), 65, 1);
    runFor(0.2);
    EXPECT_FLOAT_EQ(p->getPercentage(), 100);
    // Starts from its own 0, not from the 100 left by the action before.
    p->runAction(ProgressFromTo::create(0.2f, 0, 40));
    runFor(0.3);
    EXPECT_FLOAT_EQ(p->getPercentage(), 40);
}

TEST_F(ProgressTest, DrawsOnlyTheFilledPart) {
    auto renderer = Renderer::createHeadless(4, 4);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    RefPtr<ProgressTimer> p(ProgressTimer::create(Sprite::create("bar.png")));
    // Without smoothing, the edge of the filled part falls cleanly between two pixels.
    p->getSprite()->getTexture()->setAliasTexParameters();
    p->setAnchorPoint({0, 0});
    p->setMidpoint({0, 0.5f});
    p->setBarChangeRate({1, 0});
    for (float percent : {0.0f, 50.0f, 75.0f, 100.0f}) {
        p->setPercentage(percent);
        RenderTarget rt;
        ASSERT_TRUE(rt.init(4, 1));
        ASSERT_TRUE(rt.begin());
        p->visit(*renderer, AffineTransform::identity());
        rt.end();
        Image out = rt.read();
        // At 50 percent the limit is 2, so pixels 0 and 1 are green and 2 and 3 stay transparent.
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(out.pixel(x, 0), x < percent / 25 ? 0x00FF00FFu : 0u) << percent << " at " << x;
    }
}

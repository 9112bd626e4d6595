/*
 * Runs the round fade between two probe scenes and checks, frame by frame, when each is visible,
 * entered, exited, touched, squeezed and drawn. The fixture keeps the outgoing scene running and
 * retained; a test builds the incoming one, hands a transition to the director and steps the
 * clock. The director takes the transition on the next step, so most checks follow a step. The
 * probes record what their scenes were given, and these records are read during the fade or after
 * the hand-over.
 */
#include <engine/actions/interval_actions.h>
#include <engine/host/callbacks.h>
#include <engine/input/touch.h>
#include <engine/render/renderer.h>
#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

#include "kit/BannerRoom.h"
#include "kit/HostCallbacks.h"
#include "kit/RoundFadeTransition.h"
#include "shell_fixture.h"
#include "support/gl.h"

namespace {

// A layer that counts the touches it is given and starts a slow move when
// it enters, as a scene's entry animation would.
class Probe : public engine::Layer {
public:
    static Probe* create() { return engine::createWith<Probe>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        mover = engine::Node::create();
        addChild(mover);
        return true;
    }
    void onEnter() override {
        Layer::onEnter();
        ++entered;
        // Serves as a clock for the scene: 100 points in 10 s is 10 a second, so the position
        // tells how long ago the scene entered. A 1.0 s fade has it at 5 by the swap.
        mover->runAction(engine::MoveBy::create(10.0f, engine::Point(100, 0)));
    }
    void onEnterTransitionDidFinish() override {
        Layer::onEnterTransitionDidFinish();
        ++finishedEntering;
    }
    void onExit() override {
        // Read before the base class handles the exit, while the parent scene can still be asked.
        // Without a parent it is false.
        exitedVisible = getParent() && getParent()->isVisible();
        ++exited;
        Layer::onExit();
    }
    void ccTouchesBegan(const std::vector<engine::Touch*>& t) override {
        touches += static_cast<int>(t.size());
    }

    engine::Node* mover = nullptr;
    int touches = 0, entered = 0, finishedEntering = 0, exited = 0;
    bool exitedVisible = false;
};

struct ProbeScene {
    engine::Scene* scene;
    Probe* probe;
};

// Keeps no reference of its own. A test that reads the scene or its probe after the director may
// have dropped it has to retain the scene, as SetUp does.
ProbeScene makeScene() {
    engine::Scene* scene = engine::Scene::create();
    Probe* probe = Probe::create();
    scene->addChild(probe);
    return {scene, probe};
}

}  // namespace

class RoundFade : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        BannerRoom::install();
        settings().setBoolForKey("Ad_Gravity_Bottom", true);
        // At 1.0 nothing is squeezed, so scales read in the tests are the transition's own unless
        // a test changes the ratio.
        settings().setFloatForKey("Scale_Ratio", 1.0f);
        from_ = makeScene();
        runScene(from_.scene);
        // The director lets go of this scene at the hand-over, but tests read its probe
        // afterwards; TearDown gives the reference back.
        from_.scene->retain();
    }
    void TearDown() override {
        from_.scene->release();
        ShellTest::TearDown();
    }
    // Null when no scene runs or the running one has no cover, which is the case again once the
    // incoming scene has taken over.
    engine::Node* cover() { return runningScene() ? runningScene()->getChildByTag(roundFadeTag) : nullptr; }

    ProbeScene from_{};
};

TEST_F(RoundFade, SwapsAtExactlyHalfTheDurationAndEndsAtTheIncomingScene) {
    for (float duration : {1.0f, 1.5f}) {
        ProbeScene to = makeScene();
        // This reference passes to from_ at the end of the round, and TearDown or the next round
        // releases it.
        to.scene->retain();
        director().replaceScene(RoundFadeTransition::create(duration, to.scene));
        step();  // the transition enters, its first half starts
        auto* transition = dynamic_cast<RoundFadeTransition*>(runningScene());
        ASSERT_NE(transition, nullptr);
        ASSERT_NE(cover(), nullptr);
        EXPECT_EQ(cover()->getZOrder(), 2);
        EXPECT_EQ(roundFadeTag, static_cast<int>(0xFADEFADEu));
        EXPECT_EQ(cover()->getPosition(), engine::Point(384, 512));
        EXPECT_EQ(to.probe->entered, 1) << "the incoming scene enters at once, hidden";
        EXPECT_FALSE(to.scene->isVisible());

        // The enter frame is the first of the first half: the swap comes in
        // the frame in which half the duration has run.
        const int half = static_cast<int>(duration * 30 + 0.5f);
        // One frame of the first half has already run, so for 1.0 s this reaches frame 29, the
        // last before the swap.
        step(half - 2);
        EXPECT_FALSE(to.scene->isVisible()) << duration;
        EXPECT_GT(cover()->getScale(), 1.0f);
        step();
        EXPECT_TRUE(to.scene->isVisible()) << duration;
        EXPECT_FALSE(from_.scene->isVisible());
        EXPECT_FLOAT_EQ(cover()->getScale(), 1.0f);
        // 5 points for 1.0 s and 7.5 for 1.5 s: the incoming scene's actions run while it is
        // hidden.
        EXPECT_NEAR(to.probe->mover->getPositionX(), 100 * duration / 2 / 10, 0.01f)
            << "its entry animation is half the duration along";

        step(half);
        EXPECT_EQ(runningScene(), transition) << "the switch waits for the next frame";
        EXPECT_FLOAT_EQ(cover()->getScale(), 17.0f);
        step();
        EXPECT_EQ(runningScene(), to.scene);
        EXPECT_EQ(to.probe->finishedEntering, 1);
        EXPECT_EQ(from_.probe->exited, 1);
        EXPECT_TRUE(from_.probe->exitedVisible) << "the outgoing scene is shown again for its exit";
        EXPECT_TRUE(to.scene->isVisible());
        EXPECT_EQ(to.scene->getChildByTag(roundFadeTag), nullptr);

        // Drops the old outgoing scene and makes the incoming one, already retained, the start of
        // the next round.
        from_.scene->release();
        from_ = to;
    }
}

TEST_F(RoundFade, OutgoingSceneStaysHiddenFromTheSwapToTheHandOver) {
    ProbeScene to = makeScene();
    auto* transition = RoundFadeTransition::create(1.0f, to.scene);
    director().replaceScene(transition);
    step();
    ASSERT_EQ(runningScene(), transition);
    bool swapped = false;
    // Each pass checks the frame just drawn and then steps. The transition may be gone when the
    // loop ends, so its pointer is only compared.
    while (runningScene() == transition) {
        // Latched, so that the outgoing scene is checked in each later frame.
        swapped = swapped || to.scene->isVisible();
        // Every drawn frame after the swap, the last one before the hand-over included.
        if (swapped) {
            EXPECT_FALSE(from_.scene->isVisible()) << "at " << now();
        }
        step();
    }
    EXPECT_TRUE(swapped);
    EXPECT_EQ(runningScene(), to.scene);
    EXPECT_TRUE(from_.probe->exitedVisible) << "shown again only for its own exit";
}

TEST_F(RoundFade, CoverShrinksFromSeventeenAndGrowsBack) {
    ProbeScene to = makeScene();
    director().replaceScene(RoundFadeTransition::create(1.0f, to.scene));
    step();
    float last = cover()->getScale();
    // The first step already shrinks the cover, so it is a little below 17 here.
    EXPECT_LT(last, 17.0f);
    EXPECT_GT(last, 16.0f);
    // With the step above these make the 30 frames of the first half.
    for (int i = 0; i < 29; ++i) {
        step();
        EXPECT_LT(cover()->getScale(), last);
        last = cover()->getScale();
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
    // The 30th step ends the growth but not the transition, which is still running for one more
    // frame. A further step would leave no cover to read.
    for (int i = 0; i < 30; ++i) {
        step();
        EXPECT_GT(cover()->getScale(), last);
        last = cover()->getScale();
    }
    EXPECT_FLOAT_EQ(last, 17.0f);
}

TEST_F(RoundFade, NoTouchReachesAnySceneDuringTheTransition) {
    ProbeScene to = makeScene();
    director().replaceScene(RoundFadeTransition::create(1.0f, to.scene));
    step();
    // Taps about every 0.1 s from 0 to 0.5 s. With the 0.5 s further down the clock passes 1.0 s,
    // so the last tap meets the incoming scene alone.
    for (int i = 0; i < 6; ++i) {
        tap(engine::Point(384, 512));
        runFor(0.1);
    }
    EXPECT_EQ(from_.probe->touches, 0);
    EXPECT_EQ(to.probe->touches, 0);
    runFor(0.5);
    ASSERT_EQ(runningScene(), to.scene);
    tap(engine::Point(384, 512));
    EXPECT_EQ(to.probe->touches, 1) << "touch is on again after the exit";
}

TEST_F(RoundFade, BannerSqueezeHoldsThroughTheTransition) {
    HostCallbacks::install();
    engine::host::postCallback(engine::host::CallbackKind::BannerScale, "95");
    // The posted callback reaches the scene with a later frame, not inside the post.
    step();
    runFor(0.5);
    ASSERT_FLOAT_EQ(from_.scene->getScaleY(), 0.97f);

    ProbeScene to = makeScene();
    director().replaceScene(RoundFadeTransition::create(1.0f, to.scene));
    // Checked before any step. The squeeze moves to the transition, which draws both scenes: if
    // they kept theirs too, 0.97 * 0.97 would give about 0.94.
    EXPECT_FLOAT_EQ(from_.scene->getScaleY(), 1.0f) << "the outgoing scene draws unsqueezed inside";
    step();
    // Keeps the transition alive past the hand-over, so that its scale can still be read at the
    // end.
    engine::RefPtr<engine::Scene> transition(runningScene());
    EXPECT_FLOAT_EQ(transition->getScaleY(), 0.97f);
    EXPECT_FLOAT_EQ(to.scene->getScaleY(), 1.0f);
    // The anchor in the middle of the top edge makes the squeeze leave that edge in place.
    EXPECT_EQ(transition->getAnchorPoint(), engine::Point(0.5f, 1.0f));
    runFor(1.0);
    ASSERT_EQ(runningScene(), to.scene);
    EXPECT_FLOAT_EQ(to.scene->getScaleY(), 0.97f);
    EXPECT_FLOAT_EQ(transition->getScaleY(), 1.0f);
}

TEST_F(RoundFade, RefusesAMissingOrRunningScene) {
    expectErrorLog("with no scene ignored");
    EXPECT_EQ(RoundFadeTransition::create(1.0f, nullptr), nullptr);
    EXPECT_EQ(RoundFadeTransition::create(1.0f, from_.scene), nullptr);
    EXPECT_TRUE(logContains("RoundFadeTransition: no incoming scene"));
    EXPECT_TRUE(logContains("RoundFadeTransition: the incoming scene is already running"));
    // create refuses again, so the director is given null; it has to keep the running scene.
    director().replaceScene(RoundFadeTransition::create(1.0f, from_.scene));
    step(3);
    EXPECT_EQ(runningScene(), from_.scene);
}

TEST_F(RoundFade, AReplaceDuringTheTransitionIsIgnored) {
    expectErrorLog("ignored during a transition");
    ProbeScene to = makeScene();
    director().replaceScene(RoundFadeTransition::create(1.0f, to.scene));
    step();
    runFor(0.3);
    // About 0.3 s in, before the swap. If this request were kept for later, its scene would be the
    // one running at the end.
    director().replaceScene(RoundFadeTransition::create(1.0f, makeScene().scene));
    runFor(1.0);
    EXPECT_EQ(runningScene(), to.scene);
}

namespace {

// Records when it is drawn and with what transform.
class DrawProbe : public engine::Node {
public:
    // The list is held by reference and shared by the probes, so it has to outlive their last
    // draw.
    DrawProbe(std::vector<std::string>& order, std::string name) : order_(order), name_(std::move(name)) {}
    void draw(engine::Renderer&, const engine::AffineTransform& t) override {
        order_.push_back(name_);
        transform = t;
    }
    engine::AffineTransform transform;

private:
    std::vector<std::string>& order_;
    std::string name_;
};

}  // namespace

TEST_F(RoundFade, DrawsBothScenesInsideItsOwnSqueezeThenWhatItHolds) {
    auto renderer = engine::Renderer::createHeadless(96, 128);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    // Set before the transition is created, so that it takes the 0.5 squeeze.
    settings().setFloatForKey("Scale_Ratio", 0.5f);

    std::vector<std::string> order;
    auto* outProbe = new DrawProbe(order, "out");
    auto* inProbe = new DrawProbe(order, "in");
    auto* ownProbe = new DrawProbe(order, "cover");
    from_.scene->addChild(outProbe);
    ProbeScene to = makeScene();
    to.scene->addChild(inProbe);
    auto* transition = RoundFadeTransition::create(1.0f, to.scene);
    // Given the same order as the cover, to show that the transition's own children are drawn
    // after both scenes.
    transition->addChild(ownProbe, 2);
    // new gives one reference and addChild takes another. Releasing the first leaves the parents
    // as owners, so this must come after all three have been added.
    for (auto* p : {outProbe, inProbe, ownProbe}) p->release();
    director().replaceScene(transition);
    // Well inside the first half, so the incoming scene is still hidden and has to be shown by
    // hand.
    step(5);
    ASSERT_EQ(runningScene(), transition);

    to.scene->setVisible(true);  // both at once, to see their order
    // Forgets what earlier frames may have drawn, leaving the single visit below.
    order.clear();
    transition->visit(*renderer, engine::AffineTransform::identity());
    EXPECT_EQ(order, (std::vector<std::string>{"out", "in", "cover"}));
    // Squeezed toward the top edge by the transition's 0.5, not by the scenes.
    EXPECT_FLOAT_EQ(transition->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(from_.scene->getScaleY(), 1.0f);
    // The vertical scale is 0.5 and not 0.25, so the squeeze is applied once on the way down.
    EXPECT_FLOAT_EQ(outProbe->transform.d, 0.5f);
    EXPECT_FLOAT_EQ(inProbe->transform.d, 0.5f);
    // With a height of 1024 the top edge maps to 0.5 * 1024 + 512 = 1024, where it was.
    EXPECT_FLOAT_EQ(outProbe->transform.ty, 512.0f) << "the top edge stays where it was";
}

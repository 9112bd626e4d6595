/*
 * Checks how a banner report from the host becomes the vertical scale of the scenes. The text is
 * queued by postCallback and handled at the start of the next frame: it is parsed, one is added to
 * give ScalePixels, and scaleFor turns that into a scale. An accepted scale is stored under
 * Scale_Ratio at once, the running scene is animated to it over half a second, and later scenes
 * start at it directly. Ad_Gravity_Bottom decides the fixed edge and must be set before a scene is
 * constructed.
 */
#include <engine/host/callbacks.h>
#include <engine/scene/scene.h>

#include <cmath>
#include <limits>
#include <thread>

#include "kit/BannerRoom.h"
#include "kit/HostCallbacks.h"
#include "shell_fixture.h"

using engine::host::CallbackKind;
using engine::host::postCallback;

// At the bottom the scale is 0.01 * pixels + 0.01, so 96 gives 0.97. On top the same sum loses its
// sign: -119 gives -1.18, taken as 1.18. At the bottom the sign stays, so -120 gives a negative
// scale for the caller to refuse.
TEST(BannerArithmetic, WorkedValues) {
    struct Case {
        float scalePixels;
        bool bottom;
        float scale;
    } cases[] = {
        {96, true, 0.97f},    {100, true, 1.01f}, {1, true, 0.02f},
        {-119, false, 1.18f}, {96, false, 0.97f}, {0, true, 0.01f},
    };
    for (auto c : cases)
        EXPECT_FLOAT_EQ(BannerRoom::scaleFor(c.scalePixels, c.bottom), c.scale)
            << c.scalePixels << (c.bottom ? " bottom" : " top");
    EXPECT_LT(BannerRoom::scaleFor(-120, true), 0.0f) << "a room that no scene can take";
}

// Spaces around the number and a single sign are accepted, anything else beside the digits is not.
// The value must also fit an int: 2147483647 passes, and one more is refused rather than wrapped
// or clamped.
TEST(BannerArithmetic, OnlyAWholeDecimalNumberIsAReport) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"95", 95},
        {"  95", 95},
        {"95 \n", 95},
        {"-120", -120},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"95abc", std::nullopt},
        {"9 5", std::nullopt},
        {"1.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-99999999999", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(BannerRoom::parseReport(text), want) << '"' << text << '"';
}

class BannerRoomTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        runScene(newScene());  // a plain scene: the splash moves on to the title after 0.2 s
    }
    engine::Scene* newScene() { return engine::Scene::create(); }
    // On return the report has been handled and the squeeze has only begun. Tests that want the
    // final scale must still run the half second.
    void report(const std::string& text) {
        postCallback(CallbackKind::BannerScale, text);
        step();  // queued callbacks run first thing in the frame
    }
};

TEST_F(BannerRoomTest, NoReportKeepsEverySceneAtOneAnchoredAtTheTop) {
    for (int i = 0; i < 3; ++i) {
        runScene(newScene());
        EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
        EXPECT_EQ(runningScene()->getAnchorPoint(), engine::Point(0.5f, 1.0f));
    }
}

TEST_F(BannerRoomTest, ReportSqueezesTheSceneTowardItsTopAndTheNextSceneStartsThere) {
    engine::Scene* first = runningScene();
    report("95");
    // 95 + 1 = 96, and 0.96 + 0.01 = 0.97.
    EXPECT_FLOAT_EQ(ScalePixels, 96.0f);
    EXPECT_TRUE(logContains("95 View Scale"));
    EXPECT_TRUE(logContains("Scale : 0.970000"));
    // That spelling belongs to the branch for a banner on top, so its absence shows that the
    // bottom branch ran.
    EXPECT_FALSE(logContains("Scale :e"));
    EXPECT_EQ(first->getAnchorPoint(), engine::Point(0.5f, 1.0f));
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 0.97f) << "stored at once";
    // Halfway through the animation. Only strict bounds are checked, so the test does not depend
    // on the exact curve.
    runFor(0.25);
    EXPECT_GT(first->getScaleY(), 0.97f);
    EXPECT_LT(first->getScaleY(), 1.0f);
    runFor(0.25);
    EXPECT_FLOAT_EQ(first->getScaleY(), 0.97f);
    EXPECT_FLOAT_EQ(first->getScaleX(), 1.0f);

    engine::Scene* next = newScene();
    runScene(next);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.97f) << "no animation for the next scene";
    EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
}

TEST_F(BannerRoomTest, SameReportTwiceChangesNothingTheSecondTime) {
    report("95");
    // Lets the first squeeze finish, so an action found after the second report could only come
    // from that report.
    runFor(0.6);
    settings().setFloatForKey("Scale_Ratio", 0.5f);  // a write would overwrite this
    report("95");
    EXPECT_EQ(runningScene()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 0.5f);
}

TEST_F(BannerRoomTest, NinetyNineGivesMoreThanOne) {
    // 99 + 1 = 100, which gives 1.01. Slightly more than full height is accepted.
    report("99");
    runFor(0.5);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.01f);
}

TEST_F(BannerRoomTest, BannerOnTopAnchorsAtTheBottomEdge) {
    settings().setBoolForKey("Ad_Gravity_Bottom", false);
    engine::Scene* next = newScene();
    EXPECT_EQ(next->getAnchorPoint(), engine::Point(0.5f, 0.0f)) << "read at construction";
    runScene(next);
    report("-97");
    // -97 + 1 = -96, and the sum -0.96 + 0.01 = -0.95 loses its sign to give the 0.95 checked
    // below.
    EXPECT_FLOAT_EQ(ScalePixels, -96.0f);
    EXPECT_TRUE(logContains("Scale :e -96.000000"));
    EXPECT_EQ(next->getAnchorPoint(), engine::Point(0.5f, 0.0f));
    runFor(0.5);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.95f);
}

TEST_F(BannerRoomTest, ReplacingMidSqueezeSnapsTheOutgoingSceneBack) {
    engine::Scene* first = runningScene();
    // Replacing the running scene would otherwise release it, and the test still has to inspect it
    // afterwards.
    first->retain();
    report("95");
    runFor(0.25);
    engine::Scene* next = newScene();
    runScene(next);
    // The outgoing scene does not keep its half-finished scale, while the new one starts at the
    // stored target, not at the point the animation had reached.
    EXPECT_FLOAT_EQ(first->getScaleY(), 1.0f);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(next->getScaleY(), 0.97f);
    first->release();
}

TEST_F(BannerRoomTest, PushTakesTheStoredScaleToo) {
    report("95");
    runFor(0.5);
    engine::Scene* pushed = newScene();
    director().pushScene(pushed);
    // The pushed scene becomes the running one on the next frame.
    step();
    EXPECT_EQ(runningScene(), pushed);
    EXPECT_FLOAT_EQ(pushed->getScaleY(), 0.97f);
}

TEST_F(BannerRoomTest, TextThatIsNotANumberIsLoggedAndIgnored) {
    for (const char* text : {"", "abc", "95px", "99999999999"}) {
        engine::logbook::clear();
        report(text);
        // 100 is the value before any report, so a refused text has not touched it.
        EXPECT_FLOAT_EQ(ScalePixels, 100.0f) << text;
        EXPECT_TRUE(logContains("banner report ignored, not a whole number")) << text;
        EXPECT_FALSE(logContains("View Scale")) << text;
        EXPECT_EQ(runningScene()->getNumberOfRunningActions(), 0u) << text;
    }
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 1.0f);
}

TEST_F(BannerRoomTest, ScaleThatNoSceneCanTakeIsLoggedAndIgnored) {
    report("-105");  // 0.01 * -104 + 0.01 < 0 with the banner at the bottom
    EXPECT_TRUE(logContains("banner scale"));
    EXPECT_TRUE(logContains("ignored"));
    EXPECT_EQ(runningScene()->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 1.0f);
    report("0");  // ScalePixels 1: the smallest room the host may give
    runFor(0.5);
    // 0 + 1 = 1 gives 0.02. The earlier refusal does not stop a later valid report from being
    // taken.
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.02f);
}

// The largest scale taken is 1.02. At the bottom, 100 gives 101 and so 1.02, while 101 would give
// 1.03 and is dropped. On top, -104 gives -103 and so 1.02.
TEST_F(BannerRoomTest, ABannerNeverMakesTheViewTallerThanTheScreen) {
    // (text, banner at the bottom) -> the scale taken, or 0 for a report ignored.
    const struct {
        const char* text;
        bool atBottom;
        float scale;
    } cases[] = {
        {"100", true, 1.02f}, {"101", true, 0.0f}, {"500", true, 0.0f},
        {"-120", false, 0.0f},  // 1.18 with the banner on top
        {"-104", false, 1.02f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings().setBoolForKey("Ad_Gravity_Bottom", c.atBottom);
        // The stored scale and ScalePixels are put back for each case, since an accepted report
        // would otherwise carry over into the next one.
        settings().setFloatForKey("Scale_Ratio", 1.0f);
        runScene(newScene());
        ScalePixels = 100.0f;
        engine::logbook::clear();
        report(c.text);
        runFor(0.5);
        if (c.scale > 0) {
            EXPECT_FLOAT_EQ(runningScene()->getScaleY(), c.scale);
        } else {
            EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
            EXPECT_FLOAT_EQ(ScalePixels, 100.0f) << "the report is ignored whole";
            EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 1.0f);
            EXPECT_TRUE(logContains("banner scale"));
        }
    }
    // A stored scale taller than the screen is not shown either.
    settings().setFloatForKey("Scale_Ratio", 5.02f);
    // 5.02 is what a report of 500 would give at the bottom, so the limit also holds for a value
    // read back from settings.
    runScene(newScene());
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 1.0f);
}

TEST_F(BannerRoomTest, UnusableStoredScaleFallsBackToOne) {
    // NaN is listed because each ordered comparison with it is false, so a check for zero or less
    // alone would let it through.
    for (float bad : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        settings().setFloatForKey("Scale_Ratio", bad);
        engine::Scene* next = newScene();
        runScene(next);
        EXPECT_FLOAT_EQ(next->getScaleY(), 1.0f) << bad;
    }
    EXPECT_TRUE(logContains("Scale_Ratio"));
}

TEST_F(BannerRoomTest, CallbackFromAnotherThreadRunsOnTheEngineThreadNextFrame) {
    // The join guarantees that the report was posted before the next check, so the unchanged value
    // shows it is waiting in the queue.
    std::thread([] { postCallback(CallbackKind::BannerScale, "95"); }).join();
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f) << "nothing happens off the engine thread";
    step();
    EXPECT_FLOAT_EQ(ScalePixels, 96.0f);
    EXPECT_EQ(runningScene()->getNumberOfRunningActions(), 1u);
}

TEST_F(ShellTest, BannerReportBeforeTheFirstFrameIsTakenByTheFirstScene) {
    // The host reports as the app starts: its callback runs at the start of
    // the first frame, before the first scene is shown.
    app_ = std::make_unique<GameApp>();
    ASSERT_TRUE(app_->launch());
    // Posted between launch and the first frame, when no scene is running yet.
    postCallback(CallbackKind::BannerScale, "95");
    step();
    EXPECT_FLOAT_EQ(ScalePixels, 96.0f);
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 0.97f);
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f) << "the splash shows squeezed";
    // Passes the 0.2 s after which the splash gives way to the title.
    runFor(0.3);
    EXPECT_EQ(std::string(runningScene()->getChildren().front()->className()), "Main_Screen");
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f) << "and so does the title";
}

TEST_F(ShellTest, BannerReportWithNoSceneAtAllWaitsForTheNextOne) {
    // Called directly, with no app launched and no frame run. With no scene to animate, the pixels
    // and the stored scale must still be updated, and the next scene picks them up.
    HostCallbacks::ScaleMyView("95");
    EXPECT_FLOAT_EQ(ScalePixels, 96.0f);
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 0.97f);
    BannerRoom::install();
    runScene(engine::Scene::create());
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f);
}

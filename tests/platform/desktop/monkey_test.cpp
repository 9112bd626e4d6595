/*
 * Checks the seeded random-input run of the desktop build: the generator that makes the events,
 * the run that logs and plays them, the search for touch targets, and the scene that a start
 * option builds. The generator tests need no engine. The failure tests put a layer that misbehaves
 * on its n-th touch into an empty scene, then compare the message on stderr with an event number
 * found by replaying the same seed. The Director, the log and Which_Level are shared by the whole
 * process, so a runner must be built before the running scene is asked for.
 */
#include "monkey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "headless_runner.h"
#include "shell/Common_Starting_Story.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"
#include "support/engine/engine_fixture.h"

using desktop::MonkeyEvent;
using desktop::MonkeyEvents;
using Kind = MonkeyEvent::Kind;

namespace {

// Both edges count as on screen, so (768, 1024) passes and (768.5, 0) does not.
bool onScreen(engine::Point p) { return p.x >= 0 && p.x <= 768 && p.y >= 0 && p.y <= 1024; }

// a and b are drawn in lockstep and must agree at every step, while c, with another seed, must not
// follow them. Two streams can still match by chance now and then, so more than 400 of 500
// differing events is enough.
TEST(MonkeyEvents, TheSameSeedGivesTheSameEvents) {
    MonkeyEvents a(7), b(7), c(8);
    int differ = 0;
    for (int i = 0; i < 500; ++i) {
        // Kept in a variable because a.next() moves the generator on; a second call for the
        // comparison with c would put a one event ahead.
        const std::string ea = a.next().describe();
        EXPECT_EQ(ea, b.next().describe()) << "event " << i + 1;
        if (ea != c.next().describe()) ++differ;
    }
    EXPECT_GT(differ, 400);
}

TEST(MonkeyEvents, SharesAndRanges) {
    MonkeyEvents events(1234);
    std::map<Kind, int> count;
    const int total = 40000;
    // The seed is fixed, so the counts come out the same on each run and the tolerance below
    // cannot make the test flicker.
    for (int i = 0; i < total; ++i) {
        const MonkeyEvent e = events.next();
        ++count[e.kind];
        switch (e.kind) {
            case Kind::Tap:
                EXPECT_TRUE(onScreen(e.a));
                EXPECT_LE(e.frames, 4);
                break;
            case Kind::Drag:
                EXPECT_TRUE(onScreen(e.a) && onScreen(e.b));
                EXPECT_GE(e.frames, 1);
                break;
            case Kind::TwoFinger:
                EXPECT_TRUE(onScreen(e.a) && onScreen(e.b) && onScreen(e.c) && onScreen(e.d));
                EXPECT_GE(e.frames, 1);
                break;
            case Kind::Host:
                // Only the banner call carries text; the other host calls must leave it empty.
                if (e.host != engine::host::CallbackKind::BannerScale) {
                    EXPECT_TRUE(e.text.empty());
                }
                break;
            case Kind::Idle:
                EXPECT_GE(e.frames, 1);
                break;
            default:
                break;
        }
    }
    // Shares in percent, adding up to 100. The tolerance is one point, which is 400 of the 40000
    // events: Tap must come up between 15600 and 16400 times. A kind that never came up reads as 0
    // from count and fails here.
    const std::map<Kind, double> share{{Kind::Tap, 40},  {Kind::Drag, 25},       {Kind::TwoFinger, 5},
                                       {Kind::Back, 15}, {Kind::PauseResume, 5}, {Kind::Host, 5},
                                       {Kind::Idle, 5}};
    for (auto [kind, percent] : share)
        EXPECT_NEAR(100.0 * count[kind] / total, percent, 1.0) << "kind " << static_cast<int>(kind);
}

// A layer of the empty scene that does something bad on its n-th touch.
class Saboteur : public engine::Layer {
public:
    enum class Deed { Crash, Abort, UseAfterFree, Overflow, Pause };
    // Touch has to be enabled for the layer to be sent ccTouchesBegan at all.
    Saboteur(Deed deed, int atTouch) : deed_(deed), at_(atTouch) { setTouchEnabled(true); }
    void ccTouchesBegan(const std::vector<engine::Touch*>&) override {
        // Counts calls, not fingers, and acts on exactly one of them: with at_ 3, calls 1, 2 and
        // everything from 4 on do nothing.
        if (++touches_ != at_) return;
        switch (deed_) {
            case Deed::Crash: {
                // An address no page holds (not null, which the sanitizer
                // catches before the processor does).
                volatile uintptr_t nowhere = 16;
                *reinterpret_cast<volatile int*>(nowhere) = 1;
                break;
            }
            case Deed::Abort:
                std::abort();
            case Deed::UseAfterFree: {
                // Through a volatile pointer: the compiler would rightly refuse a plain one.
                int* volatile gone = new int[4];
                delete[] gone;
                volatile int read = gone[1];
                (void)read;
                break;
            }
            case Deed::Overflow: {
                // The volatile operands keep the compiler from working out or dropping the sum.
                // touches_ equals at_ here, so with at_ 4 this is the largest int plus 4.
                volatile int big = std::numeric_limits<int>::max();
                volatile int sum = big + touches_;
                (void)sum;
                break;
            }
            // The finger is then never lifted: its end is dropped while paused.
            case Deed::Pause:
                engine::Director::getInstance()->pause();
                break;
        }
    }

private:
    Deed deed_;
    int at_;
    int touches_ = 0;
};

// The number of the event that starts the n-th touch of seed's run.
long eventOfTouch(uint64_t seed, int n) {
    MonkeyEvents events(seed);
    for (long i = 1;; ++i) {
        const Kind k = events.next().kind;
        if ((k == Kind::Tap || k == Kind::Drag || k == Kind::TwoFinger) && --n == 0) return i;
    }
}

// Gives each test its own temporary folder and options for a headless run of an empty scene. A
// test may still change options_ before it builds a runner or calls runMonkey.
class Monkey : public ::testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style starts the test program afresh for each EXPECT_DEATH instead of
        // only forking, so the child goes through this SetUp again before it reaches the fatal
        // statement.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        engine::logbook::setEcho(false);
        dir_ = mvtest::makeTempDir();
        options_.writable = dir_;
        // A folder the fixture never creates, so the run has no art to load.
        options_.assets = dir_ + "none";
        options_.emptyScene = true;
        options_.headless = true;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        engine::logbook::setEcho(true);
    }
    // Runs `total` events of seed 7 with a saboteur in the scene.
    int runWith(Saboteur::Deed deed, int atTouch, long total) {
        // Must come first: building the runner sets up the running scene that the saboteur is
        // added to.
        desktop::HeadlessRunner runner(options_);
        auto* saboteur = new Saboteur(deed, atTouch);
        saboteur->init();
        engine::Director::getInstance()->getRunningScene()->addChild(saboteur);
        // Given up only after addChild, so that the scene's hold on the layer keeps it alive
        // through the run.
        saboteur->release();
        return desktop::runMonkey(runner, total, 7);
    }

    std::string dir_;
    desktop::RunOptions options_;
};

// Uses the runMonkey that takes only options, which builds its own runner and reads the event
// count and the seed from them.
TEST_F(Monkey, EmptySceneRunLogsEveryEvent) {
    options_.monkey = 300;
    options_.seed = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(desktop::runMonkey(options_), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("monkey: 300 events, seed 5: no crash"), std::string::npos) << err;
}

// A second generator with seed 9 gives the expected text. Its two next() calls must stay in this
// order, since the first stands for event 1 and the second for event 2.
TEST_F(Monkey, EventsAreLoggedBeforeTheyRun) {
    desktop::HeadlessRunner runner(options_);
    ASSERT_EQ(desktop::runMonkey(runner, 40, 9), 0);
    EXPECT_EQ(engine::logbook::count("monkey seed 9 event "), 40u);
    MonkeyEvents events(9);
    EXPECT_TRUE(engine::logbook::contains("monkey seed 9 event 1/40: " + events.next().describe()));
    EXPECT_TRUE(engine::logbook::contains("monkey seed 9 event 2/40: " + events.next().describe()));
}

// Pausing on the second touch leaves that finger tracked, so the check must fail at that very
// event and not at the end of the 200. The expected number comes from eventOfTouch(7, 2), which
// keeps the test right if the mix of events changes.
TEST_F(Monkey, AFingerLeftDownFailsTheCheckWithSeedAndEvent) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(runWith(Saboteur::Deed::Pause, 2, 200), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string want = "monkey: check failed at event " + std::to_string(eventOfTouch(7, 2)) +
                             " of 200, seed 7: 1 finger(s) still tracked";
    EXPECT_NE(err.find(want), std::string::npos) << err;
}

// EXPECT_DEATH runs the statement in a child process and matches the pattern against its stderr,
// so the test program itself survives. On Linux signal 11 is a bad memory access and signal 6 is
// abort(). The brackets are escaped because the text is a regular expression.
TEST_F(Monkey, ACrashNamesSeedAndEvent) {
    const std::string at = std::to_string(eventOfTouch(7, 3));
    EXPECT_DEATH(runWith(Saboteur::Deed::Crash, 3, 200),
                 "monkey: crashed \\(signal 11\\) at event " + at + " of 200, seed 7");
    EXPECT_DEATH(runWith(Saboteur::Deed::Abort, 3, 200),
                 "monkey: crashed \\(signal 6\\) at event " + at + " of 200, seed 7");
}

#if defined(__SANITIZE_ADDRESS__)
// Built only with the address sanitizer. The patterns also fix the order: the sanitizer's own
// report comes first, then the line with event and seed. The overflow report ends in an abort,
// hence signal 6.
TEST_F(Monkey, ASanitizerReportNamesSeedAndEvent) {
    const std::string at = std::to_string(eventOfTouch(7, 4));
    EXPECT_DEATH(runWith(Saboteur::Deed::UseAfterFree, 4, 200),
                 "heap-use-after-free.*monkey: sanitizer report at event " + at + " of 200, seed 7");
    EXPECT_DEATH(
        runWith(Saboteur::Deed::Overflow, 4, 200),
        "signed integer overflow.*monkey: crashed \\(signal 6\\) at event " + at + " of 200, seed 7");
}
#endif

}  // namespace

namespace {

// Builds a scene of things a finger can and cannot reach and compares the boxes found. Left out
// are the hidden sprite, the sprite in a layer that takes no touches, and the disabled menu item.
// The live item counts although its parent layer is deaf, because the menu takes touches itself.
TEST(MonkeyTargets, AreWhatAFingerCouldTouch) {
    engine::logbook::setEcho(false);
    desktop::RunOptions o;
    o.emptyScene = true;
    o.writable = mvtest::makeTempDir();
    o.assets = o.writable + "none";
    desktop::HeadlessRunner runner(o);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The anchor at the lower left corner makes the position the box's origin, so the expected
    // numbers can be read straight from the calls.
    auto placed = [](engine::Node* parent, float x, float y) {
        engine::Sprite* s = engine::Sprite::create("box.png");  // a 64 x 64 placeholder
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    };
    engine::Layer* touched = engine::Layer::create();
    touched->setTouchEnabled(true);
    scene->addChild(touched);
    placed(touched, 100, 100);
    placed(touched, 200, 100)->setVisible(false);
    placed(touched, 740, 1000);  // half off the screen: cut to it
    engine::Layer* deaf = engine::Layer::create();
    scene->addChild(deaf);
    placed(deaf, 300, 300);
    engine::MenuItem* live = engine::MenuItemSprite::create(engine::Sprite::create("live.png"));
    engine::MenuItem* off = engine::MenuItemSprite::create(engine::Sprite::create("off.png"));
    off->setEnabled(false);
    // The nullptr ends the variable list of items.
    engine::Menu* menu = engine::Menu::create(live, off, nullptr);
    // With the menu at the origin, the items' positions are also screen positions.
    menu->setPosition(0, 0);
    live->setAnchorPoint({0, 0});
    live->setPosition(500, 600);
    off->setPosition(500, 200);
    deaf->addChild(menu);

    std::vector<engine::Rect> targets = desktop::touchableTargets(scene);
    std::vector<std::string> boxes;
    for (const engine::Rect& r : targets) {
        char b[64];
        // Boxes are turned into text so that a single comparison checks count, order and numbers,
        // and a failure prints them readably.
        std::snprintf(b, sizeof b, "%g %g %g %g", double(r.origin.x), double(r.origin.y), double(r.size.width),
                      double(r.size.height));
        boxes.push_back(b);
    }
    // The second box is the 64 x 64 sprite at (740, 1000) cut to the 768 x 1024 screen: 768 - 740
    // = 28 wide and 1024 - 1000 = 24 high.
    EXPECT_EQ(boxes, (std::vector<std::string>{"100 100 64 64", "740 1000 28 24", "500 600 64 64"}));

    // Most taps and drag starts land on them.
    MonkeyEvents events(21);
    int aimed = 0, touches = 0;
    for (int i = 0; i < 2000; ++i) {
        const MonkeyEvent e = events.next(targets);
        if (e.kind != Kind::Tap && e.kind != Kind::Drag) continue;
        ++touches;
        for (const engine::Rect& r : targets)
            if (r.containsPoint(e.a)) {
                // Counted once per event, even if targets overlap.
                ++aimed;
                break;
            }
    }
    // Bounded on both sides: the aim must favour targets, yet leave a good part of the touches to
    // land elsewhere. With 1300 touches, aimed must lie between 651 and 974.
    EXPECT_GT(aimed, touches / 2);
    EXPECT_LT(aimed, touches * 3 / 4);
    std::filesystem::remove_all(o.writable);
}

TEST(RunnerStart, BuildsTheSceneTheGameWouldStart) {
    engine::logbook::setEcho(false);
    // whichLevel is the value Which_Level must hold once the runner has started; a numbered level
    // keeps its own number, while the studio and the dress-up have 11 and 12.
    struct Row {
        const char* start;
        int level;
        int whichLevel;
    } rows[] = {{"map", 0, 0}, {"studio", 0, 11}, {"dressup", 0, 12}, {"level", 1, 1}, {"level", 5, 5},
                {"level", 8, 8}, {"level", 10, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.start) + " " + std::to_string(row.level));
        desktop::RunOptions o;
        o.writable = mvtest::makeTempDir();
        o.assets = o.writable + "none";
        o.start = row.start;
        o.startLevel = row.level;
        std::string want;
        {
            // The inner block ends the runner before its folder is removed and before the next row
            // builds another.
            desktop::HeadlessRunner runner(o);
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            ASSERT_TRUE(scene);
            ASSERT_FALSE(scene->getChildren().empty());
            EXPECT_EQ(Which_Level, row.whichLevel);
            // The class the game's own table (or the map) makes.
            engine::Scene* expected = row.start == std::string("map") ? Level_Screen::scene() : levelScene(row.whichLevel);
            want = expected->getChildren().front()->className();
            EXPECT_EQ(scene->getChildren().front()->className(), want);
        }
        std::filesystem::remove_all(o.writable);
    }
}

}  // namespace

/*
 * Runs the entry effects frame by frame at 60 frames a second and compares a node's place, scale
 * and number of running actions with values worked out by hand. The fixture puts a new layer in a
 * running scene; a test adds a sprite or menu to it, starts an effect and steps a counted number
 * of frames. Distances and final scales depend on the global My_ScreenSize, so a test sets it
 * before it reads the measures or starts the effect. One table covers where and when the kinds
 * end, and the smaller tests look at halfway points, long delays, other node types and null.
 */
#include <engine/actions/actions.h>
#include <engine/scene/layer.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kit/EntryEffects.h"
#include "kit/MyEffect.h"
#include "shell/Globals.h"
#include "support/engine/engine_fixture.h"

using namespace engine;

namespace {

// The design measures the effects use.
struct Measures {
    float fx, fy, s, W, H;
};

// Reads the global screen size at the moment of the call, so call it again after changing
// My_ScreenSize. On 768 by 2048 it gives fx 1 and fy 2.
Measures measures() {
    return {designFactorX(), designFactorY(), designFactorUniform(), My_ScreenSize.width,
            My_ScreenSize.height};
}

// Frames from the call until an action of `seconds` has run out.
int framesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }

class EntryEffectsTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before the overwrite, because My_ScreenSize is global and a changed size would
        // leak into later tests.
        saved = My_ScreenSize;
        My_ScreenSize = Size(768, 1024);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        runScene(scene);
    }
    void TearDown() override {
        My_ScreenSize = saved;
        EngineTest::TearDown();
    }
    // The default scale of 0.5 differs from the design scale of 1 on the 768 by 1024 screen, so an
    // effect that resets the scale can be told from one that leaves it alone.
    Sprite* sprite(Point at = home, float scale = 0.5f) {
        Sprite* sp = Sprite::create();
        sp->setPosition(at);
        sp->setScale(scale);
        layer->addChild(sp);
        return sp;
    }
    static void expectAt(const Node* n, Point p) {
        EXPECT_NEAR(n->getPositionX(), p.x, 1e-3);
        EXPECT_NEAR(n->getPositionY(), p.y, 1e-3);
    }
    static void expectScale(const Node* n, float sx, float sy) {
        EXPECT_NEAR(n->getScaleX(), sx, 1e-4);
        EXPECT_NEAR(n->getScaleY(), sy, 1e-4);
    }

    static constexpr Point home{300, 400};
    Size saved;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

// Every kind on a sprite at (300, 400), scale 0.5, already turning slowly:
// where it is during the delay, where and how big it ends, and when.
TEST_F(EntryEffectsTest, EachKindEndsWhereAndWhenItShould) {
    // In frames: the delay is 15 and one stage of d is 30, so a plain move ends at frame 45 and a
    // two-stage effect at frame 75.
    constexpr float d = 0.5f, delay = 0.25f;
    struct Row {
        Point waiting;  // offset from home during the delay
        float waitScaleX, waitScaleY;
        Point end;  // offset from home at the end
        float endScaleX, endScaleY;
        double seconds;  // from the call to the end
        // True if the effect ends actions already running on the node; the tagged rotation below
        // is the probe for it.
        bool stopsOthers;
    };
    struct Case {
        const char* name;
        // An int and not the enum, so that the table can also hold 15, which stands for no kind.
        int kind;
        // A function and not a fixed Row, because the expected values change with the screen and
        // are worked out again for each size.
        std::function<Row(const Measures&)> expect;
    };
    const float k = 0.5f;  // the sprite's scale before the call
    const Case cases[] = {
        {"FromTop", FromTop,
         [&](const Measures& m) {
             return Row{{0, m.H}, k, k, {0, 0}, k, k, delay + d, false};
         }},
        {"FromBottom", FromBottom,
         [&](const Measures& m) {
             return Row{{0, -m.H}, k, k, {0, 0}, k, k, delay + d, false};
         }},
        {"FromLeft", FromLeft,
         [&](const Measures& m) {
             return Row{{-m.W, 0}, k, k, {0, 0}, k, k, delay + d, false};
         }},
        {"FromRight", FromRight,
         [&](const Measures& m) {
             return Row{{m.W, 0}, k, k, {0, 0}, k, k, delay + d, false};
         }},
        {"ToTop", ToTop,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {0, m.H}, k, k, delay + d, false};
         }},
        {"ToBottom", ToBottom,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {0, -m.H}, k, k, delay + d, false};
         }},
        {"ToLeft", ToLeft,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {-m.W, 0}, k, k, delay + d, false};
         }},
        {"ToRight", ToRight,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {m.W, 0}, k, k, delay + d, false};
         }},
        {"ShrinkBack", ShrinkBack,
         [&](const Measures& m) {
             // The end scale comes from the screen and not from the 0.5 the sprite had, so the old
             // scale is lost.
             return Row{{0, 0}, k, k, {0, 0}, m.s, m.s, delay + 2 * d, false};
         }},
        {"GrowBack", GrowBack,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {0, 0}, m.s, m.s, delay + 2 * d, false};
         }},
        {"MirrorX", MirrorX,
         [&](const Measures& m) {
             // The mirror kinds end with separate factors per axis: 1 by 2 on the tall screen,
             // where a uniform scale would fail.
             return Row{{0, 0}, k, k, {0, 0}, m.fx, m.fy, delay + 2 * d, false};
         }},
        {"MirrorY", MirrorY,
         [&](const Measures& m) {
             return Row{{0, 0}, k, k, {0, 0}, m.fx, m.fy, delay + 2 * d, false};
         }},
        {"JumpOnce", JumpOnce,
         [&](const Measures&) {
             return Row{{0, 0}, k, k, {0, 0}, k, k, delay + d, false};
         }},
        {"Shake", Shake,
         [&](const Measures&) {
             // The length is fixed at 0.48 s and d plays no part in it: 0.73 s in all is 43.8
             // frames, so it ends in frame 44.
             return Row{{0, 0}, k, k, {0, 0}, k, k, delay + 0.48, true};
         }},
        // Jelly ignores the delay: no waiting, it squashes from the first frame.
        {"Jelly", Jelly,
         [&](const Measures& m) {
             // NAN marks that there is no resting scale to compare during the delay; the loop then
             // checks just that the scale has left k.
             return Row{{0, 0}, NAN, NAN, {0, 0}, m.s, m.s, 5 * d, false};
         }},
        {"not a kind", 15,
         [&](const Measures&) {
             return Row{{0, 0}, k, k, {0, 0}, k, k, 0, false};
         }},
    };
    // The second screen doubles only the height, so a mix-up of the x and y factors, which are
    // equal on the first, shows up.
    for (Size screen : {Size(768, 1024), Size(768, 2048)}) {
        My_ScreenSize = screen;
        const Measures m = measures();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(int(screen.height)));
            const Row r = c.expect(m);
            Sprite* sp = sprite();
            // Lasts 100 s, far longer than the longest case of 2.5 s, so if it is gone the effect
            // stopped it and it did not simply run out.
            RotateBy* turning = RotateBy::create(100, 360);
            turning->setTag(77);
            sp->runAction(turning);
            EntryEffects::EntryAction(sp, d, delay, static_cast<ActionEffects>(c.kind));
            expectAt(sp, home + r.waiting);  // at once, before any frame

            // Stops one frame short of the delay's end, at frame 14 of 15, the last frame where
            // the node must still be waiting.
            step(framesFor(delay) - 1);
            expectAt(sp, home + r.waiting);
            if (!std::isnan(r.waitScaleX))
                expectScale(sp, r.waitScaleX, r.waitScaleY);
            else
                EXPECT_NE(sp->getScaleX(), k);

            EXPECT_EQ(sp->getActionByTag(77) != nullptr, !r.stopsOthers);
            // The rotation has to go before the counts below, which expect the effect's action to
            // be the single one left.
            sp->stopActionByTag(77);
            const int frames = framesFor(r.seconds);
            if (frames > 0) {
                // Goes to the frame before the end: for 45 frames in all, 45 - 14 - 1 = 30 more
                // steps reach frame 44. The single step after the check then has to finish the
                // effect, which pins the end to one exact frame.
                step(frames - (framesFor(delay) - 1) - 1);
                EXPECT_EQ(sp->getNumberOfRunningActions(), 1u) << "ended early";
                step();
            }
            EXPECT_EQ(sp->getNumberOfRunningActions(), 0u);
            expectAt(sp, home + r.end);
            expectScale(sp, r.endScaleX, r.endScaleY);
            sp->removeFromParent();
        }
    }
}

TEST_F(EntryEffectsTest, EveryNodeFormAndTheFormWithoutDelay) {
    MenuItem* item = MenuItem::create();
    item->setPosition(home);
    Menu* menu = Menu::create(nullptr);
    menu->setPosition(home);
    // The item needs a menu of its own, so that moving the other menu does not carry it along.
    Menu* inner = Menu::create(item, nullptr);
    layer->addChild(menu);
    layer->addChild(inner);
    Sprite* sp = sprite();

    EntryEffects::EntryAction(sp, 0.5f, FromLeft);
    EntryEffects::EntryAction(item, 0.5f, FromRight);
    EntryEffects::EntryAction(menu, 0.5f, FromBottom);
    expectAt(sp, home - Point(768, 0));
    expectAt(item, home + Point(768, 0));
    expectAt(menu, home - Point(0, 1024));
    step(30);
    for (Node* n : {static_cast<Node*>(sp), static_cast<Node*>(item), static_cast<Node*>(menu)}) {
        expectAt(n, home);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    EntryEffects::EntryAction(item, 0.2f, 0.1f, ToLeft);
    EntryEffects::EntryAction(menu, 0.2f, 0.1f, ToRight);
    EntryEffects::EntryAction(sp, 0.2f, 0.1f, ToBottom);
    // 0.1 s of delay and 0.2 s of move make 18 frames.
    step(18);
    expectAt(item, home - Point(768, 0));
    expectAt(menu, home + Point(768, 0));
    expectAt(sp, home - Point(0, 1024));

    // A zero duration lands in the first frame after the delay.
    EntryEffects::EntryAction(sp, 0, FromTop);
    // The target is the place at the call, which is where ToBottom left the sprite, a screen
    // height below home, and not home itself.
    step();
    expectAt(sp, home - Point(0, 1024));

    // A bare nullptr would fit several of the overloads; the cast picks the sprite form.
    EntryEffects::EntryAction(static_cast<Sprite*>(nullptr), 1, FromTop);
    EXPECT_TRUE(logContains("EntryEffects: no node"));
}

TEST_F(EntryEffectsTest, FromLeftWaitsOffScreenForTheWholeDelay) {
    Sprite* sp = sprite();
    EntryEffects::EntryAction(sp, 0.5f, 2.0f, FromLeft);
    // Checks before stepping, so it sees the state after 0 to 119 frames; the loop leaves the
    // clock at 120 frames, exactly the 2 s delay.
    for (int f = 0; f < 120; ++f) {
        expectAt(sp, home - Point(768, 0));
        step();
    }
    step();
    EXPECT_GT(sp->getPositionX(), home.x - 768);
    step(29);
    expectAt(sp, home);
}

// The target is fixed when the effect is called. The sprite drifts by (100, 50) during the delay,
// yet ends a screen width left of home and not of the drifted place.
TEST_F(EntryEffectsTest, ToLeftGoesFromWhereTheNodeWasAtTheCall) {
    Sprite* sp = sprite();
    sp->runAction(MoveBy::create(0.2f, Point(100, 50)));
    EntryEffects::EntryAction(sp, 0.3f, 0.5f, ToLeft);
    step(12);
    expectAt(sp, home + Point(100, 50));  // the first move is over, the delay not yet
    step(18 + 18);
    expectAt(sp, home - Point(768, 0));
}

TEST_F(EntryEffectsTest, ShakeFollowsItsPathAndASecondShakeStartsFromTheDisplacedPlace) {
    My_ScreenSize = Size(768, 2048);  // fy = 2: the path's y steps double
    Sprite* sp = sprite();
    EntryEffects::EntryAction(sp, 99.0f, 0, Shake);
    // Each 0.03 s move is 1.8 frames; after 9 frames (0.15 s) steps 1 to 5 are done.
    step(9);
    // Home + steps: (3,3) (0,-4) (-5,0) (3,1) (3,3), each an absolute place.
    expectAt(sp, home + Point(3, 3 * 2));
    // Frame 10 is 0.167 s, inside the sixth move, which runs from 0.15 to 0.18 s, so the sprite is
    // caught between two places.
    step(1);
    const Point displaced = sp->getPosition();
    EXPECT_NE(displaced, home);
    EntryEffects::EntryAction(sp, 1.0f, 0, Shake);
    // A count of one shows that the new shake replaced the first instead of running beside it.
    EXPECT_EQ(sp->getNumberOfRunningActions(), 1u);
    step(framesFor(0.48));
    EXPECT_EQ(sp->getNumberOfRunningActions(), 0u);
    // The second shake takes the displaced place as its centre and returns there, so the offset
    // from home stays for good.
    expectAt(sp, displaced);
}

TEST_F(EntryEffectsTest, JumpOnceRisesFortyUnitsAndLandsInPlace) {
    My_ScreenSize = Size(768, 2048);
    Sprite* sp = sprite();
    EntryEffects::EntryAction(sp, 1.0f, 0, JumpOnce);
    // Half of the 1 s jump is its top: 40 design units times fy 2 gives 80.
    step(30);
    expectAt(sp, home + Point(0, 80));
    step(30);
    expectAt(sp, home);
}

TEST_F(EntryEffectsTest, JellyStartsAtOnceWhateverTheDelay) {
    Sprite* sp = sprite({300, 400}, 1.0f);
    EntryEffects::EntryAction(sp, 0.1f, 1.0f, Jelly);
    // Six frames are one 0.1 s stage. The 18 frames at the end cover the remaining three of the
    // five.
    step(6);
    expectScale(sp, 1.2f, 1.0f);
    step(6);
    expectScale(sp, 1.0f, 1.2f);
    step(18);
    expectScale(sp, 1.0f, 1.0f);
    EXPECT_EQ(sp->getNumberOfRunningActions(), 0u);
}

TEST_F(EntryEffectsTest, GrowBackEndsAtTheDesignScale) {
    Sprite* sp = sprite(home, 0.5f);
    EntryEffects::EntryAction(sp, 0.25f, 0, GrowBack);
    // The first stage overshoots to 1.1 and the second settles at 1.
    step(15);
    expectScale(sp, 1.1f, 1.1f);
    step(15);
    expectScale(sp, 1.0f, 1.0f);
}

TEST_F(EntryEffectsTest, SmartJellySquashesThenSpringsToTheDesignScale) {
    My_ScreenSize = Size(768, 2048);  // fx 1, fy 2
    Sprite* sp = sprite(home, 0.3f);
    MyEffect::SmartJelly(sp, 0.2f, 0.1f);
    // The squash is over after 6 frames and the spring fills the next 12, so the check at frame 12
    // falls halfway through the spring.
    step(6);
    expectScale(sp, 1.0f, 0.8f);
    step(6);
    EXPECT_GT(sp->getScaleY(), 2.0f);  // back-out overshoots on the way
    step(6);
    expectScale(sp, 1.0f, 2.0f);
    EXPECT_EQ(sp->getNumberOfRunningActions(), 0u);
    expectAt(sp, home);

    MyEffect::SmartJelly(nullptr, 0.2f, 0.1f);
    EXPECT_TRUE(logContains("SmartJelly: no sprite"));
}

}  // namespace

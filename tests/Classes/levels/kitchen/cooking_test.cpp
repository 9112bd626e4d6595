// The five cooking pop-ups on placeholder art (every image a 64 x 64 box):
// each food's drops and the choices they write, the steps that refuse an
// item that is not theirs, the cookers' ticks, the hand-over's time, global
// and z, and a close in the middle of the cooking.

#include <engine/actions/actions.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>

#include <string>

#include "../level_fixture.h"
#include "kit/HintAnimation.h"
#include "levels/kitchen/Phase5_Common_Decoration_Screen.h"
#include "levels/kitchen/Phase5_Popup_1.h"
#include "levels/kitchen/Phase5_Popup_2.h"
#include "levels/kitchen/Phase5_Popup_3.h"
#include "levels/kitchen/Phase5_Popup_4.h"
#include "levels/kitchen/Phase5_Popup_5.h"
#include "shell/Globals.h"

using engine::Point;

namespace {

// Cooks each of the five foods by touch and checks what every drop writes, which drops are refused
// and when the serving screen appears. openPopup() sets the kitchen's globals, puts one pop-up on
// a bare layer and returns it; carry() then moves items by finger, with waits between the steps to
// let the animations finish. Most time checks look shortly before and shortly after the expected
// moment, so they depend on the exact sum of the waits. The serving screen is read from the
// pop-up, from a global pointer and by a search under the host layer.
std::string imageOf(engine::MenuItemSprite* item) {
    auto* s = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    return s ? s->getFileName() : "";
}

// The format must take exactly one int. Text beyond 95 characters would be cut off, not overflow
// the buffer.
std::string numbered(const char* format, int n) {
    char text[96];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

class CookingTest : public LevelTest {
protected:
    // Pop-up P over a plain layer, as the kitchen opens it for `food`.
    template <class P>
    P* openPopup(int food) {
        // Each call launches the game and runs a new scene, so a loop can open a fresh pop-up on
        // each pass.
        launch();
        auto* scene = engine::Scene::create();
        auto* host = engine::Layer::create();
        scene->addChild(host);
        runScene(scene);
        host_ = host;
        // The globals are set before create(), so the pop-up finds them in place from its first
        // line on.
        Which_Number_Item_isProcessing = food;
        isPopupOpen = 1;
        P5_Back_Touch_Manage = true;
        P* popup = P::create();
        // The last test finds the pop-up again by this tag, and its absence there proves the
        // close.
        host->addChild(popup, 50, PopupTag);
        step();
        return popup;
    }
    // Down on `from`, two moves, up at `to`.
    void carry(Point from, Point to) {
        touchDown(from);
        // The stop halfway gives the pop-up a move on the way as well as one at the goal, as a
        // real finger would.
        touchMove(from + (to - from) * 0.5f);
        touchMove(to);
        touchUp(to);
    }
    // The result is null both when no screen has opened and when the host itself is gone.
    Phase5_Common_Decoration_Screen* screenOver() const {
        return host_ ? findByClass<Phase5_Common_Decoration_Screen>(host_.get()) : nullptr;
    }
    // Food `food` opened and left in the middle of its cooking, just before its end.
    void cookHalfway(int food) {
        // The last wait of each case ends short of the hand-over timed in the tests below: 4.9 s
        // of 5.19 s for juice, 7.3 s of 7.5 s for the donut, 6.0 s of 6.2 s for the smoothie and
        // 5.8 s of 6.03 s for the pizza. The burger is left without a salad, the drop that leads
        // to its screen.
        switch (food) {
            case 1:
                openPopup<Phase5_Popup_1>(1);
                runFor(1.1);
                carry({369, 255}, {400, 640});
                runFor(2.1);
                tap({391, 331});
                runFor(4.9);
                break;
            case 2: {
                Phase5_Popup_2* p = openPopup<Phase5_Popup_2>(2);
                runFor(1.1);
                carry({240, 250}, {375, 460});
                runFor(3.3);
                carry({270, 480}, {570, 410});
                runFor(1.8);
                // The donut has moved since the last drop, so its place is read from the node.
                carry(p->cutDonut()->getPosition(), {510, 395});
                runFor(7.3);
                break;
            }
            case 3:
                openPopup<Phase5_Popup_3>(3);
                runFor(2.1);
                carry({370, 240}, {390, 455});
                runFor(4.4);
                break;
            case 4:
                openPopup<Phase5_Popup_4>(4);
                runFor(1.1);
                carry({369, 245}, {400, 520});
                runFor(2.1);
                tap({313, 713});
                runFor(6.0);
                break;
            default:
                openPopup<Phase5_Popup_5>(5);
                runFor(1.1);
                carry({374, 240}, {384, 430});
                runFor(2.0);
                carry({375, 250}, {375, 515});
                runFor(5.8);
                break;
        }
    }
    // A weak pointer, so that the fixture does not keep the layer of an earlier scene alive.
    engine::WeakPtr<engine::Layer> host_;
};

// --- juice

TEST_F(CookingTest, EachFruitIsWrittenAtItsDropAndColoursTheJuice) {
    // Entry 0 is a filler, so that the index equals the fruit number from 1 to 3 that the pop-up
    // writes.
    const Point fruits[4] = {{}, {175, 244}, {369, 255}, {570, 244}};
    for (int fruit = 1; fruit <= 3; ++fruit) {
        SCOPED_TRACE(testing::Message() << "fruit " << fruit);
        Phase5_Popup_1* p = openPopup<Phase5_Popup_1>(1);
        runFor(1.1);
        // The count before the drop is the baseline, so the check holds whatever was played
        // earlier.
        const std::size_t put = plays("P5_put sound.mp3");
        carry(fruits[fruit], {400, 640});
        EXPECT_EQ(P5_Which_Fruite_Flavour_Select, fruit);
        EXPECT_EQ(p->chosenFruit(), fruit);
        EXPECT_EQ(plays("P5_put sound.mp3"), put + 1);
        EXPECT_TRUE(logContains("Intersect............"));
        runFor(2.1);
        tap({391, 331});
        ASSERT_TRUE(p->running());
        EXPECT_EQ(imageOf(p->fullJar()), numbered("P5_Mixter_Part_2_%d.png", fruit));
        ASSERT_NE(p->juiceParticle(), nullptr);
        // Fruit 1 has its particles 10 further right than the other two.
        EXPECT_EQ(p->juiceParticle()->getPosition(), fruit == 1 ? Point(384, 560) : Point(374, 560));
        // Comparing textures works because the cache returns the one it already holds for a file
        // name.
        EXPECT_EQ(p->juiceParticle()->getTexture(), engine::TextureCache::getInstance().addImage(
                                                        numbered("Juice_Particle_Round_%d.png", fruit)));
    }
}

TEST_F(CookingTest, TheSwitchWorksFromTwoSecondsAfterTheDropAndOnce) {
    Phase5_Popup_1* p = openPopup<Phase5_Popup_1>(1);
    runFor(1.1);
    carry({369, 255}, {400, 640});
    // carry() makes four touch calls of one frame each after the drag begins. Taking them off
    // makes the tap fall at 1.9 s.
    runFor(1.9 - 4 * mvtest::kFrame);
    tap({391, 331});
    EXPECT_FALSE(p->running()) << "still fading in at 1.9 s";
    EXPECT_EQ(p->mixerSwitch()->getTag(), 1);
    runFor(0.2);
    tap({391, 331});
    EXPECT_TRUE(p->running());
    // The tag is 1 while the switch waits and 100 once it has been pressed.
    EXPECT_EQ(p->mixerSwitch()->getTag(), 100);
    EXPECT_EQ(plays("mixer on off.mp3"), 1u);
    tap({391, 331});
    EXPECT_EQ(plays("mixer on off.mp3"), 1u) << "a second press does nothing";
    // 23 shakes of 0.13 s, then 2.2 s to the serving screen.
    runFor(2.99 + 2.2 - 0.1);
    EXPECT_EQ(p->servingScreen(), nullptr);
    runFor(0.15);
    ASSERT_NE(p->servingScreen(), nullptr);
    EXPECT_EQ(P5_Juice.get(), p->servingScreen());
    EXPECT_EQ(p->servingScreen()->getZOrder(), 0);
    EXPECT_FALSE(p->running());
}

TEST_F(CookingTest, ALeavingFruitCannotBeDroppedAgain) {
    Phase5_Popup_1* p = openPopup<Phase5_Popup_1>(1);
    runFor(1.1);
    carry({175, 244}, {400, 640});
    // Fruit 3 is on its way out to the left: taken and dropped in, it changes nothing.
    touchDown(p->fruit(2)->getPosition());
    EXPECT_EQ(p->selectedItem(), 0);
    touchMove({400, 640});
    touchUp({400, 640});
    // The first choice stands: the global still holds fruit 1 and the drop sound has played once.
    EXPECT_EQ(P5_Which_Fruite_Flavour_Select, 1);
    EXPECT_EQ(plays("P5_put sound.mp3"), 1u);
}

// --- smoothie

TEST_F(CookingTest, EachFlavourIsWrittenAtItsDropWithItsOwnTexture) {
    const Point flavours[4] = {{}, {175, 245}, {369, 245}, {570, 245}};
    // Unlike the juices, the particle file does not follow the choice: flavour 1 uses texture 4,
    // while 2 and 3 use their own numbers.
    const int textures[4] = {0, 4, 2, 3};
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(testing::Message() << "flavour " << f);
        Phase5_Popup_4* p = openPopup<Phase5_Popup_4>(4);
        runFor(1.1);
        const std::size_t prompts = plays("SWITCH IT ON .mp3");
        carry(flavours[f], {400, 520});
        EXPECT_EQ(P5_Which_Icecream_Select, f);
        EXPECT_EQ(plays("SWITCH IT ON .mp3"), prompts + 1);
        // One drop disables all three flavours, the chosen one included, so no second choice is
        // possible.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->flavour(i)->isEnabled());
        runFor(2.2);
        tap({313, 713});
        ASSERT_TRUE(p->running());
        EXPECT_EQ(imageOf(p->fullGlass()), numbered("P5_Milkshake_Ready_2_%d.png", f));
        EXPECT_EQ(p->juiceParticle()->getTexture(), engine::TextureCache::getInstance().addImage(numbered(
                                                        "Juice_Particle_Round_%d.png", textures[f])));
    }
}

TEST_F(CookingTest, TheSmoothieSwitchWaitsForTheBodyAndTheScreenComesAfterSixPointTwo) {
    Phase5_Popup_4* p = openPopup<Phase5_Popup_4>(4);
    runFor(1.1);
    carry({369, 245}, {400, 520});
    runFor(1.6);
    tap({313, 713});
    EXPECT_FALSE(p->running()) << "the body is still fading in";
    // 1.6 + 0.5 = 2.1 s after the drop, by which time the body has faded in and takes the tap.
    runFor(0.5);
    tap({313, 713});
    ASSERT_TRUE(p->running());
    EXPECT_EQ(p->body()->getTag(), 100);
    runFor(6.2 - 0.1);
    EXPECT_EQ(p->servingScreen(), nullptr);
    runFor(0.15);
    ASSERT_NE(p->servingScreen(), nullptr);
    EXPECT_EQ(P4_Decoration.get(), p->servingScreen());
    // Both drinks put their screen at z 0, while the donut, the burger and the pizza use 100.
    EXPECT_EQ(p->servingScreen()->getZOrder(), 0);
    EXPECT_EQ(plays("YOUR SMOOTHIE IS DONE .mp3"), 1u);
}

// --- donut

TEST_F(CookingTest, ACutterIsTakenOnlyWhileTheDoughIsStill) {
    Phase5_Popup_2* p = openPopup<Phase5_Popup_2>(2);
    runFor(1.1);
    touchDown({240, 250});
    EXPECT_EQ(p->selectedItem(), 0);
    // While a cutter is held it shows the picture without a shadow; the release swaps it back.
    EXPECT_EQ(imageOf(p->cutter(0)), "P5_popup2_button_Without_Shadow_1.png");
    touchUp({240, 250});
    EXPECT_EQ(imageOf(p->cutter(0)), "P5_popup2_button_1.png") << "let go: the shadow is back";
    EXPECT_EQ(p->selectedItem(), -1);
    touchDown({400, 250});
    EXPECT_EQ(p->selectedItem(), -1) << "the dough is still pulsing";
    touchUp({400, 250});
    // The 0.4 s lets the dough's pulse end; the same touch that was refused above then takes
    // cutter 1.
    runFor(0.4);
    touchDown({400, 250});
    EXPECT_EQ(p->selectedItem(), 1);
    EXPECT_TRUE(logContains("which_button_select => 1"));
    touchUp({400, 250});
}

TEST_F(CookingTest, TheDonutsStepsTakeOnlyTheirOwnDrops) {
    Phase5_Popup_2* p = openPopup<Phase5_Popup_2>(2);
    runFor(1.1);
    // The hidden, unscaled cut donut cannot be taken before the cut.
    touchDown({360, 480});
    EXPECT_EQ(p->selectedItem(), -1);
    touchUp({360, 480});
    runFor(0.5);
    carry({560, 250}, {375, 460});
    EXPECT_EQ(plays("donut stand push.mp3"), 1u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->cutter(i)->isEnabled());
    // The cut donut and the plates need these 3.3 s to arrive before a drop on a plate can count.
    runFor(2.0 + 1.3);
    // The cut donut carries its step in its tag, which decides where it may be dropped next.
    ASSERT_EQ(p->cutDonut()->getTag(), Phase5_Popup_2::CutStep);
    EXPECT_EQ(p->plate(2)->getPosition(), Point(520, 480));
    // Over plate 2's picture but not its small target: back home.
    carry({270, 480}, {500, 430});
    EXPECT_EQ(plays("P5_put sound.mp3"), 0u);
    EXPECT_EQ(p->cutDonut()->getPosition(), Point(270, 480));
    // Dropped on the fryer's place before the fryer is in: nothing either.
    carry({270, 480}, {510, 395});
    EXPECT_EQ(p->cutDonut()->getTag(), Phase5_Popup_2::CutStep);
    EXPECT_EQ(p->cutDonut()->getPosition(), Point(270, 480));
    // The same donut from the same place, now let go on the plate's target, is accepted. This
    // shows that the two refusals above left it usable.
    carry({270, 480}, {570, 410});
    EXPECT_EQ(plays("P5_put sound.mp3"), 1u);
    runFor(1.2);
    ASSERT_EQ(p->cutDonut()->getTag(), Phase5_Popup_2::FryerStep);
    // 1.2 + 0.6 = 1.8 s after the plate the fryer is in place, and the drop refused earlier now
    // works.
    runFor(0.6);
    carry(p->cutDonut()->getPosition(), {510, 395});
    EXPECT_EQ(plays("LEAVE IT FOR SOMETIME .mp3"), 1u);
    EXPECT_FALSE(p->cutDonut()->isVisible());
    // The bar is full in 2.5 s, the finish at 5.7 s, the screen 1.8 s later.
    runFor(7.5 - 0.1);
    EXPECT_EQ(p->progressCounter(), 102);
    EXPECT_EQ(p->servingScreen(), nullptr);
    runFor(0.15);
    ASSERT_NE(p->servingScreen(), nullptr);
    EXPECT_EQ(Popup2_Decoration.get(), p->servingScreen());
    EXPECT_EQ(p->servingScreen()->getZOrder(), 100);
}

// --- burger

TEST_F(CookingTest, ThePattyTurnsAtFortyTwoAndSeventyAndIsDoneInTheFiftyFirstTick) {
    Phase5_Popup_3* p = openPopup<Phase5_Popup_3>(3);
    runFor(1.1);
    carry({370, 240}, {390, 455});
    EXPECT_EQ(p->step(), Phase5_Popup_3::Step::Cooking);
    EXPECT_EQ(plays("burger sizzling sound.mp3"), 1u);
    // -1 means not seen yet, so a turn that never happens fails its check below.
    int firstTurn = -1, secondTurn = -1, finish = -1;
    // The limit of 600 frames ends the loop even if the patty never finishes.
    for (int frame = 0; frame < 600 && finish < 0; ++frame) {
        // A tick acts on the counter's old value and then raises it, so the value before the frame
        // is the one that set off the turn.
        const int before = p->progressCounter();
        step();
        // Most frames fall between two ticks, and nothing can have been started by the cooker in
        // them.
        if (p->progressCounter() == before) continue;
        if (firstTurn < 0 && p->stoveItem(2)->getNumberOfRunningActions() > 0) firstTurn = before;
        if (secondTurn < 0 && p->stoveItem(3)->getNumberOfRunningActions() > 0) secondTurn = before;
        if (p->burgerPart(1)->getNumberOfRunningActions() > 0) finish = before;
    }
    EXPECT_EQ(firstTurn, 42);
    EXPECT_EQ(secondTurn, 70);
    EXPECT_EQ(finish, 100);
    // The counter grows by 2 a tick: it is 100 when the 51st tick begins and 102 when that tick
    // ends.
    EXPECT_EQ(p->progressCounter(), 102);
    EXPECT_EQ(plays("PUT IT ON THE HOT PLATE .mp3"), 0u)
        << "the first prompt is dropped once the patty is down";
}

TEST_F(CookingTest, TheBurgerTurnsOnceEachAndStacksInOrder) {
    Phase5_Popup_3* p = openPopup<Phase5_Popup_3>(3);
    runFor(1.1);
    carry({370, 240}, {390, 455});
    // Counters 42..44 and 70..74 come on several ticks: each turn starts once.
    for (int tick = 0; tick < 50; ++tick) p->Progress_Process();
    EXPECT_EQ(p->stoveItem(1)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(p->stoveItem(3)->getNumberOfRunningActions(), 1u);
    const auto parts = p->burgerMenu()->getChildren();
    ASSERT_EQ(parts.size(), 4u);
    // The order of the children is the order of drawing, so the tags 0 to 3 must come from the
    // bottom of the burger to its top.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(parts[t]->getTag(), t) << "bun, patty, salad, top";
}

TEST_F(CookingTest, EachSaladIsWrittenInBothGlobalsAndTouchStaysOffUntilTheScreen) {
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(testing::Message() << "salad " << s);
        Phase5_Popup_3* p = openPopup<Phase5_Popup_3>(3);
        runFor(1.1);
        touchDown({580, 240});
        EXPECT_EQ(p->selectedItem(), -1) << "the salads are parked";
        touchUp({580, 240});
        carry({370, 240}, {390, 455});
        // 8.5 s cover the frying and the moves after it, up to the step in which a salad can be
        // chosen.
        runFor(4.3 + 2.7 + 1.5);
        ASSERT_EQ(p->step(), Phase5_Popup_3::Step::Salad);
        const Point salads[4] = {{}, {185, 240}, {382, 240}, {580, 240}};
        carry(salads[s], {378, 455});
        EXPECT_EQ(P5_Which_Burger_Select, s);
        EXPECT_EQ(Which_burger1, s);
        EXPECT_EQ(imageOf(p->burgerPart(2)), numbered("P5_burger_item_3_%d.png", s));
        EXPECT_FALSE(p->isTouchEnabled());
        // A leaving salad tapped and dropped again starts nothing more.
        const int other = s == 1 ? 2 : 1;
        carry(p->salad(other - 1)->getPosition(), {378, 455});
        EXPECT_EQ(P5_Which_Burger_Select, s);
        EXPECT_EQ(p->selectedItem(), -1);
        // The margin is 0.2 s here instead of 0.1 s, because the second carry has already used up
        // a few frames of the 1.8 s.
        runFor(1.8 - 0.2);
        EXPECT_EQ(p->servingScreen(), nullptr);
        runFor(0.15);
        ASSERT_NE(p->servingScreen(), nullptr);
        EXPECT_TRUE(p->isTouchEnabled());
        EXPECT_EQ(Popup3_Decoration.get(), p->servingScreen());
        EXPECT_EQ(p->servingScreen()->getZOrder(), 100);
        // A single screen shows that the second carry did not start another hand-over.
        EXPECT_EQ(findAllByClass<Phase5_Common_Decoration_Screen>(host_.get()).size(), 1u);
    }
}

// --- pizza

TEST_F(CookingTest, EachToppingIsWrittenAtItsDrop) {
    const Point toppings[3] = {{177, 240}, {374, 240}, {572, 240}};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(testing::Message() << "topping " << t);
        Phase5_Popup_5* p = openPopup<Phase5_Popup_5>(5);
        runFor(1.1);
        carry(toppings[t], {384, 430});
        // topping() counts from 0 but the global and the picture names count from 1, so topping 0
        // writes 1.
        EXPECT_EQ(P5_Which_Pizza_Veriaty_Select, t + 1);
        EXPECT_EQ(imageOf(p->toppingOnPizza()), numbered("P5_P5_On_Pizza_item_%d.png", t + 1));
        // The dropped topping is hidden because the pizza's own picture of it takes over.
        EXPECT_FALSE(p->topping(t)->isVisible());
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->topping(i)->isEnabled());
    }
}

TEST_F(CookingTest, TheOvenTakesThePizzaOnlyOnceItIsIn) {
    Phase5_Popup_5* p = openPopup<Phase5_Popup_5>(5);
    runFor(1.1);
    touchDown({375, 455});
    EXPECT_EQ(p->selectedItem(), -1) << "the base is not the pizza yet";
    touchUp({375, 455});
    carry({374, 240}, {384, 430});
    runFor(0.5);
    // The topping (where the base is not under it) is taken at once; the
    // oven, still coming in, takes nothing.
    touchDown(p->toppingOnPizza()->getPosition() + Point(0, 30));
    EXPECT_EQ(p->selectedItem(), Phase5_Popup_5::PizzaCode);
    touchMove({375, 400});
    // The finger is over the oven's target, yet the step stays at Pizza until the oven has
    // arrived.
    touchMove({375, 515});
    EXPECT_EQ(p->step(), Phase5_Popup_5::Step::Pizza);
    touchUp({375, 515});
    EXPECT_EQ(p->base()->getPosition(), p->toppingOnPizza()->getPosition())
        << "both home at the topping's place";
    runFor(1.5);
    ASSERT_TRUE(p->ovenReady());
    EXPECT_EQ(p->base()->getTag(), 1);
    // Let go off the oven: both back to the topping's place.
    const Point home = p->toppingOnPizza()->getPosition();
    carry(p->base()->getPosition(), {600, 600});
    EXPECT_EQ(p->base()->getPosition(), home);
    EXPECT_EQ(p->toppingOnPizza()->getPosition(), home);
    // Touching the oven picks nothing.
    touchDown({370, 620});
    EXPECT_EQ(p->selectedItem(), -1);
    touchUp({370, 620});
    carry(home, {375, 515});
    EXPECT_EQ(p->step(), Phase5_Popup_5::Step::Baking);
    EXPECT_EQ(plays("HEAT IT FOR SOMETIME .mp3"), 1u);
    // 51 ticks of 0.08 s to the finish, 1.95 s more to the screen.
    runFor(4.08 + 1.95 - 0.1);
    EXPECT_EQ(p->servingScreen(), nullptr);
    EXPECT_EQ(plays("PIZZA IS DONE .mp3"), 1u);
    runFor(0.2);
    ASSERT_NE(p->servingScreen(), nullptr);
    EXPECT_EQ(Popup5_Decoration.get(), p->servingScreen());
    EXPECT_EQ(p->servingScreen()->getZOrder(), 100);
    EXPECT_TRUE(logContains("progressbar_increment => 100"));
}

TEST_F(CookingTest, ThePizzaTakenEarlyStaysInTheOven) {
    Phase5_Popup_5* p = openPopup<Phase5_Popup_5>(5);
    runFor(1.1);
    carry({374, 240}, {384, 430});
    runFor(0.9);
    // Taken by the topping while both still ease aside, held over the oven
    // as it comes in: it goes in once the oven is there, and stays in.
    touchDown(p->toppingOnPizza()->getPosition() + Point(0, 30));
    ASSERT_EQ(p->selectedItem(), Phase5_Popup_5::PizzaCode);
    // Going in happens on a move, so the finger must keep moving: x switches between 375 and 376.
    // The loop stops at the first step change, or after 60 frames if there is none.
    for (int frame = 0; frame < 60 && p->step() == Phase5_Popup_5::Step::Pizza; ++frame)
        touchMove({375.0f + static_cast<float>(frame % 2), 515});
    touchUp({375, 515});
    ASSERT_EQ(p->step(), Phase5_Popup_5::Step::Baking);
    runFor(1.0);
    // The release and a second of waiting have not sent the pizza home: base and topping rest
    // together in the oven.
    EXPECT_EQ(p->base()->getPosition(), designPoint(366, 575));
    EXPECT_EQ(p->toppingOnPizza()->getPosition(), designPoint(366, 575));
}

// --- a close in the middle of the cooking

TEST_F(CookingTest, ACloseMidCookingLeavesNoServingScreen) {
    const char* names[6] = {
        "", "juice blending", "donut frying", "burger cooking", "smoothie blending", "pizza baking"};
    for (int food = 1; food <= 5; ++food) {
        SCOPED_TRACE(names[food]);
        cookHalfway(food);
        // The cast to the shared base class lets one loop ask any of the five pop-ups for its
        // serving screen.
        auto* popup = dynamic_cast<KitchenPopup*>(host_->getChildByTag(PopupTag));
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->servingScreen(), nullptr) << "not handed over yet";
        tap({650, 890});
        // One more frame lets the close take effect before the tag is looked up. From here on the
        // test asks the host and leaves the old pop-up pointer alone.
        step();
        EXPECT_EQ(host_->getChildByTag(PopupTag), nullptr);
        EXPECT_EQ(isPopupOpen, 0);
        // Ten seconds outlast the longest hand-over above, 7.5 s for the donut, so a timer that
        // survived the close would have opened its screen by now.
        runFor(10.0);
        EXPECT_EQ(screenOver(), nullptr);
        EXPECT_EQ(analytics().back().find("Decoration_Screen"), std::string::npos);
    }
}

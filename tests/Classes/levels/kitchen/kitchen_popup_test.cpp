// The kitchen's pop-up frame on a small test pop-up: the close button's
// ready flag, the drag and its drop, letting go, the hint's two draws, the
// progress ticks and the hand-over to the serving screen.

#include <engine/actions/actions.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/scene.h>

#include "kit/BeganMenu.h"
#include "kit/HintAnimation.h"
#include "levels/kitchen/KitchenPopup.h"
#include "levels/kitchen/Phase5_Common_Decoration_Screen.h"
#include "levels/kitchen/Phase5_Popup_1.h"
#include "levels/kitchen/Phase5_Popup_3.h"
#include "../level_fixture.h"
#include "shell/Globals.h"

using engine::Point;

namespace {

// One item at (200, 300) that drops on (500, 500, 40, 40); the donut's values.
class TestPopup : public KitchenPopup {
public:
    static TestPopup* create() { return engine::createWith<TestPopup>(); }
    // The frame has to be open before the item, the menu and the progress bar are added, and
    // finishFrame closes the sequence.
    bool init() override {
        if (!openFrame(2)) return false;
        auto* item = engine::MenuItemImage::create("item.png", "item.png");
        item->setPosition(200, 300);
        // The value 7 has no meaning beyond being handed to pickUp, so that selectedItem() can be
        // compared with it. The item owns this call-back, so capturing the item as a plain pointer
        // makes no ownership cycle.
        item->setCallback([this, item](engine::Ref*) { pickUp(item, 7); });
        item_ = item;
        auto* menu = BeganMenu::create(item, nullptr);
        // With the menu at the origin, the item's (200, 300) is also the point the tests touch.
        menu->setPosition(0, 0);
        addChild(menu);
        addItemMenu(menu);
        buildProgressBar(true);
        finishFrame();
        return true;
    }
    // The item hangs 40 above the finger, so a touch at (500, 470) puts it at (500, 510), on this
    // target, while a touch at (300, 300) leaves it at (300, 340), well off it.
    engine::Rect dropTarget() const override { return {500, 500, 40, 40}; }
    void dropped() override { ++drops; }
    void progressDone() override { ++finishes; }
    using KitchenPopup::showHint;
    using KitchenPopup::startProgress;

    engine::MenuItemSprite* item() const { return item_.get(); }
    int drops = 0;
    int finishes = 0;

private:
    // A weak pointer leaves the item's lifetime to the scene graph.
    engine::WeakPtr<engine::MenuItemSprite> item_;
};

}  // namespace

class KitchenPopupTest : public LevelTest {
protected:
    // Hangs the pop-up on a bare layer with the tag and z-order it has in the kitchen, then runs
    // one frame. The returned pointer is plain: a test that closes the pop-up has to watch it
    // through a WeakPtr instead.
    TestPopup* openPopup() {
        launch();
        auto* scene = engine::Scene::create();
        auto* host = engine::Layer::create();
        scene->addChild(host);
        runScene(scene);
        // There is no kitchen here to set the two guards, so they are raised by hand. Otherwise
        // the later checks that closing clears them would prove nothing.
        isPopupOpen = 1;
        P5_Back_Touch_Manage = true;
        TestPopup* popup = TestPopup::create();
        host->addChild(popup, 50, PopupTag);
        step();
        return popup;
    }
};

// The locks open one after another: touch after about 1.0 s, the prompt voice after 1.5 s, the
// keypad by about 3.0 s. The waits add up to 1.0, 1.55 and 3.05 s, so the checks fall just past
// those times.
TEST_F(KitchenPopupTest, OpeningPlaysTheVoiceAndPromptAndLocksTouchAndKeys) {
    TestPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(analytics().back(), "morrowvale_Phase5_Popup_2");
    EXPECT_EQ(plays("LET'S MAKE A DONUT .mp3"), 1u);
    EXPECT_EQ(P5_P2_Indication.get(), popup->hint());
    EXPECT_EQ(popup->hint()->getZOrder(), 90);
    EXPECT_EQ(popup->particles(), nullptr) << "the donut has no particle layer";
    EXPECT_FALSE(popup->isTouchEnabled());
    runFor(1.0);
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_EQ(plays("CHOOSE A DESIGN FOR THE DONUT .mp3"), 0u);
    runFor(0.55);
    EXPECT_EQ(plays("CHOOSE A DESIGN FOR THE DONUT .mp3"), 1u) << "on the board after 1.5 s";
    EXPECT_FALSE(popup->isKeypadEnabled());
    runFor(1.5);
    EXPECT_TRUE(popup->isKeypadEnabled());
}

TEST_F(KitchenPopupTest, CloseActsOnlyOnceTheButtonHasFadedIn) {
    TestPopup* popup = openPopup();
    // Closing destroys the pop-up, and the weak pointer then reads as null where a plain one would
    // dangle.
    engine::WeakPtr<TestPopup> weak(popup);
    runFor(1.5);
    tap({650, 890});
    ASSERT_TRUE(weak.get()) << "inert before 2.0 s";
    EXPECT_EQ(isPopupOpen, 1);
    // 1.5 s plus 0.6 s gives 2.1 s, just past the 2.0 s at which the button begins to act.
    runFor(0.6);
    tap({650, 890});
    step();
    EXPECT_FALSE(weak.get());
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    EXPECT_EQ(plays("PopUp Window Exit.mp3"), 1u);
    EXPECT_EQ(audio().countOf("stopAllEffects"), 1u);
}

// The menu and the layer take touches separately. The menu's item answers from the start, while
// the drag and the release belong to the layer, which is deaf for the first second, so the early
// pick-up stays pending.
TEST_F(KitchenPopupTest, AnItemTakenEarlyIsDraggedOnlyOnceTouchIsOn) {
    TestPopup* popup = openPopup();
    touchDown({200, 300});
    EXPECT_EQ(popup->selectedItem(), 7) << "the item's call-back fires at once";
    touchMove({300, 300});
    EXPECT_EQ(popup->item()->getPosition(), Point(200, 300)) << "the layer takes no touch yet";
    touchUp({300, 300});
    EXPECT_EQ(popup->selectedItem(), 7) << "and no end either";
    runFor(1.0);
    // This touch is nowhere near the item at (200, 300). The item still follows, because the drag
    // goes by the pending selection and not by what lies under the finger.
    touchDown({400, 400});
    touchMove({410, 400});
    EXPECT_EQ(popup->item()->getPosition(), Point(410, 440)) << "touch + (0, 40)";
    EXPECT_EQ(popup->item()->getZOrder(), 10);
    touchUp({410, 400});
    EXPECT_EQ(popup->item()->getPosition(), Point(200, 300)) << "home at once";
    EXPECT_EQ(popup->item()->getZOrder(), 1);
    // -1 means that nothing is held.
    EXPECT_EQ(popup->selectedItem(), -1);
    EXPECT_EQ(plays("Tool entry.mp3"), 1u);
    EXPECT_TRUE(logContains("ccp(POSX*410,POSY*400)"));
}

TEST_F(KitchenPopupTest, ADropRunsOnceAndTheItemStaysWhereItMet) {
    TestPopup* popup = openPopup();
    runFor(1.0);
    touchDown({200, 300});
    touchMove({300, 300});
    touchMove({500, 470});
    // The move before this one made the item meet the target at (500, 510). Were it still held,
    // this move would take it to (505, 510), and the drop could run a second time.
    touchMove({505, 470});
    touchUp({505, 470});
    EXPECT_EQ(popup->drops, 1);
    EXPECT_EQ(popup->selectedItem(), -1);
    EXPECT_EQ(popup->item()->getPosition(), Point(500, 510));
    // The meeting already ended the selection, so letting go finds nothing to send home and the
    // return sound stays silent.
    EXPECT_EQ(plays("Tool entry.mp3"), 0u);
}

TEST_F(KitchenPopupTest, TheHintTakesXAndYFromTwoDraws) {
    TestPopup* popup = openPopup();
    // Each start has its own x and its own y, so a position tells which item gave which half. A
    // hand at (250, 30) less the (50, 0) offset is (200, 30): ix is 1 and iy is 2, a mixed pair.
    const std::array<Point, 3> starts = {Point(100, 10), Point(200, 20), Point(300, 30)};
    bool mixed = false;
    // With two even, independent draws from three items, a round matches one time in three, so
    // forty matching rounds in a row are practically impossible.
    for (int round = 0; round < 40 && !mixed; ++round) {
        popup->showHint(0, starts, {600, 600});
        step();
        const Point at = popup->hint()->hintHand->getPosition() - Point(50, 0);
        const int ix = static_cast<int>(at.x / 100) - 1, iy = static_cast<int>(at.y / 10) - 1;
        ASSERT_TRUE(ix >= 0 && ix < 3 && iy >= 0 && iy < 3) << at.x << "," << at.y;
        mixed = ix != iy;
    }
    EXPECT_TRUE(mixed) << "x and y never came from different items";
}

TEST_F(KitchenPopupTest, TheBarIsFullAfterFiftyTicksAndFinishesInTheFiftyFirst) {
    TestPopup* popup = openPopup();
    // Calling the tick directly needs no waiting. A tick adds 2 to the counter, so fifty of them
    // reach 100, yet the finish waits for the next one.
    for (int tick = 1; tick <= 50; ++tick) popup->Progress_Process();
    EXPECT_EQ(popup->progressBar()->getPercentage(), 100);
    EXPECT_EQ(popup->finishes, 0);
    popup->startProgress();
    // This leaves room for two timer ticks of 0.05 s. A counter of 102 and not 104 shows that the
    // first of them, the fifty-first in all, also stopped the timer.
    runFor(0.05 * 2 + 0.02);
    EXPECT_EQ(popup->finishes, 1);
    EXPECT_EQ(popup->progressCounter(), 102);
    runFor(1.0);
    EXPECT_EQ(popup->finishes, 1) << "the timer stops";
}

TEST_F(KitchenPopupTest, HandOverParksTheFrameAndTheScreenLeavesWithThePopup) {
    TestPopup* popup = openPopup();
    engine::WeakPtr<TestPopup> weak(popup);
    // The food number decides which serving screen handOver builds. For 2 it is the one kept in
    // Popup2_Decoration.
    Which_Number_Item_isProcessing = 2;
    popup->handOver();
    step();
    // The frame's parts are moved far off the screen and not removed, because the pop-up has to
    // live on as the parent of the serving screen.
    EXPECT_EQ(popup->dimMenu()->getPosition(), Point(10000, 10000));
    EXPECT_EQ(popup->closeMenu()->getPosition(), Point(10000, 10000));
    EXPECT_EQ(popup->progressPanel()->getPosition(), Point(10000, 10000));
    Phase5_Common_Decoration_Screen* screen = popup->servingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Popup2_Decoration.get(), screen);
    EXPECT_EQ(screen->getZOrder(), 100);
    runFor(2.1);
    // The pop-up's own close button sat at this same point. It is parked by now, so the tap
    // reaches the screen's button.
    tap({650, 890});  // the screen's close
    step();
    EXPECT_FALSE(weak.get()) << "the emptied pop-up goes with its screen";
    EXPECT_FALSE(Popup2_Decoration.get());
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
}

TEST_F(KitchenPopupTest, AScreenThatCannotBeBuiltClearsTheGuards) {
    TestPopup* popup = openPopup();
    engine::WeakPtr<TestPopup> weak(popup);
    // No food has the number 0, so handOver gets no serving screen. The pop-up must still go and
    // drop both guards, or the kitchen would stay locked with nothing on it to close.
    Which_Number_Item_isProcessing = 0;
    popup->handOver();
    step();
    EXPECT_FALSE(weak.get());
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    EXPECT_TRUE(logContains("could not be built"));
}

TEST_F(KitchenPopupTest, EachPopupTakesItsOwnValues) {
    launch();
    struct Row {
        // Lambdas without captures convert to plain function pointers, which lets creators of
        // different classes share one table.
        KitchenPopup* (*make)();
        const char* voice;
        const char* prompt;
        bool onDim;
    };
    const Row rows[] = {
        {[]() -> KitchenPopup* { return Phase5_Popup_1::create(); }, "LET'S MAKE SOME JUICE .mp3",
         "SELECT THE FRUIT .mp3", false},
        {[]() -> KitchenPopup* { return Phase5_Popup_3::create(); }, "NOW IT'S TIME TO MAKE A BURGER.mp3",
         "PUT IT ON THE HOT PLATE .mp3", true},
    };
    for (const Row& r : rows) {
        auto* scene = engine::Scene::create();
        KitchenPopup* popup = r.make();
        ASSERT_NE(popup, nullptr);
        scene->addChild(popup);
        runScene(scene);
        EXPECT_EQ(plays(r.voice), 1u) << r.voice;
        // The prompt's delay runs as an action on the dim in one pop-up and on the board in the
        // other, so the row says which node to look at.
        EXPECT_GE((r.onDim ? popup->dim() : popup->board())->getNumberOfRunningActions(), 1u) << r.prompt;
        runFor(2.6);
        EXPECT_EQ(plays(r.prompt), 1u) << r.prompt;
    }
    // Running the second row's scene replaced the first one and took its pop-up along.
    EXPECT_EQ(P5_JM_Particle.get(), nullptr) << "gone with its pop-up";
}

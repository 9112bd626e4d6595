// The serving screen on its own: what it shows for each food, the toggles
// with taps in their busy windows, paging, Serve and Close.

#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include "kitchen_fixture.h"

using engine::Point;
using Screen = Phase5_Common_Decoration_Screen;

namespace {

// A menu item is read through its normal image, a plain sprite directly. Null or another kind of
// node gives an empty name, so a wrong node fails the comparison and does not crash.
std::string imageOf(engine::Node* item) {
    auto* sprite = dynamic_cast<engine::Sprite*>(item);
    if (auto* menuItem = dynamic_cast<engine::MenuItemSprite*>(item))
        sprite = dynamic_cast<engine::Sprite*>(menuItem->getNormalImage());
    return sprite ? sprite->getFileName() : "";
}

const Point kPlates[4] = {{162, 350}, {308, 350}, {450, 350}, {592, 350}};
const Point kStraws[4] = {{165, 355}, {310, 355}, {446, 355}, {585, 355}};
const Point kNext{675, 350}, kPrevious{72, 350}, kServe{587, 450}, kClose{650, 890};
// The empty first entry lets a Kind value index the main buttons directly.
const Point kMain[4] = {{}, {187, 230}, {372, 230}, {556, 230}};

}  // namespace

class ServingScreenTest : public KitchenTest {
protected:
    // The food number has to be set before create(), which reads it. The two guards are raised
    // first so that Serve and Close can be seen clearing them. A failed create() returns null and
    // leaves an empty scene running. The scene holds the screen, so the raw pointer is good only
    // until the screen is removed.
    Screen* openScreen(int food) {
        launch();
        useFixtures();
        Which_Number_Item_isProcessing = food;
        isPopupOpen = 1;
        P5_Back_Touch_Manage = true;
        auto* scene = engine::Scene::create();
        Screen* s = Screen::create();
        if (s) scene->addChild(s);
        runScene(scene);
        return s;
    }
    // Counts the particle systems now under the screen, not the bursts ever started.
    std::size_t bursts(Screen* s) const { return findAllByClass<engine::ParticleSystem>(s).size(); }
};

TEST_F(ServingScreenTest, OpensOnAFreshPlateForItsFood) {
    // Leftovers of an earlier visit, all different from the reset values, so the checks below
    // prove that opening clears them.
    P5_Which_Dish_Select[3] = 7;
    Dish_Visible_or_Not[3] = true;
    P5_Which_Napkin_Select[3] = P5_Which_Strow_Select[3] = 2;
    P5_Which_Burger_Select = 2;
    Screen* s = openScreen(3);
    ASSERT_NE(s, nullptr);
    // -1 stands for nothing chosen yet. It differs from the 0 that is written when Serve comes in
    // without a plate.
    EXPECT_EQ(P5_Which_Dish_Select[3], -1);
    EXPECT_FALSE(Dish_Visible_or_Not[3]);
    EXPECT_EQ(P5_Which_Napkin_Select[3], -1);
    EXPECT_EQ(P5_Which_Strow_Select[3], -1);
    EXPECT_TRUE(logContains("Which_Number_Item_isProcessing => 3"));
    EXPECT_EQ(analytics().back(), "morrowvale_Phase5_Common_Decoration_Screen");
    EXPECT_FALSE(s->plateItem()->isVisible());
    EXPECT_EQ(imageOf(s->plateItem()), "P5_Juice_Ready_0.png");
    // Opacity 180 marks an arrow that leads nowhere, here because the screen opens on the first
    // page; 255 marks a live one.
    EXPECT_EQ(s->previousButton()->getOpacity(), 180);
    EXPECT_EQ(s->nextButton()->getOpacity(), 255);
    // Serve is parked far outside the view until something is chosen, then its menu moves to (0,
    // 0).
    EXPECT_EQ(s->serveMenu()->getPosition(), Point(10000, 10000));
    EXPECT_TRUE(s->item(Screen::Plates, 1)->isVisible());
    EXPECT_FALSE(s->item(Screen::Napkins, 1)->isVisible());
    // Two separate means of hiding are at work: visibility tells the sub-panels apart, scale 0
    // hides items of other pages. With four items to a page, number 5 belongs to the second.
    EXPECT_EQ(s->item(Screen::Plates, 5)->getScale(), 0.0f);
    EXPECT_EQ(s->activeSubPanel(), Screen::Plates);
    EXPECT_FALSE(s->isTouchEnabled());
    runFor(0.6);
    EXPECT_TRUE(s->isTouchEnabled());
}

TEST_F(ServingScreenTest, AFoodOutsideOneToFiveBuildsNoScreen) {
    EXPECT_EQ(openScreen(6), nullptr);
    EXPECT_TRUE(logContains("no food 6 to serve"));
}

TEST_F(ServingScreenTest, APlateTogglesAndIgnoresTapsForAFifthOfASecond) {
    Screen* s = openScreen(2);
    // Index 2 is the third spot, hence plate number 3 in the record and in the image name.
    tap(kPlates[2]);
    EXPECT_EQ(s->serveState(), 2);
    EXPECT_EQ(s->serveMenu()->getPosition(), Point(0, 0)) << "Serve comes in with the first choice";
    EXPECT_EQ(P5_Which_Dish_Select[2], 3);
    EXPECT_TRUE(Dish_Visible_or_Not[2]);
    EXPECT_TRUE(s->plateItem()->isVisible());
    EXPECT_EQ(imageOf(s->plateItem()), "P5_Decoration_plate_3.png");
    EXPECT_EQ(bursts(s), 1u);
    EXPECT_TRUE(logContains("Strow [2] => Tag->getTag() => 3"));
    tap(kPlates[2]);  // inside the 0.2 s
    EXPECT_TRUE(s->plateItem()->isVisible());
    runFor(0.2);
    // The first tap's window is over, so the same plate now hides. The two waits of 0.25 s further
    // down outlast the window again.
    tap(kPlates[2]);
    EXPECT_FALSE(s->plateItem()->isVisible());
    EXPECT_FALSE(Dish_Visible_or_Not[2]);
    EXPECT_EQ(bursts(s), 1u) << "no burst for hiding";
    runFor(0.25);
    tap(kPlates[2]);
    EXPECT_TRUE(s->plateItem()->isVisible());
    EXPECT_EQ(bursts(s), 2u);
    runFor(0.25);
    // Another plate than the one shown replaces the image at once; a second tap on the same plate
    // would hide it.
    tap(kPlates[0]);
    EXPECT_EQ(imageOf(s->plateItem()), "P5_Decoration_plate_1.png");
    EXPECT_EQ(P5_Which_Dish_Select[2], 1);
}

TEST_F(ServingScreenTest, NapkinsAndStrawsFlyInAndOutAndIgnoreTapsMeanwhile) {
    // One table drives both kinds, since they follow the same rules. The recorded pointer leads to
    // a global array indexed by food, here food 4.
    struct Row {
        Screen::Kind kind;
        const Point* spots;
        const int* recorded;
        const char* image2;
        Point target;
    };
    const Row rows[] = {
        {Screen::Napkins, kPlates, P5_Which_Napkin_Select, "P5_Decoration_Nepkin_1.png", {460, 475}},
        {Screen::Straws, kStraws, P5_Which_Strow_Select, "P5_Decoration_Strw_1.png", {432, 730}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.image2);
        Screen* s = openScreen(4);
        // Both branches are brought to the common base type, which the conditional operator needs
        // if the two accessors return different pointer types.
        engine::Node* decoration = r.kind == Screen::Napkins
                                       ? static_cast<engine::Node*>(s->napkinDecoration())
                                       : s->strawDecoration();
        tap(kMain[r.kind]);
        EXPECT_EQ(s->activeSubPanel(), r.kind);
        EXPECT_FALSE(s->item(Screen::Plates, 1)->isVisible());
        EXPECT_TRUE(s->item(r.kind, 1)->isVisible());
        EXPECT_EQ(s->mainButton(r.kind)->getNumberOfRunningActions(), 1u);
        tap(r.spots[0]);
        // The first choice of any kind brings Serve in and turns the plate's -1 into 0, here
        // through a napkin or a straw.
        EXPECT_EQ(P5_Which_Dish_Select[4], 0) << "Serve came in with no plate chosen";
        EXPECT_EQ(r.recorded[4], 1);
        tap(r.spots[1]);  // while number 1 flies in
        EXPECT_EQ(r.recorded[4], 1);
        EXPECT_EQ(imageOf(decoration), r.image2);
        runFor(0.3);
        EXPECT_EQ(decoration->getPosition(), r.target);
        EXPECT_EQ(decoration->getScale(), 1.0f);
        EXPECT_EQ(bursts(s), 1u);
        tap(r.spots[0]);  // hide
        // The third item is ignored while the first flies out. The record stays at 1 as well:
        // hiding does not erase the number, Serve does that later.
        tap(r.spots[2]);  // inside the 0.26 s
        EXPECT_EQ(r.recorded[4], 1);
        runFor(0.3);
        EXPECT_EQ(decoration->getScale(), 0.0f);
        // Back at the point it flies from, at scale 0, ready to be shown again by the next tap.
        EXPECT_EQ(decoration->getPosition(), Point(360, 290));
        EXPECT_TRUE(s->hidden(r.kind));
        tap(r.spots[0]);  // shown again
        EXPECT_FALSE(s->hidden(r.kind));
    }
    EXPECT_TRUE(logContains("P5_Which_Napkin_Select[4] => 1"));
}

TEST_F(ServingScreenTest, PagesTurnOnceInSixTenthsAndEachSubPanelKeepsItsPage) {
    Screen* s = openScreen(1);
    tap(kPrevious);
    EXPECT_EQ(s->page(Screen::Plates), 0) << "previous is dim on page 1";
    tap(kNext);
    EXPECT_EQ(s->page(Screen::Plates), 1);
    EXPECT_EQ(s->item(Screen::Plates, 1)->getScale(), 0.0f);
    EXPECT_EQ(s->previousButton()->getOpacity(), 255);
    tap(kNext);  // within 0.6 s
    EXPECT_EQ(s->page(Screen::Plates), 1);
    runFor(0.6);
    // Item 5 sits under item 1, which is now at scale 0.
    tap(kPlates[0]);
    // Number 5 comes from page 1 times four items plus the first spot.
    EXPECT_EQ(P5_Which_Dish_Select[1], 5);
    tap(kNext);
    // Pages count from 0, so 2 is the third and last, and the next arrow goes dim.
    EXPECT_EQ(s->page(Screen::Plates), 2);
    EXPECT_EQ(s->nextButton()->getOpacity(), 180);
    runFor(0.6);
    tap(kNext);
    EXPECT_EQ(s->page(Screen::Plates), 2) << "no page after the last";
    tap(kMain[Screen::Napkins]);
    EXPECT_EQ(s->page(Screen::Napkins), 0);
    // The arrows are shared by the sub-panels and must be set anew at every switch: napkins start
    // on page 0, while the plates stay on page 2 and get their own arrow state back further down.
    EXPECT_EQ(s->previousButton()->getOpacity(), 180);
    EXPECT_EQ(s->nextButton()->getOpacity(), 255);
    tap(kNext);
    EXPECT_TRUE(logContains("napkin_np_counter => 1"));
    runFor(0.6);
    tap(kMain[Screen::Plates]);
    EXPECT_EQ(s->page(Screen::Plates), 2);
    EXPECT_EQ(s->previousButton()->getOpacity(), 255);
    EXPECT_EQ(s->nextButton()->getOpacity(), 180);
    tap(kPrevious);
    EXPECT_EQ(s->page(Screen::Plates), 1);
    EXPECT_TRUE(logContains("which_item_active => 1"));
}

TEST_F(ServingScreenTest, ServeRecordsWhatShowsAndTakesNoSecondTap) {
    struct Row {
        int food;
        bool napkin, napkinHidden, straw;
        int wantNapkin, wantStraw;
    };
    // The second row is the telling one: a napkin chosen and then hidden must be recorded as -1,
    // although its number was 1 until Serve. Every row makes at least one choice, without which
    // Serve would stay parked.
    const Row rows[] = {
        {1, true, false, true, 1, 1},
        {1, true, true, false, -1, -1},
        {3, false, false, true, -1, 1},
        {5, true, false, false, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "food " << r.food);
        // Food 1 takes its juice number from the fruit flavour, so 3 is expected there and the 0
        // must survive for the other foods.
        P5_Which_Fruite_Flavour_Select = 3;
        P5_Which_Juice_Select = 0;
        Screen* s = openScreen(r.food);
        // Serve removes the screen after its shrinking, so its end is watched through a weak
        // pointer; s must not be used after that wait.
        engine::WeakPtr<Screen> weak(s);
        if (r.napkin) {
            tap(kMain[Screen::Napkins]);
            tap(kPlates[0]);
            runFor(0.3);
            if (r.napkinHidden) {
                tap(kPlates[0]);
                runFor(0.3);
            }
        }
        if (r.straw) {
            tap(kMain[Screen::Straws]);
            tap(kStraws[0]);
            runFor(0.3);
        }
        tap(kServe);
        // Falls while the screen is still shrinking. A second run would show as a second exit
        // sound.
        tap(kServe);
        EXPECT_TRUE(s->served());
        EXPECT_TRUE(P5_Item_Complete_Or_Not[r.food]);
        EXPECT_EQ(P5_Which_Napkin_Select[r.food], r.wantNapkin);
        EXPECT_EQ(P5_Which_Strow_Select[r.food], r.wantStraw);
        EXPECT_EQ(P5_Which_Dish_Select[r.food], 0);
        EXPECT_EQ(P5_Which_Juice_Select, r.food == 1 ? 3 : 0);
        EXPECT_EQ(isPopupOpen, 0);
        EXPECT_FALSE(P5_Back_Touch_Manage);
        EXPECT_EQ(plays("PopUp Window Exit.mp3"), 1u) << "once";
        runFor(0.35);
        EXPECT_FALSE(weak.get()) << "shrunk and removed";
        audio().clearCalls();
        // The first two rows both serve food 1; a flag left true would hide a failure in the
        // second.
        P5_Item_Complete_Or_Not[r.food] = false;
    }
}

TEST_F(ServingScreenTest, CloseIsInertForTwoSecondsAndRecordsNothing) {
    Screen* s = openScreen(2);
    engine::WeakPtr<Screen> weak(s);
    tap(kPlates[1]);
    // This tap comes 1.5 s after the plate and is ignored; another 0.5 s completes the two
    // seconds.
    runFor(1.5);
    tap(kClose);
    ASSERT_TRUE(weak.get());
    runFor(0.5);
    tap(kClose);
    // Close removes the screen within the tap, whereas Serve shrinks it first.
    EXPECT_FALSE(weak.get());
    EXPECT_FALSE(P5_Item_Complete_Or_Not[2]);
    EXPECT_EQ(P5_Which_Dish_Select[2], 2) << "the choices already written stay";
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    EXPECT_EQ(plays("PopUp Window Exit.mp3"), 1u);
    runFor(0.5);
    // Still down half a second later, so no delayed step raises the guard again.
    EXPECT_FALSE(P5_Back_Touch_Manage);
}

// The kitchen scene of levels 5 and 8 and its serving stage: the opening,
// the drop table, the completion check, the end of the cooking, the back
// key and the guards, and the five visits.

#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton_animation.h>

#include <array>

#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SceneLeave.h"
#include "kit/Treatment_Bord.h"
#include "kitchen_fixture.h"
#include "levels/kitchen/Phase5_Popup_1.h"
#include "shell/Common_Ending_Story.h"

using engine::Point;

namespace {

// Gives an empty string for a null item or for a normal image that is not a sprite, so a missing
// picture shows up as a failed comparison and not as a crash.
std::string imageOf(engine::MenuItemSprite* item) {
    auto* s = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    return s ? s->getFileName() : "";
}

// The stage by food code: the zone's middle and the finger offset of the hit area.
struct StageCase {
    // The finger must end at zone minus finger offset for the hit area to land on the zone's
    // middle: for code 2 that is (475, 530) - (0, 80) = (475, 450).
    Point zone, finger;
};
// Indexed by food code from 1, so the entry at 0 is an unused filler.
const StageCase kZones[6] = {
    {}, {{342.5f, 512.5f}, {0, 60}}, {{475, 530}, {0, 80}}, {{325, 515}, {0, 60}},
    {{475, 530}, {0, 60}}, {{325, 515}, {0, 70}},
};
// Visit k takes this code.
const int kVisitCode[6] = {0, 5, 2, 3, 4, 1};

}  // namespace

// The globals outlive a scene, so they are dirtied first to prove that opening the kitchen clears
// them. Which_burger1 is the exception and has to survive.
TEST_F(KitchenTest, OpeningResetsTheKitchenAndLocksTouchAndTheBackKey) {
    P5_Which_Dish_Select[3] = 4;
    P5_Item_Complete_Or_Not[2] = true;
    Which_burger1 = 2;
    isPopupOpen = 1;
    P5_Back_Touch_Manage = P1_Back_Touch_Manage = true;
    Treatment_Donetool[5][2] = Treatment_Donetool[5][6] = 1;
    Phase5* k = openKitchen(5);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(P5_Which_Dish_Select[3], -1);
    EXPECT_FALSE(P5_Item_Complete_Or_Not[2]);
    EXPECT_EQ(Which_burger1, 2) << "kept";
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage || P1_Back_Touch_Manage);
    EXPECT_EQ(Treatment_Donetool[5][2], 0);
    EXPECT_EQ(Treatment_Donetool[5][6], 0);
    EXPECT_EQ(analytics().back(), "morrowvale_Phase5");
    EXPECT_EQ(plays("P5_STARTING VOCAL.mp3"), 1u);
    EXPECT_EQ(P5_Particle->getZOrder(), 100);
    EXPECT_EQ(P5_Indication->getZOrder(), 90);
    EXPECT_EQ(P5_Setting->getZOrder(), 5);
    EXPECT_EQ(k->boardButton()->getPosition(), Point(60, 60));
    EXPECT_EQ(k->boardButton()->getZOrder(), 10);
    EXPECT_EQ(k->buttonMenu()->getZOrder(), 1);

    EXPECT_FALSE(k->isTouchEnabled());
    runFor(0.95);
    EXPECT_FALSE(k->isTouchEnabled());
    runFor(0.1);
    EXPECT_TRUE(k->isTouchEnabled());
    // Only about 1.05 s have passed here. Touch is already on, but the back key must still do
    // nothing.
    back();
    EXPECT_EQ(screen(), "Phase5") << "no back key for 3.0 s";
    // The total is now about 3.05 s, past the back key's lock.
    runFor(2.0);
    EXPECT_TRUE(k->isKeypadEnabled());
    EXPECT_EQ(plays("Tool entry.mp3"), 6u) << "six clicks on appliance 1";
}

TEST_F(KitchenTest, LevelEightUsesItsOwnRowAndKeepsTheLevel) {
    // Both rows are marked, so clearing the wrong one, or both, would show.
    Treatment_Donetool[5][1] = Treatment_Donetool[8][1] = 1;
    Phase5* k = openKitchen(8);
    EXPECT_EQ(k->row(), 8);
    EXPECT_EQ(Which_Level, 8);
    EXPECT_EQ(Treatment_Donetool[8][1], 0);
    EXPECT_EQ(Treatment_Donetool[5][1], 1);
    finish(2);
    EXPECT_EQ(Treatment_Donetool[8][2], 1);
    // The kitchen stores its row once at init. Food 3 must still be written to row 8 although the
    // global now says 5.
    Which_Level = 5;  // the row stays what init chose
    finish(3);
    EXPECT_EQ(Treatment_Donetool[8][3], 1);
    EXPECT_EQ(Treatment_Donetool[5][3], 0);
}

// Goes through all 25 pairs of button and appliance. A wrong pair ends with the button back in its
// slot and no guard set. A matching pair raises the guards at once and opens the pop-up when the
// jump is over.
TEST_F(KitchenTest, OnlyItsOwnApplianceTakesAButton) {
    Phase5* k = openKitchen();
    // The pairs that match are closed with the back key, which is locked for the first 3.0 s.
    runFor(3.0);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(testing::Message() << "button " << i << " over appliance " << j);
            // The sound count keeps growing through the loop, so it is compared with its value
            // just before the drag.
            const std::size_t back0 = plays("Tool entry.mp3");
            dragButton(i, j);
            if (i != j) {
                EXPECT_FALSE(P5_Back_Touch_Manage);
                EXPECT_EQ(plays("Tool entry.mp3"), back0 + 1);
                EXPECT_EQ(k->panelButton(i)->getPosition(), Phase5::slotPoint(i)) << "home at once";
                continue;
            }
            EXPECT_TRUE(P5_Back_Touch_Manage);
            EXPECT_EQ(isPopupOpen, 1) << "set as the button reaches its appliance";
            EXPECT_EQ(popup(), nullptr) << "not before the jump ends";
            runFor(0.55);
            ASSERT_NE(popup(), nullptr);
            // Buttons count from 0 and foods from 1, so button 2 opens the pop-up of food 3.
            EXPECT_EQ(popup()->values().food, i + 1);
            EXPECT_EQ(popup()->getZOrder(), 50);
            EXPECT_EQ(k->panelButton(i)->getPosition(), Phase5::slotPoint(i));
            // Closing the pop-up here also clears both guards, which the next pair needs in order
            // to be taken at all.
            back();
            EXPECT_EQ(popup(), nullptr);
            EXPECT_FALSE(P5_Back_Touch_Manage);
            EXPECT_EQ(isPopupOpen, 0);
        }
}

TEST_F(KitchenTest, AShakenButtonTakenGoesBackToItsSlot) {
    Phase5* k = openKitchen();
    runFor(1.5);
    // Tapping an appliance shakes the button that belongs to it.
    tap(Phase5::appliancePoint(2));
    EXPECT_EQ(plays("Sparkle 1.mp3"), 1u);
    runFor(0.05);
    // The button is grabbed 0.05 s into the shake, when it may be off its slot. Its home has to be
    // the fixed slot point and not wherever it was when taken.
    touchDown(Phase5::slotPoint(2));
    touchMove({300, 600});
    touchUp({300, 600});
    EXPECT_EQ(k->panelButton(2)->getPosition(), Phase5::slotPoint(2));
    // Gives any rest of the shake time to run out, which must not shift the button once it is
    // home.
    runFor(0.5);
    EXPECT_EQ(k->panelButton(2)->getPosition(), Phase5::slotPoint(2));
}

// Covers 72 cases: two rows, three foods, three plates, two napkins and two straws. The same food
// is finished again and again, so the check has to dress it anew each time and not just on the
// first.
TEST_F(KitchenTest, TheCompletionCheckDressesTheCounterFoodFromTheChoices) {
    for (int level : {5, 8}) {
        Phase5* k = openKitchen(level);
        // The three choices have different numbers, so a food that read another food's choice
        // would get a wrong file name: 2 for the juice, 3 for the burger, 1 for the milk shake.
        P5_Which_Juice_Select = 2;
        Which_burger1 = 3;
        P5_Which_Icecream_Select = 1;
        struct Plate {
            int n;
            bool shown;
            const char* image;
        };
        // The plate's number and its visibility are independent: a hidden plate 3 still gets its
        // own picture, and number 0 gives the bare one.
        const Plate plates[] = {{3, true, "P5_Decoration_plate_3.png"},
                                {3, false, "P5_Decoration_plate_3.png"},
                                {0, false, "P5_Juice_Ready_0.png"}};
        // Foods 2 and 5 are not run in this loop, so their entries stay empty.
        const char* foods[6] = {"", "P5_Juice_Ready_2_2.png", "", "P5_P3_Ready_Burger_3.png", "P5_5_Milk_Shake_1.png",
                                ""};
        for (int f : {1, 3, 4})
            for (const Plate& plate : plates)
                for (int napkin : {2, -1})
                    for (int straw : {4, -1}) {
                        SCOPED_TRACE(testing::Message() << "row " << level << " food " << f << " plate " << plate.n
                                                        << (plate.shown ? " shown" : " hidden") << " napkin "
                                                        << napkin << " straw " << straw);
                        finish(f, plate.n, plate.shown, napkin, straw);
                        // The check consumes the completion flag, so the food is not handled again
                        // in the next frame, and records the result in the second flag and in the
                        // level's row.
                        EXPECT_FALSE(P5_Item_Complete_Or_Not[f]);
                        EXPECT_TRUE(P5_Check_Complete_Or_Not[f]);
                        EXPECT_EQ(Treatment_Donetool[level][f], 1);
                        EXPECT_EQ(k->foodPlate(f)->isVisible(), plate.shown);
                        EXPECT_EQ(imageOf(k->foodPlate(f)), plate.image);
                        // The shown case comes before the hidden one in the loop, so a napkin left
                        // over from the previous pass would be caught here.
                        EXPECT_EQ(k->foodNapkin(f)->isVisible(), napkin > 0);
                        if (napkin > 0) {
                            EXPECT_EQ(imageOf(k->foodNapkin(f)), "P5_Decoration_Nepkin_2.png");
                        }
                        EXPECT_EQ(k->foodStraw(f)->isVisible(), straw > 0);
                        if (straw > 0) {
                            EXPECT_EQ(imageOf(k->foodStraw(f)), "P5_Decoration_Strw_4.png");
                        }
                        EXPECT_EQ(imageOf(k->foodImage(f)), foods[f]);
                    }
        EXPECT_TRUE(logContains("Which_burger1 3"));
        runFor(0.1);
    }
}

TEST_F(KitchenTest, AFinishedFoodTakesItsAppliancesPlaceAfterOneSecondAndRestsTwoMore) {
    Phase5* k = openKitchen();
    runFor(1.5);
    finish(1, 5, true);
    engine::Menu* juice = k->finishedFood(1);
    EXPECT_FALSE(juice->isVisible()) << "not drawn before the appliance has gone";
    EXPECT_EQ(juice->getPosition(), Point(-142, -28));
    EXPECT_EQ(juice->getScale(), 0.6f);
    EXPECT_TRUE(k->tick(0)->isVisible());
    // Counted from the finish, the looks fall at 0.95 s, just before the exchange, and at 1.05 s,
    // just after it.
    runFor(0.95);
    EXPECT_TRUE(k->appliance(0)->isVisible());
    EXPECT_FALSE(juice->isVisible());
    runFor(0.1);
    EXPECT_FALSE(k->appliance(0)->isVisible());
    EXPECT_TRUE(juice->isVisible());
    runFor(0.6);
    EXPECT_EQ(k->tick(0)->getScale(), 1.0f);
    EXPECT_EQ(plays("P8_Right Tick mark.mp3"), 1u);
    EXPECT_EQ(praises(), 0u) << "no praise for a finished food";
    // Busy: not taken for 2.0 s after it shows.
    tap(k->hitArea(0)->getPosition());
    EXPECT_EQ(k->draggedFood(), Phase5::NoneHeld);
    // About 3.15 s have now passed since the finish: one second until the food showed and two of
    // rest, with a little to spare. The same touch that was ignored before now picks it up.
    runFor(1.5);
    touchDown(k->hitArea(0)->getPosition());
    EXPECT_EQ(k->draggedFood(), 1);
    touchMove({200, 200});
    touchUp({200, 200});
    EXPECT_EQ(k->draggedFood(), Phase5::NoneHeld);
    // Leaves time for the flight home after a release away from any zone.
    runFor(0.5);
    EXPECT_EQ(juice->getPosition(), Point(-142, -28)) << "flies home: no visit takes it before the stage";
}

TEST_F(KitchenTest, TheFifthFoodInAnyOrderEndsTheCooking) {
    // Neither order is the natural one, so the end must come from all five being done and not from
    // food 5 being last.
    for (const std::array<int, 5>& order : {std::array<int, 5>{5, 4, 3, 2, 1}, std::array<int, 5>{2, 5, 1, 4, 3}}) {
        Phase5* k = openKitchen();
        runFor(1.5);
        for (int n = 0; n < 4; ++n) {
            finish(order[n]);
            // 0.2 s is shorter than the one second an exchange takes, so several foods are still
            // changing places when the next one is finished.
            runFor(0.2);
        }
        EXPECT_FALSE(k->cookingDone());
        finish(order[4]);
        EXPECT_TRUE(k->cookingDone());
        EXPECT_EQ(plays("NOW SERVE IT TO THE HUNGRY LOT.mp3"), 1u);
        // The button menu goes off in the same frame as the last food, before the panel has slid
        // away, so no pop-up can be started in between.
        EXPECT_FALSE(k->buttonMenu()->isEnabled()) << "no pop-up over the stage";
        for (int f = 1; f <= 5; ++f) EXPECT_EQ(Treatment_Donetool[5][f], 1);
        runFor(2.2);
        // By now the panel has left on the right and the board button on the left, clearing the
        // counter for the serving.
        EXPECT_GT(k->panelSprite()->getPositionX(), 768.0f);
        EXPECT_LT(k->boardButton()->getPositionX(), 0.0f);
        EXPECT_EQ(k->popup_increment(), 1);
        EXPECT_EQ(k->barPanel()->getPosition(), Point(384, 980));
        // Forgets the recorded sounds, so the second order can again expect the voice line exactly
        // once.
        audio().clearCalls();
    }
}

TEST_F(KitchenTest, TheBoardAndThePopupsHoldTheKitchenAndTheBackKeyClosesThem) {
    Phase5* k = openKitchen();
    runFor(3.0);
    tap({60, 60});
    EXPECT_TRUE(P5_Back_Touch_Manage);
    ASSERT_NE(dynamic_cast<Treatment_Bord*>(k->getChildByTag(PopupTag)), nullptr);
    EXPECT_EQ(P5_TB.get(), k->getChildByTag(PopupTag));
    tap(Phase5::appliancePoint(0));
    EXPECT_EQ(plays("Sparkle 1.mp3"), 0u) << "nothing answers under the board";
    dragButton(0, 0);
    // The board holds the kitchen with P5_Back_Touch_Manage alone. isPopupOpen would be 1 if the
    // drag under the board had been taken.
    EXPECT_EQ(isPopupOpen, 0);
    back();
    EXPECT_EQ(k->getChildByTag(PopupTag), nullptr);
    EXPECT_FALSE(P5_Back_Touch_Manage || isTreatment);
    EXPECT_EQ(screen(), "Phase5");

    // A served food leaves nothing behind: the next back key leaves the level.
    dragButton(0, 0);
    runFor(0.6);
    // Skips the juice pop-up's own work and goes straight to its serving screen.
    popup()->handOver();
    runFor(0.7);
    Phase5_Common_Decoration_Screen* screenNode = P5_Juice.get();
    ASSERT_NE(screenNode, nullptr);
    // A plate is chosen first, then the next tap serves. Serving closes the screen together with
    // its pop-up and frees the guards.
    tap(screenNode->item(Phase5_Common_Decoration_Screen::Plates, 1)->getPosition());
    tap({587, 450});
    runFor(0.4);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    back();
    runFor(0.1);
    // Leaving takes a while, so the kitchen is asked whether it is on its way out instead of
    // looking for the next scene.
    EXPECT_TRUE(SceneLeave::isLeaving(k));
}

TEST_F(KitchenTest, LeavingDuringTheJumpOpensNothingAndLeavesNoGuard) {
    Phase5* k = openKitchen();
    runFor(3.0);
    dragButton(3, 3);
    // The guards are already up, but the jump needs about half a second before its pop-up opens,
    // so the back key lands in the gap between the two.
    runFor(0.2);
    const std::size_t entries = plays("PopUp Window Entry.mp3");
    back();
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    // Runs past the moment the jump would have ended. The pending pop-up must have been dropped
    // with it, and its entry sound must not play.
    runFor(0.5);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(plays("PopUp Window Entry.mp3"), entries);
    (void)k;
    // The guards are looked at again in the next scene, because they are globals and a late step
    // of the old kitchen could have raised them once more.
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    EXPECT_EQ(SettingPanel::blockingGuard(), nullptr) << "the next fan answers";
}

TEST_F(KitchenTest, LeavingByAnotherPathWithAPopupOpenClearsTheGuards) {
    openKitchen();
    runFor(3.0);
    dragButton(1, 1);
    runFor(0.6);
    ASSERT_NE(popup(), nullptr);
    // The fan waits while a pop-up is open; here the ending story takes the kitchen away.
    EXPECT_STREQ(SettingPanel::blockingGuard(), "isPopupOpen");
    // The ending story changes the scene without going through the kitchen's back key, so the
    // guards must be cleared by the kitchen's leaving itself and not by the closing of the pop-up.
    Common_Ending_Story* ending = Common_Ending_Story::create();
    kitchen()->addChild(ending, 100);
    ending->View_Redirect();
    runFor(0.1);
    tap(Phase5::slotPoint(2));
    // Slot 2 holds the button of food 3, so finding 3 here would mean that the tap had been taken.
    EXPECT_NE(Which_Number_Item_isProcessing, 3) << "a leaving kitchen takes no button";
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_EQ(isPopupOpen, 0);
    EXPECT_FALSE(P5_Back_Touch_Manage);
}

TEST_F(KitchenTest, EachVisitTakesOnlyItsFoodAndTheFifthEndsTheLevel) {
    Phase5* k = openKitchen();
    runFor(1.5);
    finishAll();
    runFor(2.0);
    ASSERT_EQ(k->popup_increment(), 1);
    for (int visit = 1; visit <= 5; ++visit) {
        SCOPED_TRACE(testing::Message() << "visit " << visit);
        // Lets the customer walk in and the wish appear before anything is offered.
        runFor(1.2);
        EXPECT_TRUE(k->wish(visit)->isVisible());
        const int want = kVisitCode[visit];
        // The four other foods are brought to the wanted food's zone, with their own finger
        // offsets, so the place is right and just the food is wrong. Foods served in earlier
        // visits are parked far off the screen, so dragging those must change nothing either.
        for (int code = 1; code <= 5; ++code) {
            if (code == want) continue;
            dragFood(code, kZones[want].zone, kZones[code].finger);
            EXPECT_EQ(k->barValue(), 20 * (visit - 1)) << "code " << code;
            // The refused food needs this time to fly home, or the next drag would begin while it
            // is still moving.
            runFor(0.5);
        }
        const std::size_t praised = praises();
        dragFood(want, kZones[want].zone, kZones[want].finger);
        // A served food is worth 20 of 100, so five visits fill the bar exactly.
        EXPECT_EQ(k->barValue(), 20 * visit);
        EXPECT_EQ(k->barFill()->getPercentage(), static_cast<float>(20 * visit));
        EXPECT_EQ(praises(), praised + 1);
        // Touch is off during the change of customers, so nothing can be served twice or between
        // two visits. It is back about two seconds later.
        EXPECT_FALSE(k->isTouchEnabled());
        EXPECT_EQ(k->hitArea(Phase5::foodOfCode(want) - 1)->getPosition(), Point(10000, 10000));
        runFor(2.05);
        EXPECT_TRUE(k->isTouchEnabled());
        // The counter moves on after visits 1 to 4 and stays at 5 after the last.
        EXPECT_EQ(k->popup_increment(), visit < 5 ? visit + 1 : 5);
    }
    // Bar out, the level burst and the ending story; no sixth visit.
    EXPECT_NE(P5_Ending_Stroy.get(), nullptr);
    EXPECT_EQ(P5_Ending_Stroy->getZOrder(), 100);
    EXPECT_EQ(plays("particle 2.mp3"), 1u) << "the level burst 2.0 s after the fifth";
    EXPECT_LT(k->barPanel()->getPositionX(), 0.0f);
    // Waits longer than a change of customers takes, to show that no further visit is started.
    runFor(3.0);
    EXPECT_EQ(k->popup_increment(), 5);
}

TEST_F(KitchenTest, CustomerBQueuesItsArrivalAnimations) {
    Phase5* k = openKitchen();
    runFor(1.5);
    finishAll();
    runFor(3.2);
    // Visit 1 wants code 5. Serving it sends customer A away and brings in B for visit 2.
    dragFood(5, kZones[5].zone, kZones[5].finger);
    runFor(2.05);
    engine::SkeletonAnimation* b = k->customer(1);
    // The queue is read right after B sets out, while its first animation is still the current
    // entry. Later the finished entries would have moved on. The first plays once and the last one
    // loops, so B settles into its idle.
    const auto* entry = b->getCurrent(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getAnimationName(), "Idle_Eb");
    EXPECT_FALSE(entry->getLoop());
    ASSERT_NE(entry->getNext(), nullptr);
    EXPECT_EQ(entry->getNext()->getAnimationName(), "Idle_Left_Cross_Up");
    ASSERT_NE(entry->getNext()->getNext(), nullptr);
    EXPECT_EQ(entry->getNext()->getNext()->getAnimationName(), "Idle");
    EXPECT_TRUE(entry->getNext()->getNext()->getLoop());
    runFor(1.2);
    EXPECT_EQ(b->getPosition(), Point(500, -50));
    EXPECT_EQ(k->customer(0)->getPosition(), Point(1500, 50)) << "A has left";
}

TEST_F(KitchenTest, ChoicesOutOfRangeGiveTheBarePlateAndNoDecoration) {
    Phase5* k = openKitchen();
    runFor(1.5);
    // Plate 12 and napkin 11 lie above the range and straw 0 below it. A napkin number above 0 is
    // therefore not enough to show one: the upper end is checked too.
    finish(2, 12, true, 11, 0);
    EXPECT_EQ(imageOf(k->foodPlate(2)), "P5_Juice_Ready_0.png");
    EXPECT_FALSE(k->foodNapkin(2)->isVisible());
    EXPECT_FALSE(k->foodStraw(2)->isVisible());
    Which_Number_Item_isProcessing = 9;
    // The flag staying set is the proof: the check clears it for a food it handles, as it does for
    // foods 1, 3 and 4.
    P5_Item_Complete_Or_Not[9] = true;
    step();
    EXPECT_TRUE(P5_Item_Complete_Or_Not[9]) << "no food 9 is looked at";
}

TEST_F(KitchenTest, ACustomerServedBeforeItArrivedStillLeaves) {
    Phase5* k = openKitchen();
    runFor(1.5);
    finishAll();
    runFor(2.0 + 0.55);  // visit 1 has begun; A is still walking in
    // A is not at the counter yet, but the food is still accepted, because the drop goes by the
    // fixed zone and not by where the customer stands.
    dragFood(5, kZones[5].zone, kZones[5].finger);
    EXPECT_EQ(k->barValue(), 20);
    runFor(2.0);
    // The walk out has to win over the walk in that was still running. A ends at the same point as
    // after an ordinary visit.
    EXPECT_EQ(k->customer(0)->getPosition(), Point(1500, 50)) << "not left standing at the counter";
    EXPECT_EQ(k->bubble()->getScale(), 0.0f);
}

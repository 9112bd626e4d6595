// Level 1's soup pop-up: the recipe, right, wrong and repeated fruits, the
// stir's timeline, the hand-over to the scene and the early close.

#include <engine/audio/recording_audio.h>
#include <engine/base/random.h>

#include <set>

#include "horse_fixture.h"
#include "kit/HintAnimation.h"

class SoupTest : public HorseTest {
protected:
    Phase1_Tool_5* openSoup() {
        level1Tools();
        tap(middleOf(scene()->toolIcon(4)));
        runFor(1.0);
        // Null when the tap did not open the pop-up, so callers assert on it before going on.
        return popup<Phase1_Tool_5>();
    }
    // A fruit dragged onto the bowl; the pop-up's touch comes back after its move.
    void toBowl(Phase1_Tool_5* soup, int fruit) {
        drag(middleOf(soup->fruit(fruit)), {500, 285}, 0.2);
        runFor(2.0);
    }
    void cook(Phase1_Tool_5* soup) {
        for (int f : soup->recipe) toBowl(soup, f);
        // The spoon is parked until all three fruits are in. This wait lets it come to its place,
        // where stir() picks it up.
        runFor(3.0);
    }
    // The spoon into the bowl: the stir starts; its time.
    double stir(Phase1_Tool_5* soup) {
        touchDown(middleOf(soup->spoon()));
        touchMove({540, 380});
        touchMove({560, 350});
        const double started = now();
        touchUp({560, 350});
        return started;
    }
};

TEST_F(SoupTest, RecipesTakeOneFruitFromEachRow) {
    std::set<std::array<int, 3>> seen;
    for (uint64_t seed : {1u, 2u, 3u, 7u, 42u}) {
        // The recipe is drawn inside create(), so the seed has to be set before it.
        engine::seedRandom(seed);
        Phase1_Tool_5* soup = Phase1_Tool_5::create();
        ASSERT_NE(soup, nullptr);
        const auto r = soup->recipe;
        EXPECT_TRUE(r[0] >= 1 && r[0] <= 3 && r[1] >= 4 && r[1] <= 6 && r[2] >= 7 && r[2] <= 9) << seed;
        for (int i = 1; i <= 9; ++i) {
            const bool inRecipe = i == r[0] || i == r[1] || i == r[2];
            // Opacity carries each fruit's state: 255 is wanted by the recipe and 253 is not.
            // Later tests also meet 254 for a fruit in the bowl and 252 once the cooking is ready.
            EXPECT_EQ(soup->fruit(i)->getOpacity(), inRecipe ? 255 : 253)
                << "seed " << seed << " fruit " << i;
        }
        seen.insert(r);
    }
    // Guards against a fixed recipe, which would pass every range check above.
    EXPECT_GT(seen.size(), 1u) << "the seeds draw different recipes";
}

TEST_F(SoupTest, WrongAndRepeatedFruitsAreRefused) {
    Phase1_Tool_5* soup = openSoup();
    ASSERT_NE(soup, nullptr);
    const int right = soup->recipe[0];
    // Picks another fruit from the first row, 2 when the recipe has 1 and otherwise 1. A recipe
    // takes one fruit per row, so this one can never be right.
    const int wrong = right == 1 ? 2 : 1;
    const Point wrongHome = soup->fruit(wrong)->getPosition();
    audio().clearCalls();
    toBowl(soup, wrong);
    EXPECT_EQ(plays("p1_wrong tap.mp3"), 1u);
    EXPECT_EQ(soup->fruit(wrong)->getPosition(), wrongHome);
    EXPECT_EQ(soup->fruit(wrong)->getOpacity(), 253);

    toBowl(soup, right);
    EXPECT_EQ(soup->fruit(right)->getOpacity(), 254);
    // Pictures count from 1 while the recipe counts from 0, so picture 1 belongs to recipe[0]. It
    // dims to 150 once its fruit is in, and picture 2 stays full.
    EXPECT_EQ(soup->recipePicture(1)->getOpacity(), 150);
    EXPECT_EQ(soup->recipePicture(2)->getOpacity(), 255);
    toBowl(soup, right);
    // The log was not cleared in between, so the total is one refusal for the wrong fruit and one
    // for the repeat.
    EXPECT_EQ(plays("p1_wrong tap.mp3"), 2u) << "already in the bowl";
    EXPECT_EQ(soup->inHand, 0);

    // Let go away from the bowl: home at once.
    const Point home = soup->fruit(soup->recipe[1])->getPosition();
    drag(middleOf(soup->fruit(soup->recipe[1])), {100, 150}, 0.2);
    EXPECT_EQ(soup->fruit(soup->recipe[1])->getPosition(), home);
    EXPECT_EQ(soup->fruit(soup->recipe[1])->getOpacity(), 255);
}

TEST_F(SoupTest, StirTimelineHandsTheSoupToTheScene) {
    Phase1_Tool_5* soup = openSoup();
    ASSERT_NE(soup, nullptr);
    Phase1* level = dynamic_cast<Phase1*>(scene());
    EXPECT_GT(soup->spoon()->getPositionX(), 5000) << "parked until the cooking is ready";
    cook(soup);
    // The whole set changes to 252, including the six fruits that were never used.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(soup->fruit(i)->getOpacity(), 252) << i;
    // A fruit on the bowl now is neither counted nor refused.
    audio().clearCalls();
    drag(middleOf(soup->fruit(5)), {500, 285}, 0.2);
    EXPECT_EQ(plays("p1_wrong tap.mp3"), 0u);
    EXPECT_EQ(plays("Tool entry.mp3"), 1u);

    EXPECT_NEAR(onScreen(soup->spoon()).x, 670, 1);
    const double started = stir(soup);
    EXPECT_TRUE(soup->stirring);
    EXPECT_FALSE(soup->isTouchEnabled());
    ASSERT_TRUE(runUntil([&] { return soup->spoon()->getFileName() == "P1_Tool5_Spoon_Fill.png"; }, 3));
    // All the times here count from the start of the stir, not from the step before. The tolerance
    // is 2 * 1.5 / 60, or 0.05 s, and the last argument of runUntil is only a time limit.
    EXPECT_NEAR(now() - started, 2.2, 2 * kSlack);
    ASSERT_TRUE(runUntil([&] { return soup->drop(1)->getNumberOfRunningActions() > 0; }, 3));
    EXPECT_NEAR(now() - started, 3.7, 2 * kSlack);
    ASSERT_TRUE(runUntil([] { return Treatment_Donetool[1][5] == 1; }, 6));
    EXPECT_NEAR(now() - started, 8.1, 2 * kSlack);
    // The drops start at 3.7 s, so the line plays at about 6.7 s, before the credit at 8.1 s. A
    // count of one also shows that the hand-over adds no second praise.
    EXPECT_EQ(praises(), 1u) << "the pop-up's own line, 3.0 s after the drops";
    EXPECT_FALSE(P1_Back_Touch_Manage);
    EXPECT_FALSE(level->toolIcon(4)->isVisible());
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(level->soup(k)->isVisible()) << k;
    EXPECT_EQ(onScreen(level->soup(1)), Point(80, 170));
    EXPECT_EQ(onScreen(level->soup(2)), Point(80, 135));
    EXPECT_TRUE(level->settings()->panelMenu->isEnabled());
    EXPECT_NEAR(level->hint()->hintHand->getPositionX(), 80 + 50, 1)
        << "the hand from the panel to the mouth";
    runFor(0.55);
    EXPECT_EQ(popup<Phase1_Tool_5>(), nullptr);

    // Nothing of it runs on once it is gone.
    audio().clearCalls();
    // Any effect at all fails the check, so a timer or action that outlived the pop-up would show
    // up if it played a sound within these 5 s.
    runFor(5.0);
    EXPECT_EQ(audio().callsOf("playEffect").size(), 0u);
}

TEST_F(SoupTest, ClosedEarlyItLeavesTheFoodForAnotherTry) {
    Phase1_Tool_5* soup = openSoup();
    ASSERT_NE(soup, nullptr);
    toBowl(soup, soup->recipe[0]);
    // A weak pointer does not keep the pop-up alive, so it turns empty when the close button
    // destroys it. The plain pointer must not be used after that tap.
    engine::WeakPtr<Phase1_Tool_5> watch(soup);
    audio().clearCalls();
    tap(middleOf(soup->closeButton()));
    EXPECT_FALSE(watch);
    EXPECT_EQ(plays("PopUp Window Exit.mp3"), 1u);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    // One fruit was already in the bowl, but leaving early earns no credit and keeps the food icon
    // on the panel.
    EXPECT_EQ(Treatment_Donetool[1][5], 0);
    EXPECT_TRUE(scene()->toolIcon(4)->isVisible());
    runFor(1.0);
    tap(middleOf(scene()->toolIcon(4)));
    EXPECT_NE(popup<Phase1_Tool_5>(), nullptr) << "the food opens it again";
}

TEST_F(SoupTest, OnTheWrongParentItHandsNothingOver) {
    level7();
    Phase1_Tool_5* soup = Phase1_Tool_5::create();
    scene()->addChild(soup, 100, PopupTag);
    // Called directly to reach the hand-over without cooking. Under level 7 it must log the
    // mismatch and still take the pop-up down, here within 0.6 s.
    soup->Remove_Class();
    EXPECT_TRUE(logContains("Phase1_Tool_5: the parent is not level 1"));
    runFor(0.6);
    EXPECT_EQ(popup<Phase1_Tool_5>(), nullptr);
}

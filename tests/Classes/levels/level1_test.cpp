// Level 1: the horn act, the shower, the comb with the germ pop-up, the
// food served and served again, the completion, and the regressions of the
// drag protocol (phantom eating, early tools, the shower loop at the end,
// two layers at once).

#include <engine/audio/recording_audio.h>

#include "horse_fixture.h"
#include "kit/HintAnimation.h"

namespace {
const Point kMudCorners[4] = {{150, 287}, {400, 429}, {300, 463}, {450, 724}};
}

class Level1Test : public HorseTest {
protected:
    Phase1* p1() const { return dynamic_cast<Phase1*>(scene_); }

    // Squashes the germ pop-up's five crawling germs, each as soon as it
    // shows; the time of the first squash.
    double squashGerms() {
        auto* lice = popup<Lice_View>();
        EXPECT_NE(lice, nullptr);
        if (!lice) return now();
        double first = -1;
        for (int k = 1; k <= 5; ++k)
            for (int tries = 0; tries < 600 && !lice->germSquashed[k - 1]; ++tries) {
                engine::Sprite* g = lice->germ[k - 1].get();
                if (g->getScaleX() > 0 && g->getOpacity() == 255)
                    tap(middleOf(g));
                else
                    step();
                if (first < 0 && lice->squashCount > 0) first = now();
            }
        return first;
    }
    void comb() {
        dropIcon(3, {415, 760});
        runFor(1.2);
    }
    // Opens the soup pop-up and lets it hand the soup over at once.
    void cookSoup() {
        tap(middleOf(p1()->toolIcon(4)));
        runFor(1.0);
        auto* soup = popup<Phase1_Tool_5>();
        ASSERT_NE(soup, nullptr);
        soup->Remove_Class();
        runFor(1.0);
    }
    void serve(bool wait = true) {
        drag(middleOf(p1()->soup(1)), {645, 645}, 0.4);
        if (wait) runFor(2.1);
    }
};

TEST_F(Level1Test, HornWakesTheHorseOnItsTimeline) {
    Phase1* level = level1();
    runFor(0.5);
    // Nothing to take where the icons will be.
    tap({80, 800});
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_GT(level->toolIcon(0)->getPositionX(), 5000) << "parked";
    runFor(1.5);

    // Dropped short: straight back home.
    const Point home = level->horn()->getPosition();
    audio().clearCalls();
    drag(middleOf(level->horn()), {300, 300}, 0.3);
    EXPECT_EQ(level->horn()->getPosition(), home);
    EXPECT_FALSE(level->hornInHand());
    EXPECT_EQ(plays("Tool entry.mp3"), 1u);

    landHorn();
    EXPECT_FALSE(level->isTouchEnabled());
    ASSERT_EQ(audio().callsOf("playEffect", "Horn_phase1.mp3").size(), 1u);
    const double landed = audio().callsOf("playEffect", "Horn_phase1.mp3")[0].t - 1.0 / 60;
    EXPECT_TRUE(runUntil(
        [&] {
            return level->horse()->getCurrent(1) &&
                   level->horse()->getCurrent(1)->getAnimationName() == "Sleeping_2";
        },
        2));
    EXPECT_NEAR(now() - landed, 1.5, kSlack);
    EXPECT_TRUE(runUntil([&] { return plays("Panel Entry.mp3") == 1; }, 2));
    EXPECT_NEAR(now() - landed, 3.0, kSlack);
    EXPECT_TRUE(runUntil([&] { return level->isTouchEnabled(); }, 1));
    EXPECT_NEAR(now() - landed, 3.2, kSlack);

    // Touch is back but the tools are not live until the horn has faded to 255.
    runFor(0.3);
    EXPECT_FALSE(level->toolsPhase());
    tap(middleOf(level->toolIcon(0)));
    EXPECT_EQ(level->selectedTool(), -1) << "no early tools";
    EXPECT_TRUE(runUntil([&] { return level->toolsPhase(); }, 2));
    EXPECT_NEAR(now() - landed, 4.5, 2 * kSlack);
    runFor(1.5);
    EXPECT_EQ(onScreen(level->boardButton()), Point(715, 60));
    EXPECT_EQ(plays("Horn_phase1.mp3"), 2u);
    EXPECT_EQ(plays("Horse_Happy.mp3"), 1u);
}

TEST_F(Level1Test, AHornTakenWhileItSlidesInGoesHomeToItsPlace) {
    Phase1* level = level1();
    runFor(1.3);
    ASSERT_GT(level->horn()->getNumberOfRunningActions(), 0u);
    touchDown(middleOf(level->horn()));
    ASSERT_TRUE(level->hornInHand());
    touchMove({300, 300});
    runFor(0.5);
    EXPECT_EQ(level->horn()->getPosition(), Point(310, 330)) << "in the finger, not pulled by the slide";
    touchUp({300, 300});
    EXPECT_EQ(onScreen(level->horn()), Point(125, 492));
}

TEST_F(Level1Test, BoardSetsOnlyTheLevelOneGuard) {
    Phase1* level = level1Tools();
    runFor(1.0);
    tap({715, 60});
    ASSERT_NE(popup<Treatment_Bord>(), nullptr);
    EXPECT_EQ(P1_TB.get(), popup<Treatment_Bord>());
    EXPECT_TRUE(P1_Back_Touch_Manage);
    EXPECT_FALSE(P5_Back_Touch_Manage);
    runFor(2.6);
    // Under the board the tools are dead.
    dropNecklace();
    EXPECT_FALSE(layers().necklaceOpen);
    EXPECT_EQ(level->selectedTool(), -1);
    // Closed by a tap, it shrinks for a while: the button opens no second board meanwhile.
    P1_Back_Touch_Manage = false;
    level->Set_touch();
    tap({300, 300});
    ASSERT_NE(popup<Treatment_Bord>(), nullptr);
    EXPECT_TRUE(isTreatment);
    runFor(0.3);
    tap({715, 60});
    EXPECT_EQ(findAllByClass<Treatment_Bord>(level).size(), 1u);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    // The back key takes the board and every guard with it.
    P5_Back_Touch_Manage = isLiceOpen = true;
    back();
    EXPECT_EQ(popup<Treatment_Bord>(), nullptr);
    EXPECT_FALSE(P1_Back_Touch_Manage || P5_Back_Touch_Manage || isTreatment || isLiceOpen);
}

namespace {
struct ShowerCase {
    const char* name;
    std::vector<int> first;  // patches under the shower, 1 s each (a negative k: 0.4 s)
    std::vector<int> second;
    std::array<int, 4> opacities;
    int task;
    std::size_t praises;
    int bursts;  // patches 2 and 3 lie under one spot and go in one frame: one burst for both
};
void PrintTo(const ShowerCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class ShowerTest : public Level1Test, public ::testing::WithParamInterface<ShowerCase> {
protected:
    void pass(const std::vector<int>& patches) {
        if (patches.empty()) return;
        touchDown(middleOf(scene()->toolIcon(1)));
        for (int k : patches) {
            touchMove(kMudCorners[std::abs(k) - 1] + Point(25, 25) - Point(80, 80));
            runFor(k < 0 ? 0.4 : 1.0);
        }
        touchUp({300, 300});
        runFor(0.6);
    }
};

TEST_P(ShowerTest, WashesThePatchesUnderIt) {
    const ShowerCase& c = GetParam();
    Phase1* level = level1Tools();
    audio().clearCalls();
    pass(c.first);
    pass(c.second);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(level->mud(k)->getOpacity(), c.opacities[k - 1]) << "mud " << k;
    EXPECT_EQ(Treatment_Donetool[1][2], c.task);
    EXPECT_EQ(praises(), c.praises);
    EXPECT_EQ(burstsOf(level->particles(), "ToolCompleteParticle1.plist"), c.bursts);
    // A washed patch's arrow is parked; every other one waits at opacity 0.
    const int arrowOf[4] = {1, 4, 2, 3};
    for (int k = 1; k <= 4; ++k) {
        engine::Sprite* arrow = level->mudArrow(arrowOf[k - 1]);
        if (c.opacities[k - 1] == 0)
            EXPECT_GT(arrow->getPositionX(), 5000) << k;
        else
            EXPECT_EQ(arrow->getOpacity(), 0) << k;
    }
    // Every play of the shower loop is stopped when the shower goes home.
    const auto loops = audio().callsOf("playEffect", "shower_phase1.mp3");
    for (const auto& play : loops) {
        EXPECT_TRUE(play.loop);
        bool stopped = false;
        for (const auto& stop : audio().callsOf("stopEffect")) stopped = stopped || stop.id == play.id;
        EXPECT_TRUE(stopped);
    }
    EXPECT_FALSE(level->shower()->isVisible());
    EXPECT_TRUE(level->toolIcon(1)->isVisible());
    EXPECT_FALSE(level->isScheduled("Opacity_Down"));
}

INSTANTIATE_TEST_SUITE_P(
    Patches, ShowerTest,
    // 0.4 s under the shower is 25 frames of -5 (the move's own frame included).
    ::testing::Values(ShowerCase{"AllFour", {1, 2, 3, 4}, {}, {0, 0, 0, 0}, 1, 1, 3},
                      ShowerCase{"AnyOrder", {4, 2}, {3, 1}, {0, 0, 0, 0}, 1, 1, 3},
                      ShowerCase{"PartialFadeKept", {-1}, {}, {130, 255, 255, 255}, 0, 0, 0},
                      ShowerCase{"PartialFadeContinues", {-1}, {1, 2, 3, 4}, {0, 0, 0, 0}, 1, 1, 3},
                      ShowerCase{"CreditedOnce", {1, 2, 3, 4}, {1, 2, 3, 4}, {0, 0, 0, 0}, 1, 1, 3},
                      ShowerCase{"ThreeOfFour", {1, 2, 3}, {}, {0, 0, 0, 255}, 0, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level1Test, ShowerCreditsInTheFrameTheLastPatchGoesWhileHeld) {
    Phase1* level = level1Tools();
    shower({1, 2, 3}, 1.0, false);
    touchMove(kMudCorners[3] + Point(25, 25) - Point(80, 80));
    EXPECT_TRUE(runUntil([&] { return level->mud(4)->getOpacity() == 0; }, 2));
    EXPECT_EQ(Treatment_Donetool[1][2], 1) << "credited by the fade itself, the finger still";
    EXPECT_EQ(level->shower()->getOpacity(), 254);
    EXPECT_TRUE(audio().isEffectPlaying(level->showerSoundId())) << "the loop runs on while held";
    touchUp({300, 300});
    EXPECT_FALSE(audio().isEffectPlaying(level->showerSoundId()));
    EXPECT_TRUE(level->settings()->panelMenu->isVisible()) << "the fan comes back after the shower";
}

TEST_F(Level1Test, CombOpensTheGermPopupWhichCreditsTaskFourOnce) {
    Phase1* level = level1Tools();
    comb();
    auto* lice = popup<Lice_View>();
    ASSERT_NE(lice, nullptr);
    EXPECT_EQ(lice->getZOrder(), 100);
    EXPECT_TRUE(isLiceOpen && P1_Back_Touch_Manage);
    EXPECT_NEAR(lice->getScale(), 1.0f, 1e-3);
    const int before = sparkles(level);
    const double first = squashGerms();
    // The completion 2.0 s after the first squash: credited, praised, the
    // guard cleared; the pop-up still closing.
    ASSERT_TRUE(runUntil([] { return Treatment_Donetool[1][4] == 1; }, 2));
    EXPECT_NEAR(now() - first, 2.0, 2 * kSlack);
    EXPECT_EQ(praises(), 1u);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(level->germ(k)->isVisible()) << k;
    EXPECT_NE(popup<Lice_View>(), nullptr);
    // The sparkle 1.0 s after the completion, on the scene: the pop-up has gone by then.
    const double completed = now();
    ASSERT_TRUE(runUntil([&] { return sparkles(level) > before; }, 2));
    EXPECT_NEAR(now() - completed, 1.0, 2 * kSlack);
    EXPECT_EQ(popup<Lice_View>(), nullptr);
    EXPECT_FALSE(isLiceOpen);

    // The comb opens it again; a second completion credits nothing.
    runFor(3.0);
    comb();
    ASSERT_NE(popup<Lice_View>(), nullptr);
    squashGerms();
    runFor(3.0);
    EXPECT_EQ(popup<Lice_View>(), nullptr);
    EXPECT_EQ(praises(), 1u);
}

TEST_F(Level1Test, ClosingTheGermPopupCreditsNothing) {
    Phase1* level = level1Tools();
    comb();
    auto* lice = popup<Lice_View>();
    ASSERT_NE(lice, nullptr);
    tap(middleOf(lice->closeButton.get()));
    runFor(0.6);
    EXPECT_EQ(popup<Lice_View>(), nullptr);
    EXPECT_FALSE(isLiceOpen || P1_Back_Touch_Manage);
    EXPECT_EQ(Treatment_Donetool[1][4], 0);
    EXPECT_TRUE(level->germ(1)->isVisible());
}

TEST_F(Level1Test, SoupIsServedAgainAndAgain) {
    Phase1* level = level1Tools();
    cookSoup();
    EXPECT_EQ(Treatment_Donetool[1][5], 1);
    EXPECT_FALSE(level->toolIcon(4)->isVisible());
    EXPECT_TRUE(level->soup(1)->isVisible());
    EXPECT_EQ(onScreen(level->soup(2)), Point(80, 135));
    EXPECT_EQ(praises(), 0u) << "the hand-over itself praises nothing";

    audio().clearCalls();
    serve(false);
    EXPECT_EQ(level->horse()->getCurrent(1)->getAnimationName(), "Eating_2_a2_D");
    runFor(2.1);
    EXPECT_EQ(plays("sip_phase1.mp3"), 1u);
    EXPECT_EQ(praises(), 1u);
    EXPECT_FALSE(level->soup(1)->isVisible());
    EXPECT_TRUE(level->toolIcon(4)->isVisible());

    // Cooked and served again: praise and a spin each time.
    runFor(2.0);
    cookSoup();
    serve();
    EXPECT_EQ(praises(), 2u);
    EXPECT_EQ(plays("sip_phase1.mp3"), 2u);

    // A soup let go away from the mouth goes back to the panel.
    runFor(1.0);
    cookSoup();
    drag(middleOf(level->soup(1)), {300, 500}, 0.3);
    runFor(0.3);
    EXPECT_EQ(onScreen(level->soup(1)), Point(80, 170));
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_TRUE(level->settings()->panelMenu->isVisible());
}

TEST_F(Level1Test, NoPhantomEatingAfterTheSoupPopupClosesEarly) {
    Phase1* level = level1Tools();
    tap(middleOf(level->toolIcon(4)));
    EXPECT_EQ(level->selectedTool(), -1) << "nothing selected under the pop-up";
    runFor(1.0);
    auto* soup = popup<Phase1_Tool_5>();
    ASSERT_NE(soup, nullptr);
    audio().clearCalls();
    // The close tap reaches the scene first, guarded, then the pop-up.
    tap(middleOf(soup->closeButton()));
    EXPECT_EQ(popup<Phase1_Tool_5>(), nullptr);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    EXPECT_EQ(plays("Tool entry.mp3"), 0u) << "the scene's Ended did nothing";
    runFor(1.0);
    drag(middleOf(level->toolIcon(4)), {645, 645}, 0.4);
    EXPECT_EQ(plays("sip_phase1.mp3"), 0u);
    EXPECT_EQ(Treatment_Donetool[1][5], 0);
    EXPECT_FALSE(level->soup(1)->isVisible());
}

TEST_F(Level1Test, TwoLayersNeverOpenAtOnce) {
    Phase1* level = level1Tools();
    dropHoof();
    runFor(0.6);
    // The hammering: no tool until the layer opens.
    dropNecklace();
    EXPECT_FALSE(layers().necklaceOpen);
    runFor(1.5);
    ASSERT_TRUE(layers().hoofOpen);
    layers().Tool1_Layer_Create();
    EXPECT_FALSE(layers().necklaceOpen);
    EXPECT_FLOAT_EQ(layers().necklaceLayer()->getScale(), 0);
    // The back key closes the horseshoe layer and its hint.
    runFor(1.0);
    back();
    EXPECT_FALSE(layers().hoofOpen);
    EXPECT_GT(level->hint()->hintHand->getPositionX(), 5000);
    runFor(1.0);
    dropNecklace();
    runFor(0.1);
    EXPECT_TRUE(layers().necklaceOpen);
}

TEST_F(Level1Test, CompletionEndsAShowerInHand) {
    Phase1* level = level1Tools();
    for (int task : {1, 3, 4, 5}) Treatment_Donetool[1][task] = 1;
    shower({1, 2, 3}, 1.0, false);
    touchMove(kMudCorners[3] + Point(25, 25) - Point(80, 80));
    ASSERT_TRUE(runUntil([&] { return Treatment_Donetool[1][2] == 1; }, 2));
    // The last task: the level ends under the finger.
    EXPECT_FALSE(audio().isEffectPlaying(level->showerSoundId()));
    EXPECT_EQ(level->selectedTool(), -1);
    EXPECT_FALSE(level->isScheduled("Opacity_Down"));
    EXPECT_FALSE(level->shower()->isVisible());
    EXPECT_TRUE(level->toolIcon(1)->isVisible());
    audio().clearCalls();
    touchUp({300, 300});
    EXPECT_EQ(plays("Tool entry.mp3"), 0u);
    runFor(1.6);
    EXPECT_NE(P1_Ending_Stroy.get(), nullptr);
    EXPECT_EQ(P1_Ending_Stroy->getZOrder(), 100);
    EXPECT_EQ(onScreen(level->horse()), Point(165, 30));
}

TEST_F(Level1Test, FifthTaskInAnyOrderEndsTheLevel) {
    Phase1* level = level1Tools();
    cookSoup();
    comb();
    squashGerms();
    runFor(6.0);
    hooves(2);
    runFor(4.5);
    shower({1, 2, 3, 4});
    runFor(1.0);
    EXPECT_EQ(P1_Ending_Stroy.get(), nullptr);
    necklace(4);
    EXPECT_TRUE(doneRow({1, 1, 1, 1, 1}));
    // The soup's hand-over credits without praise; the last task praises too.
    EXPECT_EQ(praises(), 4u);
    runFor(1.0);
    EXPECT_LT(onScreen(level->panel()).x, 0);
    EXPECT_GT(onScreen(level->boardButton()).x, 768);
    runFor(0.6);
    ASSERT_NE(P1_Ending_Stroy.get(), nullptr);
    runFor(2.5);
    EXPECT_LT(onScreen(level->soup(1)).x, 0) << "the soup waiting at the panel leaves";
    EXPECT_EQ(slotAlpha("4"), 1.0f) << "the last necklace is shown";
}

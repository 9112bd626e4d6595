// The necklace and horseshoe layers, on both horse levels.

#include <engine/audio/recording_audio.h>

#include "horse_fixture.h"
#include "kit/HintAnimation.h"

class LayersTest : public HorseTest {
protected:
    // Level 1 or level 7 with the tools live.
    HorseLevel* levelOf(int n) {
        if (n == 1) return level1Tools();
        return level7();
    }
};

// The parameter is the level number. Both levels run the same bodies, and the few differences are
// spelled out by comparing GetParam() with 1.
class BothLevelsTest : public LayersTest, public ::testing::WithParamInterface<int> {};

TEST_P(BothLevelsTest, FiveBeadsFillTheBarAndPutTheNecklaceOn) {
    HorseLevel* level = levelOf(GetParam());
    dropNecklace();
    runFor(0.1);
    ASSERT_TRUE(layers().necklaceOpen);
    EXPECT_EQ(layers().layerMode, 1);
    EXPECT_FLOAT_EQ(layers().necklaceLayer()->getScale(), 1);
    EXPECT_EQ(layers().necklaceLayer()->getZOrder(), 20);
    EXPECT_FALSE(level->settings()->panelMenu->isEnabled());
    // The menu is disabled on both levels while the layer is open, but stays visible on level 1.
    EXPECT_EQ(level->settings()->panelMenu->isVisible(), GetParam() == 1) << "level 7 also hides the fan";
    runFor(1.0);
    chooseColour(2);
    EXPECT_EQ(layers().necklaceState, HorseToolLayers::Playing);
    for (int i = 1; i <= 5; ++i) {
        placeBead(i);
        // A placed bead is marked by opacity 254, which looks the same as 255 but tells the layer
        // not to pick it up again. Five beads of 20 make 100.
        EXPECT_FLOAT_EQ(layers().progress, 20.0f * i);
        EXPECT_EQ(layers().bead(i)->getOpacity(), 254);
    }
    EXPECT_FLOAT_EQ(layers().necklaceBar()->getPercentage(), 100);
    EXPECT_EQ(Treatment_Donetool[Which_Level][1], 1);
    EXPECT_EQ(praises(), 1u);
    // Just past the delayed close at 1.7 s, which also resets the progress and the bar for the
    // next opening.
    runFor(1.75);
    EXPECT_FALSE(layers().necklaceOpen);
    EXPECT_FLOAT_EQ(layers().progress, 0);
    EXPECT_FLOAT_EQ(layers().necklaceBar()->getPercentage(), 0);
    EXPECT_TRUE(level->settings()->panelMenu->isEnabled());
    // A closed layer is parked far off screen.
    EXPECT_GT(layers().necklaceLayer()->getPositionX(), 5000);
    EXPECT_EQ(slotAlpha("2"), 1.0f);
    // Colour 2 lights its own slot; the other necklace slots must stay transparent.
    for (const char* slot : {"1", "3", "4", "Neck_Up"}) EXPECT_EQ(slotAlpha(slot), 0.0f) << slot;
}

TEST_P(BothLevelsTest, APlacedBeadStaysAndALooseOneGoesBack) {
    levelOf(GetParam());
    dropNecklace();
    runFor(1.0);
    chooseColour(1);
    placeBead(3);
    const Point placed = layers().bead(3)->getPosition();
    drag(middleOf(layers().bead(3)), {300, 300}, 0.2);
    EXPECT_EQ(layers().bead(3)->getPosition(), placed) << "opacity 254: not picked up";
    const Point home = layers().bead(1)->getPosition();
    drag(middleOf(layers().bead(1)), {100, 100}, 0.2);
    EXPECT_EQ(layers().bead(1)->getPosition(), home);
    // -1 means no bead in hand. The progress of 20 comes from bead 3 alone, so neither drag added
    // or took away anything.
    EXPECT_EQ(layers().selectedBead, -1);
    EXPECT_FLOAT_EQ(layers().progress, 20);
}

TEST_P(BothLevelsTest, EightNailsFillTheBarAndShoeTheHorse) {
    HorseLevel* level = levelOf(GetParam());
    dropHoof();
    // The drop first plays the hammering and opens the layer about two seconds later; the pending
    // flag covers the time between.
    EXPECT_TRUE(level->hoofDropPending());
    runFor(2.1);
    ASSERT_TRUE(layers().hoofOpen);
    EXPECT_FALSE(level->hoofDropPending());
    runFor(0.5);
    chooseHoof(1);
    EXPECT_EQ(layers().hammer()->getOpacity(), 255) << "faded into the hand";
    // False keeps the finger down, so that the eighth nail can be reached by a move alone. Each
    // nail is worth 12.5, and seven give 87.5.
    drive({1, 2, 3, 4, 5, 6, 7}, false);
    EXPECT_FLOAT_EQ(layers().progress, 87.5f);
    EXPECT_EQ(Treatment_Donetool[Which_Level][3], 0);
    // The eighth nail finishes in the same move.
    touchMove(layers().targets[8] + Point(7, 7) - Point(110, 110));
    EXPECT_FLOAT_EQ(layers().hoofBar()->getPercentage(), 100);
    // Credited inside the move, before the finger lifts. Opacity 254 and layer mode -1 then show
    // that the hammer is no longer in play.
    EXPECT_EQ(Treatment_Donetool[Which_Level][3], 1);
    EXPECT_EQ(layers().hammer()->getOpacity(), 254);
    EXPECT_EQ(layers().layerMode, -1);
    EXPECT_FALSE(level->cutNail()->isVisible());
    // The release arrives after the work is finished and must not disturb the closing.
    touchUp({400, 300});
    runFor(1.9);
    EXPECT_FALSE(layers().hoofOpen);
    EXPECT_FALSE(layers().hammer()->isVisible());
    EXPECT_EQ(level->hint()->getZOrder(), 15);
    runFor(1.0);
    EXPECT_EQ(burstsOf(level, "ToolCompleteParticle1.plist"), 1) << "the burst at the hoof";
    // Done: the next back key leaves the level.
    runFor(1.0);
    back();
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
}

TEST_P(BothLevelsTest, ClosingBeforeAnyChoicePlaysOnlyTheExitSound) {
    HorseLevel* level = levelOf(GetParam());
    runFor(3.0);
    dropNecklace();
    runFor(1.0);
    // Cleared once the layer has opened, so that the count below covers the closing alone: one
    // sound in total, and it is the exit sound.
    audio().clearCalls();
    back();
    EXPECT_FALSE(layers().necklaceOpen);
    EXPECT_EQ(plays("PopUp Window Exit.mp3"), 1u);
    EXPECT_EQ(audio().callsOf("playEffect").size(), 1u);
    runFor(0.1);
    EXPECT_FLOAT_EQ(layers().necklaceLayer()->getScale(), 0);
    EXPECT_TRUE(level->settings()->panelMenu->isEnabled());
    EXPECT_EQ(screen(), GetParam() == 1 ? "Phase1" : "Phase7");
}

INSTANTIATE_TEST_SUITE_P(Horse, BothLevelsTest, ::testing::Values(1, 7),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

namespace {
// A horseshoe number with the tint expected for it, given in 255ths: a red of 107 becomes about
// 0.42.
struct HoofCase {
    int horseshoe;
    engine::Color4F colour;
};
}  // namespace

class HoofColourTest : public LayersTest, public ::testing::WithParamInterface<HoofCase> {};

TEST_P(HoofColourTest, TheChosenHorseshoeTintsTheHooves) {
    const HoofCase& c = GetParam();
    level1Tools();
    // Transparent at the start, so the alpha of 1 checked later can only come from the horseshoe
    // chosen here.
    for (const char* slot : {"Hoof_1", "Hoof_2", "Hoof_3", "Hoof_4"})
        EXPECT_EQ(slotAlpha(slot), 0.0f) << slot;
    hooves(c.horseshoe);
    for (const char* slot : {"Hoof_1", "Hoof_2", "Hoof_3", "Hoof_4"}) {
        const engine::skeleton::Slot* s = scene()->horse()->findSlot(slot);
        ASSERT_NE(s, nullptr);
        // The colour parts are compared with a small tolerance because they come from float
        // divisions.
        EXPECT_NEAR(s->color.r, c.colour.r, 1e-6) << slot;
        EXPECT_NEAR(s->color.g, c.colour.g, 1e-6) << slot;
        EXPECT_NEAR(s->color.b, c.colour.b, 1e-6) << slot;
        EXPECT_EQ(s->color.a, 1.0f) << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Horse, HoofColourTest,
                         ::testing::Values(HoofCase{1, {107 / 255.f, 109 / 255.f, 51 / 255.f, 1}},
                                           HoofCase{2, {237 / 255.f, 63 / 255.f, 99 / 255.f, 1}},
                                           HoofCase{3, {150 / 255.f, 115 / 255.f, 0, 1}},
                                           HoofCase{4, {153 / 255.f, 115 / 255.f, 4 / 255.f, 1}}),
                         [](const auto& info) { return "Horseshoe" + std::to_string(info.param.horseshoe); });

TEST_F(LayersTest, ASecondNecklaceChangesTheColourAndCreditsNothing) {
    HorseLevel* level = level7();
    necklace(1);
    runFor(3.0);
    // The spin of the first necklace has to be over by now, or the later zero would prove nothing.
    const auto spinsBefore = level->boardButton()->getNumberOfRunningActions();
    EXPECT_EQ(spinsBefore, 0u);
    necklace(3);
    // The count is still the one from the first necklace, as the task is credited once.
    EXPECT_EQ(praises(), 1u);
    EXPECT_EQ(level->boardButton()->getNumberOfRunningActions(), 0u)
        << "level 7 spins nothing the second time";
    // The old beads are gone: six parts of the new colour in the layer.
    int parts = 0;
    // Counts the necklace sprites by the start of their file name; rfind with position 0 matches
    // at the beginning only. Beads left over from the first colour would push the count above six.
    for (const engine::Node* c : layers().necklaceLayer()->getChildren())
        if (auto* s = dynamic_cast<const engine::Sprite*>(c);
            s && s->getFileName().rfind("P1_make_Neckless_", 0) == 0)
            ++parts;
    EXPECT_EQ(parts, 6);
    runFor(2.0);
    EXPECT_EQ(slotAlpha("3"), 1.0f);
    EXPECT_EQ(slotAlpha("1"), 0.0f);
}

TEST_F(LayersTest, LevelOneSpinsTheBoardForEveryNecklace) {
    HorseLevel* level = level1Tools();
    necklace(1);
    runFor(3.0);
    necklace(4);
    EXPECT_EQ(praises(), 1u);
    // Unlike level 7, the board button turns again here, although the praise count stays at 1.
    EXPECT_EQ(level->boardButton()->getNumberOfRunningActions(), 1u);
}

TEST_F(LayersTest, ADelayedCloseSparesALayerOpenedSince) {
    level7();
    necklace(2);
    // Closed by the back key and opened again before the finish's own close falls due.
    runFor(0.3);
    // Leaving out the time the drags take, the layer is closed at 0.3 s and opened again at 1.35
    // s. The wait then runs to 1.95 s and so passes the old close due at 1.7 s, which must not
    // shut the new layer.
    back();
    runFor(1.05);
    dropNecklace();
    runFor(0.6);
    EXPECT_TRUE(layers().necklaceOpen) << "the 1.7 s close of the finished one passed it by";
    // Closing early with the back key does not lose the finished necklace: its colour still
    // reaches the horse.
    EXPECT_EQ(slotAlpha("2"), 1.0f) << "the finished colour is shown";
}

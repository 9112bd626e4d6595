// The character levels 2, 3 and 6 in the game harness, over the level
// skeletons of tests/fixtures/characters (written by make_characters.py).

#include <engine/base/log.h>
#include <engine/render/image.h>
#include <engine/scene/layer.h>
#include <engine/scene/sprite.h>
#include <engine/store/file_utils.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/GameLayer.h"
#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "levels/characters/PaintedSurface.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "painting/Pain_View.h"
#include "popups/CharacterSlots.h"
#include "popups/Dress_Up.h"
#include "support/game/game_fixture.h"

namespace {

// One row for each level under test. flags holds the addresses of the global pop-up flags, so a
// test sets and reads the same variables as the level. toolsOut is the time in seconds from the
// ending to the panel sound, and handOver is the further wait until the dress-up is there.
struct LevelCase {
    const char* name;
    int level;
    std::function<engine::Scene*()> scene;
    bool captureGuard;
    std::vector<bool*> flags;
    const char* endingVoice;
    double toolsOut, handOver;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// LevelCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

const std::vector<LevelCase>& cases() {
    static const std::vector<LevelCase> table = {
        {"Level2",
         2,
         Phase_2::scene,
         true,
         {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp},
         "ENDING VOCAL .mp3",
         6.0,
         1.5},
        {"Level3",
         3,
         Phase_3::scene,
         true,
         {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment},
         "ENDING VOCAL .mp3",
         6.0,
         1.0},
        {"Level6",
         6,
         Phase_6::scene,
         false,
         {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment},
         "IN THE END6.mp3",
         4.5,
         1.5},
    };
    return table;
}

}  // namespace

// Shared fixture for the character levels. Some tests call TearDown and SetUp by hand inside a
// loop to get a fresh game for each case, so the pair has to stay repeatable, with TearDown
// putting back the search paths that SetUp changes.
class CharacterLevelTest : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths(
            {MV_FIXTURES "/characters", MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }
    // Launches the game, runs the made scene and looks the level up by class in the scene tree.
    // The result is null when the scene holds no CharacterLevel, so callers check it before use.
    CharacterLevel* open(const std::function<engine::Scene*()>& make) {
        launch();
        runScene(make());
        return findByClass<CharacterLevel>(runningScene());
    }
    void finishAll(CharacterLevel* level) {
        for (int k = 1; k <= 5; ++k) {
            level->credit(k);
            level->Treatment_Bord_done();
        }
    }
    // Tells which screen is up by the class name of the scene's first child. No scene, or an empty
    // one, gives an empty string, so a comparison fails instead of reading through null.
    std::string screen() const {
        engine::Scene* s = runningScene();
        return s && !s->getChildren().empty() ? s->getChildren().front()->className() : "";
    }
    // A small design picture as the painting pop-up would leave it.
    void writeDesign() {
        // 8 by 8 pixels of four bytes make 256 bytes, each set to 200: a light grey that is partly
        // transparent. A failed ASSERT_TRUE leaves this helper alone, so the test that called it
        // still goes on.
        std::vector<uint8_t> rgba(8 * 8 * 4, 200);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), 8, 8));
        ASSERT_TRUE(image.saveToFile(writablePath() + "Image_Save.png", true));
    }
};

class LevelTable : public CharacterLevelTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTable, BackKeyWaitsThreeSecondsThenClosesTheTaggedPopUpAndClearsItsFourFlags) {
    const LevelCase& c = GetParam();
    CharacterLevel* level = open(c.scene);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Which_Level, c.level);
    // This press comes while the key is still off and must change nothing. The two runs add up to
    // 3.1 s, just past the lock, so the later presses count.
    back();
    runFor(2.5);
    EXPECT_EQ(screen(), level->className()) << "the back key is off for 3.0 s";
    runFor(0.6);

    auto* popup = engine::Layer::create();
    // A bare layer is enough, because the back key finds what to close by PopupTag and not by
    // class. The flags are raised by hand so that each can be seen to fall.
    level->addChild(popup, 2000, PopupTag);
    for (bool* f : c.flags) *f = true;
    ISCapture = true;
    back();
    // With ISCapture set, levels 2 and 3 must keep the pop-up while level 6 closes it. The
    // comparison holds both: the pop-up is gone exactly when the row has no guard.
    EXPECT_EQ(level->getChildByTag(PopupTag) == nullptr, !c.captureGuard) << "ISCapture guard";
    ISCapture = false;
    // On levels 2 and 3 this is the press that closes the pop-up; on level 6 it was gone already.
    // Either way the flags must be down and the panel sound played once.
    back();
    EXPECT_EQ(level->getChildByTag(PopupTag), nullptr);
    for (bool* f : c.flags) EXPECT_FALSE(*f);
    EXPECT_EQ(audio().countOf("playEffect", "Panel Entry.mp3"), 1u);

    // A pop-up open as the level leaves: its flags go with the level.
    level->addChild(engine::Layer::create(), 2000, PopupTag);
    for (bool* f : c.flags) *f = true;
    level->stopAllActions();
    // The level may be destroyed here, so the checks after it read the global flags and no longer
    // touch the level pointer. No key was pressed: leaving the tree has to clear the flags.
    level->removeFromParent();
    for (bool* f : c.flags) EXPECT_FALSE(*f) << "cleared when the level leaves the tree";
}

TEST_P(LevelTable, TheEndingRunsOnceThenToolsGoOutAndTheDressUpComesUntagged) {
    const LevelCase& c = GetParam();
    CharacterLevel* level = open(c.scene);
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 4; ++k) level->credit(k);
    level->Treatment_Bord_done();
    EXPECT_EQ(audio().countOf("playEffect", c.endingVoice), 0u) << "a column short: spin and sparkle only";
    EXPECT_FALSE(level->ending());
    level->credit(5);
    level->Treatment_Bord_done();
    level->Treatment_Bord_done();  // a repeated task still spins, the ending does not repeat
    EXPECT_EQ(audio().countOf("playEffect", c.endingVoice), 1u);
    ASSERT_NE(level->completionLayer(), nullptr);
    EXPECT_NE(level->completionLayer(), level->particleLayer(1)) << "the level burst has a layer of its own";
    EXPECT_TRUE(level->completionLayer()->burstIsPhase);

    // The sound is boxed in to 0.1 s on each side of toolsOut. On level 2 there is silence at 5.9
    // s and one sound at 6.1 s, and the dress-up is looked for 1.5 s later, at 7.6 s. On level 6
    // the times are 4.4, 4.6 and 6.1 s.
    runFor(c.toolsOut - 0.1);
    EXPECT_EQ(audio().countOf("playEffect", "Panel Entry.mp3"), 0u);
    runFor(0.2);
    EXPECT_EQ(audio().countOf("playEffect", "Panel Entry.mp3"), 1u) << "OutOf_ScreenTool";
    EXPECT_EQ(findByClass<Dress_Up>(level), nullptr);
    runFor(c.handOver);
    Dress_Up* d = findByClass<Dress_Up>(level);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getZOrder(), 1000);
    // Without PopupTag the dress-up is not among the things the back key finds and closes by tag.
    EXPECT_EQ(d->getTag(), engine::Node::kInvalidTag);
    EXPECT_TRUE(isDressup);
    EXPECT_FALSE(level->isTouchEnabled()) << "nothing of the level answers under the dress-up";
    ASSERT_NE(level->girl(), nullptr);
    EXPECT_EQ(level->girl()->getScaleX(), 0);
}

// The twin is a second skeleton hung under the girl as her drop shadow. They stay in step because
// the level's setAnimation, addAnimation and hideSlot pass each change to both; a change made on
// one skeleton alone would pull them apart.
TEST_P(LevelTable, TheGirlAndHerTwinTakeEveryAnimationAndResetTogether) {
    CharacterLevel* level = open(GetParam().scene);
    ASSERT_NE(level, nullptr);
    GameSkeleton* girl = level->girl();
    GameSkeleton* twin = level->twin();
    ASSERT_NE(girl, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getParent(), girl);
    EXPECT_EQ(twin->getZOrder(), -1);
    EXPECT_TRUE(twin->getDropShadow());
    EXPECT_EQ(twin->getOpacity(), GetParam().level == 6 ? 80 : 100);
    EXPECT_EQ(twin->getPosition(), GetParam().level == 6 ? engine::Point(3, -5) : engine::Point(5, -5));
    level->setAnimation("Happy", false);
    level->addAnimation("Idle_sad", false);
    EXPECT_EQ(girl->getCurrent(1)->getAnimation()->getName(), "Happy");
    EXPECT_EQ(twin->getCurrent(1)->getAnimation()->getName(), "Happy");
    ASSERT_NE(twin->getCurrent(1)->getNext(), nullptr);
    level->hideSlot("Z");
    EXPECT_EQ(girl->findSlot("Z")->color.a, 0);
    EXPECT_EQ(twin->findSlot("Z")->color.a, 0);
}

TEST_P(LevelTable, LeavingDuringAPrePopUpDelayOpensNothingAndTheMapAnswers) {
    CharacterLevel* level = open(GetParam().scene);
    ASSERT_NE(level, nullptr);
    runFor(3.1);
    bool ran = false;
    // The step falls due after 0.5 s, and the 0.6 s run below takes the clock past that while the
    // level is on its way out. The level still exists then, so its openers can be tried too.
    level->after("Open_Injury_PopUp", 0.5f, [&ran] { ran = true; });
    back();
    runFor(0.6);
    EXPECT_FALSE(ran) << "a delayed step of a leaving level is a no-op";
    level->Open_Treatment_PopUp();
    EXPECT_EQ(level->getChildByTag(PopupTag), nullptr) << "openers are shut";
    runFor(1.6);
    EXPECT_EQ(screen(), "Level_Screen");
    for (bool* f : GetParam().flags) EXPECT_FALSE(*f);
}

// The row name ends the test name, so one level can be picked out by a filter. GoogleTest takes
// letters, digits and underscores here, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterLevelTest, PanelComesInOneToolAfterAnotherAndTouchReturnsHalfASecondLater) {
    CharacterLevel* level = open(Phase_3::scene);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->toolIcon(1)->getPosition(), designPoint(75 - 200, 815)) << "200 left of home at init";
    // Touch is turned off by hand to show that ComeTool brings it back. It must still be off at
    // 0.45 s and on at 0.55 s, which pins the return to about half a second.
    level->setTouchEnabled(false);
    level->ComeTool();
    EXPECT_TRUE(level->toolsIn);
    EXPECT_FLOAT_EQ(level->panelDelay, 1.2f);
    runFor(0.45);
    EXPECT_FALSE(level->isTouchEnabled());
    runFor(0.1);
    EXPECT_TRUE(level->isTouchEnabled());
    runFor(1.0);
    // 1.55 s have passed, enough for the last icon to arrive. Each slid from x -125 (75 less 200)
    // to x 75 at its own height, with one entry sound apiece.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(level->toolIcon(i)->getPosition(), designPoint(75, level->home(i).y));
    EXPECT_EQ(audio().countOf("playEffect", "Tool entry.mp3"), 5u);
}

// credit returns true for the change from 0 to 1, so a finished task can be told from a repeated
// one. The numbers 0 and 6 lie outside the columns 1 to 5 and are refused.
TEST_F(CharacterLevelTest, AColumnIsCreditedOnlyFromZeroToOne) {
    CharacterLevel* level = open(Phase_6::scene);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->credit(1));
    EXPECT_FALSE(level->credit(1)) << "level 6's towel completes once though it stays in the hand";
    EXPECT_FALSE(level->credit(0));
    EXPECT_FALSE(level->credit(6));
    EXPECT_EQ(Treatment_Donetool[6][1], 1);
    // The row index falls back to 0 unless Which_Level is 6, so this reads the same cell as the
    // line above just when opening the level has set Which_Level.
    EXPECT_EQ(Treatment_Donetool[static_cast<int>(Which_Level) == 6 ? 6 : 0][1], 1);
}

// --- the painted surfaces

struct TileCase {
    int level;
    int tiles;
    engine::Point first, last;
};

class TileTable : public CharacterLevelTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileTable, LaysTheGridWithTagsThatContinueIntoASecondPainting) {
    const TileCase& c = GetParam();
    launch();
    // The picture has to be on disk before layTiles runs, since an unreadable design gives no
    // tiles.
    writeDesign();
    PaintedSurface surface(c.level);
    auto* layer = engine::Layer::create();
    EXPECT_EQ(surface.layTiles(layer), c.tiles);
    auto* first = layer->getChildByTag(PaintedSurface::FirstTileTag);
    // Tags run without a gap, so the 90 tiles of level 2 end at FirstTileTag + 89. Finding that
    // tag in its place checks the far end of the grid.
    auto* last = layer->getChildByTag(PaintedSurface::FirstTileTag + c.tiles - 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->getPosition(), designPoint(c.first.x, c.first.y));
    EXPECT_EQ(last->getPosition(), designPoint(c.last.x, c.last.y));
    EXPECT_EQ(first->getZOrder(), surface.values().tileZ);
    EXPECT_TRUE(surface.render(nullptr, layer));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "LYRImage_Save.png"));
    // Removing the tiles empties the layer but leaves the tag counter where it was. The second
    // grid of level 2 therefore starts at FirstTileTag + 90, and a lookup of tiles has to follow
    // the counter instead of fixed tags.
    surface.removeTiles(layer);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(surface.layTiles(layer), c.tiles);
    EXPECT_EQ(layer->getChildByTag(PaintedSurface::FirstTileTag), nullptr) << "tags are never reset";
    EXPECT_NE(layer->getChildByTag(PaintedSurface::FirstTileTag + c.tiles), nullptr);
}

// Each row gives the level, the tile count and the first and last positions in design coordinates.
// Level 6 is written as sums: its first x is 25 + 0 + 50 = 75 and its last is 25 + 715 = 740.
INSTANTIATE_TEST_SUITE_P(Surfaces, TileTable,
                         ::testing::Values(TileCase{2, 90, {25, 350}, {1675, -350}},
                                           TileCase{3, 154, {60, 988}, {1060, -572}},
                                           TileCase{6, 155, {25 + 65 * 0 + 50, 350}, {25 + 65 * 11, -250}},
                                           TileCase{10, 154, {60, 988}, {1260, -182}}));

TEST_F(CharacterLevelTest, AnUnreadableDesignGivesNoTilesButTheSurfaceIsStillPaintedAndCredited) {
    CharacterLevel* level = open(Phase_3::scene);
    auto* p3 = dynamic_cast<Phase_3*>(level);
    // A dynamic_cast of null gives null, so this one check covers both a scene without a level and
    // a level of another class.
    ASSERT_NE(p3, nullptr);
    {
        // The inner block closes the stream, so the text is written out before the level reads the
        // file.
        std::ofstream bad(writablePath() + "Image_Save.png");
        bad << "not a picture";
    }
    selected_Color_Bord = 4;
    p3->Change_Wall_Paint();
    EXPECT_TRUE(logContains("could not be read; no tiles"));
    // This fails in one case: the path was logged but the success message was not. Any other mix
    // of the two passes.
    EXPECT_FALSE(logContains("File Path is safgaer::" + writablePath() + "LYRImage_Save.png") &&
                 !logContains("Image Captured Successfully"));
    EXPECT_TRUE(p3->greyWall->isVisible());
    EXPECT_EQ(p3->greyWall->getColor().r, paletteColor(4).r);
    EXPECT_EQ(Treatment_Donetool[3][3], 1);
}

TEST_F(CharacterLevelTest, TheRainbowPencilTintsByLevelAndTheStrokeTintAtMostOnceASecond) {
    CharacterLevel* level = open(Phase_3::scene);
    auto* p3 = dynamic_cast<Phase_3*>(level);
    auto* brush = dynamic_cast<engine::Sprite*>(level->getChildByTag(101));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(level->getChildByTag(101)->getZOrder(), -10000);
    EXPECT_EQ(level->getChildByTag(102)->getZOrder(), -10000);
    selected_Color = 1;
    // The tint may change from call to call, so it is taken twenty times. Each channel must be one
    // of two neighbouring values, such as 140 or 141 for red.
    for (int i = 0; i < 20; ++i) {
        p3->BurnColorSet();
        const engine::Color3B c = brush->getColor();
        EXPECT_TRUE(c.r == 140 || c.r == 141);
        EXPECT_TRUE(c.g == 178 || c.g == 179);
        EXPECT_TRUE(c.b == 70 || c.b == 71);
    }
    EXPECT_EQ(MultiR, 0) << "level 3 leaves MultiR alone";
    selected_Color = 5;
    p3->BurnColorSet();
    EXPECT_EQ(brush->getColor().r, paletteColor(5).r);

    // BurnRND sets a tint with red between 50 and 250 and then pauses itself. The second call
    // falls within the pause and must leave the colour alone; 1.05 s later multiPause is down
    // again.
    p3->BurnRND();
    const engine::Color3B once = brush->getColor();
    EXPECT_GE(once.r, 50);
    EXPECT_LE(once.r, 250);
    p3->BurnRND();
    EXPECT_EQ(brush->getColor().r, once.r) << "paused";
    runFor(1.05);
    EXPECT_FALSE(p3->surface.multiPause);
}

TEST_F(CharacterLevelTest, LevelSixRetexturesTheBagFromTheMaskedRender) {
    CharacterLevel* level = open(Phase_6::scene);
    auto* p6 = dynamic_cast<Phase_6*>(level);
    ASSERT_NE(p6, nullptr);
    writeDesign();
    p6->Change_Wall_Paint();
    EXPECT_TRUE(logContains("Done Image Save"));
    EXPECT_TRUE(logContains("Done LayerImage Save"));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "Photo_click_2.png"));
    EXPECT_EQ(p6->surface.filePath, writablePath() + "Photo_click_2.png");
    // tileTag is the next tag to be given out, so the loop covers each tile laid so far, whatever
    // the size of the grid.
    for (int tag = PaintedSurface::FirstTileTag; tag < p6->surface.tileTag; ++tag)
        EXPECT_EQ(level->getChildByTag(tag), nullptr) << "tiles removed after the render";
    EXPECT_EQ(Treatment_Donetool[6][5], 1);
}

// --- the care pop-ups' openers

TEST_F(CharacterLevelTest, EachOpenerAddsItsCarePopupUnderTheTagAtItsDepth) {
    struct Case {
        const char* name;
        std::function<engine::Scene*()> make;
        std::function<void(CharacterLevel*)> opener;
        const char* popup;
        int z;
        bool* flag;
    };
    // Each opener on its own level; a level of another class opens nothing.
    auto on2 = [](void (Phase_2::*op)()) {
        // The inner lambda keeps op by value, since the outer call has long returned when the
        // opener runs. On a level of another class the cast gives null, nothing opens, and the row
        // fails at the check for the tagged pop-up.
        return [op](CharacterLevel* l) {
            if (auto* p = dynamic_cast<Phase_2*>(l)) (p->*op)();
        };
    };
    auto on9 = [](void (Phase_9::*op)()) {
        return [op](CharacterLevel* l) {
            if (auto* p = dynamic_cast<Phase_9*>(l)) (p->*op)();
        };
    };
    auto girlCare = [](void (GirlCareLevel::*op)()) {
        return [op](CharacterLevel* l) {
            if (auto* p = dynamic_cast<GirlCareLevel*>(l)) (p->*op)();
        };
    };
    const Case cases[] = {
        {"food 2", Phase_2::scene, on2(&Phase_2::Open_Food_PopUp), "Food_PopUp", 2000, &isFoodPopUp},
        {"laces 2", Phase_2::scene, on2(&Phase_2::Open_Cloth_PopUp), "Cloth_Fit_Popup", 2000, &isClothPopUp},
        {"shoes 3", Phase_3::scene, girlCare(&GirlCareLevel::Open_Shoose_PopUp), "Shoose_PopUp", 2000,
         &isShoosePopUp},
        {"wound 3", Phase_3::scene, girlCare(&GirlCareLevel::Open_Injury_PopUp), "Injury_PopUp", 2000,
         &isInjurtyPopUp},
        {"shoes 6", Phase_6::scene, girlCare(&GirlCareLevel::Open_Shoose_PopUp), "Shoose_PopUp", 2000,
         &isShoosePopUp},
        {"wound 6", Phase_6::scene, girlCare(&GirlCareLevel::Open_Injury_PopUp), "Injury_PopUp", 2000,
         &isInjurtyPopUp},
        {"laces 9", Phase_9::scene, on9(&Phase_9::ClothOpen), "Cloth_Fit_Popup", 1000, &isClothPopUp},
        {"wound 9", Phase_9::scene, on9(&Phase_9::InjuryOpen), "Injury_PopUp", 1000, &isInjurtyPopUp},
        {"germs 9", Phase_9::scene, on9(&Phase_9::LiceOpen), "Lice_View", 1000, &isLiceOpen},
    };
    for (const Case& c : cases) {
        CharacterLevel* level = open(c.make);
        ASSERT_NE(level, nullptr) << c.name;
        c.opener(level);
        engine::Node* popup = level->getChildByTag(PopupTag);
        ASSERT_NE(popup, nullptr) << c.name;
        EXPECT_STREQ(popup->className(), c.popup) << c.name;
        EXPECT_EQ(popup->getZOrder(), c.z) << c.name;
        EXPECT_TRUE(*c.flag) << c.name;
        // Gives the next row a fresh game, so a pop-up or flag of this row can't be taken for the
        // next one's. The last SetUp in the loop is paired with the TearDown the framework runs
        // after the test.
        TearDown();
        SetUp();
    }
}

// --- level 6's own

TEST_F(CharacterLevelTest, LevelSixWearsEarlierShoesOnlyForAChoiceOfOneToFour) {
    // 0 and 7 lie on either side of the range 1 to 4 and must leave her in the sandals, while 2
    // puts on the shoes. The choice has to be set before the level opens.
    for (int choice : {0, 2, 7}) {
        Selected_Shoose = choice;
        CharacterLevel* level = open(Phase_6::scene);
        ASSERT_NE(level, nullptr);
        GameSkeleton* girl = level->girl();
        const bool shod = choice >= 1 && choice <= 4;
        EXPECT_EQ(girl->findSlot("Shoes/Shose_R/Shose_R_10")->color.a, shod ? 1 : 0) << choice;
        EXPECT_EQ(girl->findSlot("Sandle/B_Leg")->color.a, shod ? 0 : 1) << choice;
        EXPECT_EQ(girl->findSlot("Dress/dress_3")->color.a, 1);
        TearDown();
        SetUp();
    }
}

TEST_F(CharacterLevelTest, LevelSixDriesInTenWholeStepsHalfASecondApart) {
    CharacterLevel* level = open(Phase_6::scene);
    auto* p6 = dynamic_cast<Phase_6*>(level);
    ASSERT_NE(p6, nullptr);
    runFor(3.1);
    p6->ComeTool();
    runFor(2.0);
    const engine::Point hair = p6->hairTarget->getPosition();
    // The dryer works at a point 200, 60 away from the finger, so the finger is held back by that
    // much to bring the tool onto the hair.
    const engine::Point grip = hair - designPoint(200, 60);
    touchDown(designPoint(75, 657));
    int steps = 0;
    // The moves alone carry the time here. Ten steps half a second apart take about 5 s, and 360
    // moves are 6 s at 60 a second, so a level that never finishes still ends the loop and fails
    // below. The swing of 2 units makes each move a real one while the dryer stays on the hair.
    for (int f = 0; f < 60 * 6 && !p6->columnDone(2); ++f) {
        touchMove(grip + engine::Point(f % 2 ? 2 : -2, 0));
        steps = p6->dryingSteps;
        if (steps == 5) {
            EXPECT_EQ(p6->girl()->findSlot("Hair/2")->color.a, 1);
        }
    }
    EXPECT_EQ(steps, 10);
    EXPECT_TRUE(p6->columnDone(2));
    EXPECT_FALSE(p6->hairTarget->isVisible());
    EXPECT_TRUE(p6->dragging) << "the finger is still down";
    // One blower play, looping while the finger stays down, stopped by the lift.
    const auto blower = audio().callsOf("playEffect", "blower.mp3");
    // A single call for the whole drying means the sound was started once and loops, instead of
    // being started again at each step. It outlasts the finished column and ends with the lift.
    ASSERT_EQ(blower.size(), 1u);
    EXPECT_TRUE(blower[0].loop);
    EXPECT_TRUE(audio().isEffectPlaying(blower[0].id));
    touchUp(grip);
    EXPECT_FALSE(audio().isEffectPlaying(blower[0].id));
}

TEST_F(CharacterLevelTest, LevelSixSnoresInALoopUntilSheWakes) {
    auto* p6 = dynamic_cast<Phase_6*>(open(Phase_6::scene));
    ASSERT_NE(p6, nullptr);
    const auto snoring = audio().callsOf("playEffect", "Girl_Sleeping.mp3");
    ASSERT_EQ(snoring.size(), 1u);
    EXPECT_TRUE(snoring[0].loop);
    runFor(9.0);
    EXPECT_TRUE(audio().isEffectPlaying(snoring[0].id));
    p6->Sleep_TO_WackUp();
    EXPECT_FALSE(audio().isEffectPlaying(snoring[0].id));
    const auto waking = audio().callsOf("playEffect", "Girl_Sleeping_TO_Wakeup.mp3");
    ASSERT_EQ(waking.size(), 1u);
    EXPECT_FALSE(waking[0].loop);
}

// --- level 2's own

class LevelTwoTest : public CharacterLevelTest {
protected:
    // Opens level 2 with the girl awake: 3.1 s of opening, then the waking called directly without
    // a touch, and 2.0 s for what follows it. The result is null when the level is not a Phase_2.
    Phase_2* openAwake() {
        auto* level = dynamic_cast<Phase_2*>(open(Phase_2::scene));
        if (!level) return nullptr;
        runFor(3.1);
        level->Sleep_TO_WackUp();
        runFor(2.0);
        return level;
    }
    float slotAlpha(Phase_2* level, const char* slot) { return level->girl()->findSlot(slot)->color.a; }
};

TEST_F(LevelTwoTest, ABucketDroppedAwayFliesBackAndTheHandHintStartsAgain) {
    auto* level = dynamic_cast<Phase_2*>(open(Phase_2::scene));
    ASSERT_NE(level, nullptr);
    runFor(7.6);
    ASSERT_EQ(level->bucket->getPosition(), designPoint(137, 518));
    // The bucket has reached its place by now and is let go away from her. Within half a second it
    // must be home, and toolsIn must still be false, since a failed try wakes nobody.
    drag(designPoint(137, 518), designPoint(650, 300));
    runFor(0.5);
    EXPECT_EQ(level->bucket->getPosition(), designPoint(137, 518));
    EXPECT_EQ(level->bucketShadow->getOpacity(), 255);
    EXPECT_FALSE(level->toolsIn) << "she sleeps on";
    EXPECT_EQ(audio().countOf("playEffect", "put sound.mp3"), 1u);
}

TEST_F(LevelTwoTest, DryingChangesLookAfterStepsFourAndSevenAndEndsAtTen) {
    Phase_2* level = openAwake();
    ASSERT_NE(level, nullptr);
    const engine::Point grip = level->hair->getPosition() - designPoint(200, 60);
    touchDown(designPoint(75, 343));
    for (int f = 0; f < 60 * 7 && !level->columnDone(4); ++f) {
        touchMove(grip + engine::Point(f % 2 ? 2 : -2, 0));
        // The wet look goes in three stages: BackWet1 gives way to BackWet2 at step 4, BackWet2
        // goes at step 7, and BackWet3 is gone at step 10, when column 4 is done.
        if (level->dryerSteps == 4) {
            EXPECT_EQ(slotAlpha(level, "Wet_Hair/BackWet1"), 0);
            EXPECT_EQ(slotAlpha(level, "Wet_Hair/BackWet2"), 1);
        }
        if (level->dryerSteps == 7) {
            EXPECT_EQ(slotAlpha(level, "Wet_Hair/BackWet2"), 0);
        }
    }
    touchUp(grip);
    EXPECT_EQ(level->dryerSteps, 10);
    EXPECT_TRUE(level->columnDone(4));
    EXPECT_EQ(slotAlpha(level, "Wet_Hair/BackWet3"), 0);
    // A happy moment resets her pose: the hair stays dry.
    level->Happy_EXP();
    EXPECT_EQ(slotAlpha(level, "Wet_Hair/BackWet3"), 0);
    EXPECT_EQ(slotAlpha(level, "Z"), 0) << "the sleep letters stay hidden once she is awake";
}

TEST_F(LevelTwoTest, TheHandOverStopsABlowerLeftLoopingByACutDrag) {
    Phase_2* level = openAwake();
    ASSERT_NE(level, nullptr);
    const engine::Point grip = level->hair->getPosition() - designPoint(200, 60);
    touchDown(designPoint(75, 343));
    touchMove(grip);
    const auto blower = audio().callsOf("playEffect", "blower.mp3");
    ASSERT_EQ(blower.size(), 1u);
    EXPECT_TRUE(blower[0].loop);
    // There is no touchUp in this test, so the lift can't end the loop. story_come has to stop the
    // sound itself, or it would play on after the hand-over.
    level->story_come();
    EXPECT_FALSE(audio().isEffectPlaying(blower[0].id));
}

TEST_F(LevelTwoTest, PlateThreeTakesFourBitesTheOthersThree) {
    for (int plate : {1, 3}) {
        Phase_2* level = openAwake();
        ASSERT_NE(level, nullptr);
        Selected_Plate = plate;
        level->Food_Change();
        const int bites = plate == 3 ? 4 : 3;
        for (int n = 1; n <= bites; ++n) {
            // Checked before each bite, so a plate that completes too early fails at the very
            // bite. Plate 1 needs three bites and plate 3 needs four.
            EXPECT_FALSE(level->columnDone(2)) << "plate " << plate << " bite " << n;
            engine::Sprite* item = level->food[plate][n].get();
            drag(item->getPosition(), level->mouth->getPosition() - designPoint(0, 50));
            runFor(0.6);
        }
        EXPECT_TRUE(level->columnDone(2)) << plate;
        EXPECT_EQ(level->eatenCount, bites);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelTwoTest, SixPiecesOfDirtCompleteTheTaskWhetherPlatedOrDropped) {
    Phase_2* level = openAwake();
    ASSERT_NE(level, nullptr);
    // The working end of the tool lies at 150, -160 from the finger. To bring it to the plate at
    // 621, 548 the finger goes to 471, 708.
    const engine::Point tipOffset = designPoint(150, -160);
    for (int j = 1; j <= 6; ++j) {
        const engine::Point at = level->dirtTargets[j]->getPosition() - tipOffset;
        touchDown(designPoint(75, 180));
        touchMove(at);
        EXPECT_TRUE(level->holding) << j;
        // Odd pieces leave the hand at the plate, before the finger lifts; even ones are still
        // held at touchUp and fall. Both ways count, so three of each make the six that finish
        // column 5.
        if (j % 2) {
            runFor(0.3);
            touchMove(designPoint(621, 548) - tipOffset);
            EXPECT_FALSE(level->holding) << "put in the plate";
        }
        touchUp(at);  // even pieces fall off the screen
        runFor(0.6);
    }
    EXPECT_EQ(level->pickedCount, 6);
    EXPECT_TRUE(level->columnDone(5));
    EXPECT_EQ(logCount("Pick_durt_IDX="), 6u);
}

TEST_F(LevelTwoTest, HappyMomentsStopOnceTheEndingBegan) {
    Phase_2* level = openAwake();
    ASSERT_NE(level, nullptr);
    for (int k = 1; k <= 5; ++k) level->credit(k);
    level->Treatment_Bord_done();
    ASSERT_TRUE(level->ending());
    EXPECT_TRUE(level->girl()->getCurrent(1)->getLoop()) << "happy, looping";
    // Once the ending has begun, this call must not replace the looping animation with a short
    // one, and the finished dress has to stay on both the girl and her twin.
    level->Happy_EXP();
    EXPECT_TRUE(level->girl()->getCurrent(1)->getLoop()) << "a late task keeps her happy loop";
    EXPECT_EQ(slotAlpha(level, "Dress/dress_1"), 1) << "the finished dress after the reset";
    EXPECT_EQ(level->twin()->findSlot("Dress/dress_1")->color.a, 1);
}

TEST_F(LevelTwoTest, ThirdStitchOpensThePaintingPopUpAndThePatternToolTakesSlotOne) {
    Phase_2* level = openAwake();
    ASSERT_NE(level, nullptr);
    for (int j = 1; j <= 3; ++j) level->Cloth_Strech_issue(j);
    // The stitches are followed by a wait: there is no pop-up yet at 1.05 s, and it must be there
    // at 1.25 s.
    runFor(1.05);
    EXPECT_EQ(findByClass<Pain_View>(level), nullptr);
    runFor(0.2);
    ASSERT_NE(findByClass<Pain_View>(level), nullptr);
    EXPECT_TRUE(isPaintPopUp);
    EXPECT_EQ(level->toolIcon(6)->getPosition(), designPoint(75, 815));
    // Closed by the back key: the pattern tool stays for another try.
    back();
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(level->toolIcon(6)->getPosition(), designPoint(75, 815));
    EXPECT_FALSE(level->columnDone(1));
}

TEST_F(CharacterLevelTest, TheMaskKeepsThePictureUnderItInACanvasOfItsSize) {
    launch();
    PaintedSurface surface(2);
    auto* picture = engine::Sprite::create("LYRImage_Save.png");  // a placeholder box is enough
    auto* mask = engine::Sprite::create("p2_main_tableGray.png");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(mask, nullptr);
    mask->setPosition({366, 135});
    // The picture was given no position, yet it must end at 366, 135 like the mask and the result.
    // The method therefore has to place both inputs at the mask's spot when it has finished
    // rendering.
    engine::Sprite* result = surface.maskedSpriteWithSprite(picture, mask, 0, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(surface.maskSaved());
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "Photo_click_2.png"));
    EXPECT_EQ(result->getContentSize().width, mask->getContentSize().width);
    EXPECT_EQ(result->getPosition(), engine::Point(366, 135));
    EXPECT_EQ(mask->getPosition(), engine::Point(366, 135));
    EXPECT_EQ(picture->getPosition(), engine::Point(366, 135));
    EXPECT_TRUE(result->isFlipY());
}

TEST_F(CharacterLevelTest, LevelSixsBackKeyClosesThePaintingPopUpEvenOverACapturedPicture) {
    CharacterLevel* level = open(Phase_6::scene);
    auto* p6 = dynamic_cast<Phase_6*>(level);
    ASSERT_NE(p6, nullptr);
    runFor(3.1);
    p6->Open_Paint_PopUp();
    ASSERT_NE(findByClass<Pain_View>(level), nullptr);
    EXPECT_TRUE(isPaintPopUp);
    // Raised while the pop-up is open. The press must still close it, and the pop-up lowers the
    // flag as it goes; left up, it would block the back key on a level that has the guard.
    ISCapture = true;
    back();
    EXPECT_EQ(findByClass<Pain_View>(level), nullptr) << "level 6 has no ISCapture guard";
    EXPECT_FALSE(ISCapture) << "the pop-up clears it as it goes";
    EXPECT_GE(host().count("multitouchoff"), 1u) << "and multi-touch with it";
    EXPECT_FALSE(isPaintPopUp);
    EXPECT_EQ(p6->toolIcon(6)->getPosition(), designPoint(75, 180)) << "the pattern tool waits in slot 3";
}

// --- group B's half of the frame, on a fixture scene with level 9's numbers

namespace {
class GroupBScene : public GameLayer<GroupBScene, CharacterLevel> {
public:
    bool init() override {
        CharacterValues v;
        v.level = 9;
        v.group = CharacterGroup::B;
        v.analyticsName = "GroupBScene";
        v.startVoice = "STARTING VOCAL9.mp3";
        // The frame is handed a pointer to the first element and a count, so both arrays must live
        // as long as the level uses them. Here they are its own members, and the counts match
        // their size of five.
        v.particles = &particles[0];
        v.particleCount = 5;
        v.hints = &hints[0];
        v.hintCount = 5;
        v.touchGuards = {&isTreatment};
        v.backFlags = {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment};
        v.endingVoice = "IN THE END9.mp3";
        v.handOverAfter = 4.0f;
        if (!openCharacterLevel(v)) return false;
        buildBoardButton();
        finishCharacterOpening();
        return true;
    }
    std::array<engine::WeakPtr<ParticleSetup>, 5> particles{};
    std::array<engine::WeakPtr<HintAnimation>, 5> hints{};
};
}  // namespace

TEST_F(CharacterLevelTest, GroupBOpensTheBoardAfterASqueezeAndEndsOnceInToolPanelOut) {
    auto* level = dynamic_cast<GroupBScene*>(open(GroupBScene::scene));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->boardButtonSprite()->getPosition(), designPoint(715, 59));
    EXPECT_EQ(level->particleLayer(5)->getZOrder(), 100);
    EXPECT_EQ(level->hintLayer(5)->getZOrder(), 100);
    EXPECT_EQ(audio().countOf("playEffect", "STARTING VOCAL9.mp3"), 0u);
    runFor(0.55);
    EXPECT_EQ(audio().countOf("playEffect", "STARTING VOCAL9.mp3"), 1u) << "StartPhaseVocal at 0.5 s";

    // The flag goes up at the touch, while the board itself comes within the next 0.25 s. As
    // isTreatment is among the touchGuards, the guard is already set during that gap.
    tap(middleOf(level->boardButtonSprite()));
    EXPECT_TRUE(isTreatment) << "set at the touch";
    EXPECT_EQ(level->getChildByTag(PopupTag), nullptr);
    runFor(0.25);
    engine::Node* board = level->getChildByTag(PopupTag);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getZOrder(), 1000);
    // The board is removed directly and not through the back key, so the test lowers the flag
    // itself.
    board->removeFromParent();
    isTreatment = false;

    for (int k = 1; k <= 4; ++k) level->credit(k);
    level->scheduleToolPanelOut();
    runFor(1.1);
    EXPECT_FALSE(level->ending()) << "a column short";
    level->credit(5);
    level->scheduleToolPanelOut();
    level->scheduleToolPanelOut();
    runFor(1.1);
    EXPECT_TRUE(level->ending());
    level->scheduleToolPanelOut();
    runFor(1.1);
    EXPECT_EQ(audio().countOf("playEffect", "IN THE END9.mp3"), 1u);
    // The hand-over is due 4.0 s after the ending. The ending had begun before the last 1.1 s run,
    // so at least 1.1 + 3.0 = 4.1 s have passed by the check.
    runFor(3.0);
    Dress_Up* d = findByClass<Dress_Up>(level);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getZOrder(), 1000);
    EXPECT_FALSE(level->isTouchEnabled());
}

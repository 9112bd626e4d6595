// The stand-in scenes of the levels, the colouring studio and the dress-up
// room: what the shell relies on until their real scenes arrive.

#include <engine/scene/menu_item.h>

#include <functional>

#include "front_fixture.h"
#include "kit/SettingPanel.h"
#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "levels/horse/Phase1.h"
#include "levels/horse/Phase7.h"
#include "levels/kitchen/Phase5.h"
#include "painting/Paint_Images.h"
#include "popups/Dress_Up.h"
#include "shell/Common_Starting_Story.h"

namespace {

// What one level scene must do, as data, so that a single test body can serve ten cases.
struct LevelCase {
    int level;  // Which_Level when the scene is made
    const char* name;
    std::function<engine::Scene*()> make;
    // The level's own number even where level is 0. Phase5 serves two levels and clears row 5 or
    // row 8 according to Which_Level.
    int row;  // of Treatment_Donetool it clears
    engine::Point gear;
    const char* closeSound;  // nullptr: none
    // Pointers to the globals themselves, so the test can raise them and see the scene lower them.
    std::vector<bool*> flags;
    bool captureBlocks;  // ISCapture also keeps the back key off
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// Mirror places on the 768 wide screen: 768 - 50 = 718.
const engine::Point Left(50, 969), Right(718, 969);

}  // namespace

class LevelSceneTest : public FrontTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    // Fills the row with ones before the scene is made, so a zero found later was written by the
    // scene. Gives null when the class is not on screen or is no layer, which the caller has to
    // check.
    engine::Layer* open(const LevelCase& c) {
        launch();
        Which_Level = c.level;
        for (int column = 0; column < 15; ++column) Treatment_Donetool[c.row][column] = 1;
        runScene(c.make());
        return dynamic_cast<engine::Layer*>(findClass(c.name));
    }
};

// Walks the back key through its order of precedence: locked for the first 3.0 s, then it closes a
// pop-up, then it is held off by flags, and only with none of these in the way does it leave for
// the map.
TEST_P(LevelSceneTest, SetsUpClearsItsRowAndHandlesTheBackKey) {
    const LevelCase& c = GetParam();
    engine::Layer* scene = open(c);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(analytics().back(), std::string("morrowvale_") + c.name);
    for (int column = 1; column <= 6; ++column) EXPECT_EQ(Treatment_Donetool[c.row][column], 0) << column;
    // The ones from open() must survive past column 6, which shows that the scene does not wipe
    // the whole row.
    EXPECT_EQ(Treatment_Donetool[c.row][7], 1) << "only columns 1 to 6";
    auto* panel = findByClass<SettingPanel>(scene);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(onScreen(panel->settingButtons[0]), c.gear);
    EXPECT_EQ(audio().musicFile(), "LEVEL SCREEN MUSIC.mp3");

    back();
    EXPECT_EQ(screen(), c.name) << "the back key is off for 3.0 s";
    runFor(3.0);

    // A pop-up tagged PopupTag goes first, taking its flags with it.
    scene->addChild(engine::Layer::create(), 1000, PopupTag);
    for (bool* flag : c.flags) *flag = true;
    // Drops the sounds of the opening, so that the count below covers this one back press.
    audio().clearCalls();
    back();
    EXPECT_EQ(scene->getChildByTag(PopupTag), nullptr);
    for (bool* flag : c.flags) EXPECT_FALSE(*flag);
    EXPECT_EQ(audio().countOf("playEffect", c.closeSound ? c.closeSound : ""), c.closeSound ? 1u : 0u);
    EXPECT_EQ(screen(), c.name);

    IsKeyback = true;
    back();
    // Put back at once: with the flag still up the last back press could not leave.
    IsKeyback = false;
    // Tried only where the table says so, because the other scenes are not expected to heed
    // ISCapture.
    if (c.captureBlocks) {
        ISCapture = true;
        back();
        ISCapture = false;
    }
    EXPECT_EQ(screen(), c.name);

    back();
    // The wait is the 1.5 s fade; the change itself starts with the key.
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 3), 1.5, 2 * kSlack);
}

// The character scenes get level 0 because they set Which_Level themselves. The row is part of the
// test name because Phase5 occurs twice and names must differ: Phase5_5 and Phase5_8.
INSTANTIATE_TEST_SUITE_P(
    Scenes, LevelSceneTest,
    ::testing::Values(
        LevelCase{1,
                  "Phase1",
                  Phase1::scene,
                  1,
                  Left,
                  nullptr,
                  {&isLiceOpen, &isTreatment, &P1_Back_Touch_Manage, &P5_Back_Touch_Manage},
                  false},
        LevelCase{7,
                  "Phase7",
                  Phase7::scene,
                  7,
                  Right,
                  "Panel Entry.mp3",
                  {&isTreatment, &P1_Back_Touch_Manage},
                  false},
        LevelCase{5, "Phase5", Phase5::scene, 5, Left, nullptr, {&isTreatment, &P5_Back_Touch_Manage}, false},
        LevelCase{8, "Phase5", Phase5::scene, 8, Left, nullptr, {&isTreatment, &P5_Back_Touch_Manage}, false},
        LevelCase{0,
                  "Phase_2",
                  Phase_2::scene,
                  2,
                  Right,
                  "Panel Entry.mp3",
                  {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp},
                  true},
        LevelCase{0,
                  "Phase_3",
                  Phase_3::scene,
                  3,
                  Right,
                  "Panel Entry.mp3",
                  {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment},
                  true},
        LevelCase{0,
                  "Phase_4",
                  Phase_4::scene,
                  4,
                  Right,
                  "Panel Entry.mp3",
                  {&isPurseOpen, &isMakeupOpen, &isHairOpen, &isTreatment},
                  false},
        LevelCase{0,
                  "Phase_6",
                  Phase_6::scene,
                  6,
                  Right,
                  "Panel Entry.mp3",
                  {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment},
                  false},
        LevelCase{0,
                  "Phase_9",
                  Phase_9::scene,
                  9,
                  Right,
                  "Panel Entry.mp3",
                  {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment},
                  false},
        LevelCase{0,
                  "Phase_10",
                  Phase_10::scene,
                  10,
                  Right,
                  "Panel Entry.mp3",
                  {&isFoodPopUp, &isPaintPopUp, &isHairOpen, &isTreatment},
                  true}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.param.row); });

TEST_F(FrontTest, CharacterLevelsTakeTheirLevelNumber) {
    launch();
    struct Case {
        std::function<engine::Scene*()> make;
        int level;
    } cases[] = {{Phase_2::scene, 2}, {Phase_3::scene, 3}, {Phase_4::scene, 4},
                 {Phase_6::scene, 6}, {Phase_9::scene, 9}, {Phase_10::scene, 10}};
    for (const Case& c : cases) {
        // Cleared before each scene, so the number found afterwards can only come from that scene.
        Which_Level = 0;
        runScene(c.make());
        EXPECT_EQ(Which_Level, c.level);
    }
}

// Raises each choice and flag above its starting value first; otherwise the zeros would prove
// nothing.
TEST_F(FrontTest, LevelFourStartsWithNoMakeUpAndNoBraid) {
    launch();
    SelectedLips = SelectedBlush = SelectedGlitter = SelectedEyelower = SelectedSticker = SelectedEyeupper =
        3;
    SelectedChotli = 2;
    isMakeupOpen = isHairOpen = isPurseOpen = true;
    runScene(Phase_4::scene());
    for (int v : {SelectedLips, SelectedBlush, SelectedGlitter, SelectedEyelower, SelectedSticker,
                  SelectedEyeupper, SelectedChotli})
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(isMakeupOpen || isHairOpen || isPurseOpen);
}

TEST_F(FrontTest, LevelOneOffersNoPreviousLevel) {
    launch();
    Which_Level = 1;
    runScene(Phase1::scene());
    auto* panel = findByClass<SettingPanel>(runningScene());
    ASSERT_NE(panel->previousButton, nullptr);
    // The button exists but is scaled to nothing, so code that reaches for previousButton still
    // finds a node.
    EXPECT_FLOAT_EQ(panel->previousButton->getScale(), 0);
    EXPECT_EQ(panel->getZOrder(), 20);
}

// Also checks the studio's order for the back key: ignored while the picture chooser is open, then
// used to close the photo frame, then used to leave.
TEST_F(FrontTest, ColouringStudioKeepsItsNextButtonUnderTheGear) {
    launch();
    runScene(Paint_Images::scene());
    EXPECT_EQ(Which_Level, 11);
    ASSERT_NE(layer<Paint_Images>(), nullptr);
    SettingPanel* panel = PaintImage_Setting.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getZOrder(), 1000);
    engine::MenuItemImage* gear = panel->settingButtons[0];
    EXPECT_FLOAT_EQ(panel->nextButton->getPositionX(), gear->getPositionX());
    // Y grows upwards, so one gear height less puts the button directly below the gear.
    EXPECT_FLOAT_EQ(panel->nextButton->getPositionY(),
                    gear->getPositionY() - gear->boundingBox().size.height);

    runFor(3.0);
    isPaintImage = true;
    back();
    EXPECT_EQ(screen(), "Paint_Images") << "the picture chooser closes itself";
    isPaintImage = false;
    ISCapture = true;
    back();
    // Unlike the levels, where ISCapture merely blocks the key and the test lowers it, the studio
    // lowers the flag itself.
    EXPECT_FALSE(ISCapture) << "the photo frame closes first";
    EXPECT_EQ(screen(), "Paint_Images");
    back();
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 3), 1.5, 2 * kSlack);
}

// Dress_Up comes in two forms: scene() makes the room with its own settings fan, while create()
// makes a layer to lay over a level, without one.
TEST_F(FrontTest, DressUpRoomHasNoNextLevelAndOverALevelIgnoresTheBackKey) {
    launch();
    Which_Level = 12;
    runScene(Dress_Up::scene());
    auto* room = layer<Dress_Up>();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(sett12_call.get(), nullptr);
    EXPECT_EQ(sett12_call->getParent(), room);
    EXPECT_EQ(sett12_call->getZOrder(), 100);
    EXPECT_FLOAT_EQ(sett12_call->nextButton->getScale(), 0);
    // The previous button stands 170 to the right of x = 50, at 220.
    EXPECT_FLOAT_EQ(sett12_call->previousButton->getPositionX(), 50 + 170);

    // The pop-up form, over level 2: no fan of its own, and the key is the level's.
    Which_Level = 2;
    runScene(Phase_2::scene());
    auto* finale = Dress_Up::create();
    layer<Phase_2>()->addChild(finale, 1000);
    EXPECT_EQ(sett12_call.get(), nullptr) << "the room's fan went with the room";
    // Takes the check past the three second lock, so the lock cannot be what makes the key do
    // nothing.
    runFor(3.0);
    // Called on the layer itself, because a real back press would reach the level as well and
    // leave it.
    finale->keyBackClicked();
    EXPECT_EQ(screen(), "Phase_2");
}

TEST_F(FrontTest, TheLevelTableServesLevelsFiveAndEightWithTheKitchen) {
    launch();
    // Indexed by level number, so entry 0 is only a filler and the loop starts at 1.
    const char* want[] = {"",       "Phase1", "Phase_2", "Phase_3",  "Phase_4",      "Phase5",  "Phase_6",
                          "Phase7", "Phase5", "Phase_9", "Phase_10", "Paint_Images", "Dress_Up"};
    for (int level = 1; level <= 12; ++level) {
        Which_Level = level;
        // The scene is made but not run; its single child already tells which level it is.
        engine::Scene* scene = levelScene(level);
        ASSERT_NE(scene, nullptr) << level;
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        EXPECT_STREQ(scene->getChildren()[0]->className(), want[level]);
    }
    // Numbers on either side of 1 to 12 give null, so a caller has to check before running the
    // result.
    EXPECT_EQ(levelScene(0), nullptr);
    EXPECT_EQ(levelScene(13), nullptr);
}

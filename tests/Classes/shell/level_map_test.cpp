// The level map.

#include <engine/scene/sprite.h>

#include "front_fixture.h"
#include "kit/LanguageSelection.h"
#include "shell/Level_Screen.h"

using engine::host::Call;

// Brackets the one second mark: silent at 0.95 s, both calls made by 1.05 s. The host's list is
// cleared first so that calls from the opening itself do not count.
TEST_F(FrontTest, EveryOpeningOfTheMapShowsThePromotionAndTheAdvertAfterOneSecond) {
    launch();
    runScene(Level_Screen::scene());
    EXPECT_EQ(audio().musicFile(), "LEVEL SCREEN MUSIC.mp3");
    EXPECT_FALSE(isMainScreen);
    host().clear();
    runFor(0.95);
    EXPECT_TRUE(host().calls().empty());
    runFor(0.1);
    const std::vector<Call> want = {{"showMore", {}}, {"showInterstitialAd", {}}};
    EXPECT_EQ(host().calls(), want);
    runFor(5);
    EXPECT_EQ(host().count("showInterstitialAd"), 1u) << "once per opening";
}

// One row per board: the scene its tap leads to, and whether a fade comes between.
struct BoardCase {
    int board;
    const char* next;
    bool fades;
};

class BoardTest : public FrontTest, public ::testing::WithParamInterface<BoardCase> {};

// With a fade the transition is itself the running scene for a while, so it is awaited first.
// Board 1 shows the transition after 1.4 s and its story page 1.5 s later; board 11 is at
// Paint_Images after the 1.4 s alone.
TEST_P(BoardTest, StartsItsLevelTheWayTheTableSays) {
    const BoardCase& c = GetParam();
    toLevelMap();
    auto* map = layer<Level_Screen>();
    tap(onScreen(map->boards[c.board]) + engine::Point(0, 30));
    EXPECT_EQ(Which_Level, c.board) << "set at the tap";
    EXPECT_EQ(playTimes("particle 1.mp3").size(), 1u);
    // Touch and keys go off with the tap, or a second press during the 1.4 s could start another
    // departure.
    EXPECT_FALSE(map->isTouchEnabled());
    EXPECT_FALSE(map->isKeypadEnabled());
    const double changed = timeUntilScreen(c.fades ? "RoundFadeTransition" : c.next, 2);
    EXPECT_NEAR(changed, 1.4, 2 * kSlack);
    if (c.fades) {
        EXPECT_NEAR(timeUntilScreen(c.next, 2), 1.5, kSlack);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardTest,
                         ::testing::Values(BoardCase{1, "Common_Starting_Story", true},
                                           BoardCase{5, "Common_Starting_Story", true},
                                           BoardCase{10, "Common_Starting_Story", true},
                                           BoardCase{11, "Paint_Images", false},
                                           BoardCase{12, "Dress_Up", true}),
    [](const auto& info) { return "Board" + std::to_string(info.param.board); });

TEST_F(FrontTest, ATapOnAButtonIsNotATapOnTheBoardUnderIt) {
    toLevelMap();
    auto* map = layer<Level_Screen>();
    // Moves a board beneath the language button so that one tap falls on both.
    map->boards[11]->setPosition(map->languageButton->getPosition() - engine::Point(0, 40));
    tapNode(map->languageButton);
    EXPECT_TRUE(isMultiLanguagePopupOpen);
    // A board sets Which_Level at the tap, so 0 shows that board 11 did not react. The 2.0 s below
    // outlast the 1.4 s it would need to change the screen.
    EXPECT_EQ(Which_Level, 0);
    runFor(2.0);
    EXPECT_EQ(screen(), "Level_Screen");
}

TEST_F(FrontTest, HomeButtonLeadsToTheTitleAfterItsAnimation) {
    toLevelMap();
    auto* map = layer<Level_Screen>();
    tapNode(map->homeButton);
    EXPECT_FALSE(map->isKeypadEnabled());
    EXPECT_EQ(playTimes("Other button.mp3").size(), 1u);
    EXPECT_NEAR(timeUntilScreen("RoundFadeTransition", 1), 0.4, 2 * kSlack);
    EXPECT_NEAR(timeUntilScreen("Main_Screen", 2), 1.5, kSlack);
}

// Opens the map by runScene, not by toLevelMap, so that the three seconds are counted from a known
// moment: 2.9 s is too early, 3.1 s is enough.
TEST_F(FrontTest, MapBackKeyIsOffForThreeSecondsThenReturnsToTheTitle) {
    launch();
    runScene(Level_Screen::scene());
    runFor(2.9);
    back();
    EXPECT_EQ(screen(), "Level_Screen");
    runFor(0.2);
    back();
    EXPECT_NEAR(timeUntilScreen("Main_Screen", 3), 1.5, 2 * kSlack);
}

TEST_F(FrontTest, HouseFivePulsesWithTheFunSpriteOncePerHalfSecond) {
    toLevelMap();
    auto* map = layer<Level_Screen>();
    tapNode(map->houses[5]);
    EXPECT_EQ(map->houses[5]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(map->funSprite->getNumberOfRunningActions(), 1u);
    runFor(0.3);
    // Taps again 0.3 s into the pulse. A second pulse would still be running on the fun sprite at
    // 0.45 s, where none is allowed.
    tapNode(map->houses[5]);
    runFor(0.15);
    EXPECT_EQ(map->funSprite->getNumberOfRunningActions(), 0u) << "the second tap did nothing";
    runFor(0.1);
    EXPECT_EQ(map->houses[5]->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(map->houses[5]->getScaleY(), 1.0f);
}

// The flag and the pop-up have separate lives here: the tap sets the flag, the first back press
// clears it, the pop-up arrives all the same and sets it again, and the second back press removes
// both.
TEST_F(FrontTest, BackKeyBetweenTheLanguagePressAndThePopUpStillLetsItOpen) {
    toLevelMap();
    runFor(2.0);  // back key live
    auto* map = layer<Level_Screen>();
    tapNode(map->languageButton);
    EXPECT_TRUE(isMultiLanguagePopupOpen) << "set at the tap, before the pop-up";
    EXPECT_EQ(lang1.get(), nullptr);
    host().clear();
    back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(host().count("showMore"), 1u);
    EXPECT_EQ(screen(), "Level_Screen") << "the map stays";
    runFor(0.4);
    ASSERT_NE(lang1.get(), nullptr);
    EXPECT_TRUE(map->hasChild(lang1.get()));
    EXPECT_TRUE(isMultiLanguagePopupOpen);

    back();
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    EXPECT_EQ(lang1.get(), nullptr) << "removed from the map";
    EXPECT_EQ(screen(), "Level_Screen");
}

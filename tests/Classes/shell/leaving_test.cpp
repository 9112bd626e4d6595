// Leaving a screen when a child presses fast: a button or an opener, then
// the back key twice within 0.4 s. Each screen leaves once, the screen it
// leaves for is built once, and that screen takes the next press.

#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <algorithm>
#include <functional>

#include "front_fixture.h"
#include "kit/LanguageSelection.h"
#include "kit/SettingPanel.h"
#include "levels/characters/Phase_3.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Common_Starting_Story.h"
#include "shell/FirstStory_View.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"

// LeaveCase takes a LeavingTest in its function type, while LeavingTest needs LeaveCase as its
// parameter, so one of them has to be declared ahead.
class LeavingTest;

// One way of leaving a screen. The name becomes the test's suffix, so it must be unique and made
// of letters, digits or underscores.
struct LeaveCase {
    const char* name;
    // Reaches the screen and presses its button; the two back presses follow.
    std::function<void(LeavingTest&)> press;
    // Class name of the screen that must follow. It is also the tail of the name sent to analytics
    // and picks the branch in expectUsable.
    const char* next;
};

// GoogleTest finds this by overload and prints the case's name in failures in place of raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// Runs each LeaveCase. The cases are lambdas outside the class, so the openers are public and the
// using lines below make the fixture's own helpers callable through a LeavingTest reference.
class LeavingTest : public FrontTest, public ::testing::WithParamInterface<LeaveCase> {
public:
    // Opens a screen with its back key live.
    void openTitle() {
        toTitle();
        runFor(3.1);
    }
    void openMap() {
        toLevelMap();
        // Shorter than the 3.1 s elsewhere, because toLevelMap has already used up part of the
        // map's three second back key lock.
        runFor(2.0);
    }
    void openFirstStory() {
        launch();
        runScene(FirstStory_View::scene());
        runFor(3.1);
    }
    void openStoryPage(int level) {
        launch();
        // Set before the scene is made, since the page belongs to this level: with 3, its skip
        // button leads to Phase_3.
        Which_Level = level;
        runScene(Common_Starting_Story::scene());
        runFor(3.1);
    }
    void openLevel() {
        launch();
        Which_Level = 3;
        runScene(Phase_3::scene());
        runFor(3.1);
    }
    // The fan of the running level, opened.
    SettingPanel* openFan() {
        auto* panel = findByClass<SettingPanel>(runningScene());
        // Calls the panel's handler directly with the gear, button 0, so no touch position is
        // involved; the 1.1 s then let the fan open.
        panel->ActionOnSettingPanel(panel->settingButtons[0]);
        runFor(1.1);
        return panel;
    }
    void press(SettingPanel* panel, engine::MenuItemImage* item) { panel->ActionOnSettingPanel(item); }

    using FrontTest::layer;
    using FrontTest::onScreen;
    using FrontTest::playTimes;
    using FrontTest::runFor;
    using FrontTest::tap;
    using FrontTest::tapNode;
    using FrontTest::toLevelMap;
    using FrontTest::toTitle;

    // The next screen takes a press: the thing that press should start happens.
    void expectUsable(const std::string& next) {
        // Adds the screen's name to each failure in this function, which several cases share.
        SCOPED_TRACE("usable: " + next);
        if (next == "Main_Screen") {
            runFor(3.1);
            auto* title = layer<Main_Screen>();
            tapNode(title->languageButton);
            EXPECT_NE(lang.get(), nullptr) << "the title's language pop-up opens";
            // The check above does not stop the test, so the pointer is tested again before it is
            // used.
            EXPECT_TRUE(lang.get() && title->hasChild(lang.get()));
        } else if (next == "Level_Screen") {
            runFor(1.3);
            // Board 3 brings up the story page of level 3. timeUntilScreen gives a negative number
            // when the screen does not come within the limit.
            tap(onScreen(layer<Level_Screen>()->boards[3]) + engine::Point(0, 30));
            EXPECT_GE(timeUntilScreen("Common_Starting_Story", 4), 0);
        } else if (next == "FirstStory_View") {
            runFor(0.5);
            tapNode(layer<FirstStory_View>()->skipButton);
            EXPECT_GE(timeUntilScreen("Level_Screen", 3), 0);
        } else if (next == "Common_Starting_Story") {
            runFor(3.1);
            tapNode(layer<Common_Starting_Story>()->skipButton);
            EXPECT_GE(timeUntilScreen("Phase_3", 1), 0);
        } else if (next == "Phase_3") {
            runFor(3.1);
            // The level is proved by its back key rather than by a button, so the wait has to
            // outlast the three second lock.
            back();
            EXPECT_GE(timeUntilScreen("Level_Screen", 3), 0);
        } else {
            // A new case with an unknown next screen fails here instead of passing unchecked.
            ADD_FAILURE() << "no proof for " << next;
        }
    }
};

// The first back press follows the button at once and the second comes 0.2 s later. In the cases
// named after the back key, the press function only opens the screen, so the first back press is
// the one that leaves and the second is the one to be ignored.
TEST_P(LeavingTest, TwoBackPressesAfterAButtonLeaveOnceForAUsableScreen) {
    const LeaveCase& c = GetParam();
    c.press(*this);
    back();
    runFor(0.2);
    back();
    ASSERT_GE(timeUntilScreen(c.next, 5), 0) << "still on " << screen();
    runFor(0.1);

    // Built once (no case shows it before): a scene made for a refused change
    // would have sent its name too.
    const std::vector<std::string> sent = analytics();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "morrowvale_" + std::string(c.next)), 1)
        << "screen names sent: " << testing::PrintToString(sent);
    // The map sets this flag as soon as its language button is tapped, so a departure before the
    // pop-up has come could leave it standing.
    EXPECT_FALSE(isMultiLanguagePopupOpen);
    expectUsable(c.next);
}

INSTANTIATE_TEST_SUITE_P(
    FrontScreens, LeavingTest,
    ::testing::Values(
        LeaveCase{"TitlePlay",
                  [](LeavingTest& t) {
                      t.openTitle();
                      t.tapNode(t.layer<Main_Screen>()->playButton);
                  },
                  "FirstStory_View"},
        LeaveCase{"MapLanguageButton",
                  [](LeavingTest& t) {
                      t.openMap();
                      // The first back press is spent on clearing the pop-up flag and the map
                      // stays; the second one leaves it.
                      t.tapNode(t.layer<Level_Screen>()->languageButton);
                  },
                  "Main_Screen"},
        LeaveCase{"MapLanguageChosen",
                  [](LeavingTest& t) {
                      t.openMap();
                      t.tapNode(t.layer<Level_Screen>()->languageButton);
                      t.runFor(2.0);  // the map's touch is back
                      // Ends only this lambda, not the test, but it keeps the next line from
                      // reading buttons through a null pointer.
                      ASSERT_NE(lang1.get(), nullptr);
                      t.tapNode(lang1.get()->languageButtons[3]);
                      // The pop-up has moved away: the map's own button is in reach again.
                      t.tapNode(t.layer<Level_Screen>()->languageButton);
                  },
                  "Main_Screen"},
        LeaveCase{"MapHomeButton",
                  [](LeavingTest& t) {
                      t.openMap();
                      t.tapNode(t.layer<Level_Screen>()->homeButton);
                  },
                  "Main_Screen"},
        LeaveCase{"MapBoard",
                  [](LeavingTest& t) {
                      t.openMap();
                      // Board 3 sets Which_Level to 3, which expectUsable relies on when it skips
                      // the story page and waits for Phase_3.
                      t.tap(t.onScreen(t.layer<Level_Screen>()->boards[3]) + engine::Point(0, 30));
                  },
                  "Common_Starting_Story"},
        LeaveCase{"MapBackKey", [](LeavingTest& t) { t.openMap(); }, "Main_Screen"},
        LeaveCase{"FirstStorySkip",
                  [](LeavingTest& t) {
                      t.openFirstStory();
                      t.tapNode(t.layer<FirstStory_View>()->skipButton);
                  },
                  "Level_Screen"},
        LeaveCase{"FirstStoryBackKey", [](LeavingTest& t) { t.openFirstStory(); }, "Main_Screen"},
        LeaveCase{"StoryPageSkip",
                  [](LeavingTest& t) {
                      t.openStoryPage(3);
                      t.tapNode(t.layer<Common_Starting_Story>()->skipButton);
                  },
                  "Phase_3"},
        LeaveCase{"StoryPageBackKey", [](LeavingTest& t) { t.openStoryPage(3); }, "Level_Screen"},
        LeaveCase{"EndingPageSkip",
                  [](LeavingTest& t) {
                      t.openLevel();
                      auto* page = Common_Ending_Story::create();
                      // The ending page is no scene of its own but a layer over the running level,
                      // so leaving it replaces the level's scene too.
                      t.layer<Phase_3>()->addChild(page, 1000);
                      t.runFor(3.0);
                      t.tapNode(page->skipButton);
                      EXPECT_EQ(t.playTimes("tap button_phase1.mp3").size(), 1u);
                  },
                  "Level_Screen"},
        LeaveCase{"LevelFanHome",
                  [](LeavingTest& t) {
                      t.openLevel();
                      SettingPanel* panel = t.openFan();
                      t.press(panel, panel->settingButtons[1]);
                  },
                  "Level_Screen"},
        LeaveCase{"LevelFanPrevious",
                  [](LeavingTest& t) {
                      t.openLevel();
                      SettingPanel* panel = t.openFan();
                      // Set after the level has opened, because Phase_3 sets Which_Level to 3
                      // itself. From 4 the previous level is 3, so the story page that follows
                      // leads on to Phase_3, as expectUsable demands.
                      Which_Level = 4;
                      t.press(panel, panel->previousButton);
                  },
                  "Common_Starting_Story"},
        LeaveCase{"LevelBackKey", [](LeavingTest& t) { t.openLevel(); }, "Level_Screen"}),
    [](const auto& info) { return std::string(info.param.name); });

// Left just before the clouds are due (5.0 s): the scene layer's own chain
// stops with the rest, and no cloud comes during the fade.
class FirstStoryLeaveTest : public FrontTest {
protected:
    // Counts seconds from the opening of the story. The 2.0 s after the new screen has come carry
    // the clock past 5.0 s even from the earliest start, 4.0 s, so a chain still running would
    // have played the cloud sound by then.
    void leaveAt(double seconds, bool skip) {
        launch();
        runScene(FirstStory_View::scene());
        runFor(seconds);
        if (skip)
            tapNode(layer<FirstStory_View>()->skipButton);
        else
            back();
        ASSERT_GE(timeUntilScreen(skip ? "Level_Screen" : "Main_Screen", 3), 0);
        runFor(2.0);
        EXPECT_EQ(playTimes("Cloud Entry.mp3").size(), 0u);
    }
};

TEST_F(FirstStoryLeaveTest, SkipDuringThePanToTheSky) { leaveAt(4.4, true); }
TEST_F(FirstStoryLeaveTest, BackKeyDuringThePanToTheSky) { leaveAt(4.0, false); }

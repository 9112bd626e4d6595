// The first story scene.

#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include "front_fixture.h"
#include "kit/GameSkeleton.h"
#include "shell/FirstStory_View.h"

// Launches the game, replaces its scene with the story and notes the clock. The cue times in the
// tests count from that moment, not from the launch.
class FirstStoryTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        launch();
        runScene(FirstStory_View::scene());
        story = layer<FirstStory_View>();
        ASSERT_NE(story, nullptr);
        opened = now();
    }
    double since(double t) const { return t - opened; }

    FirstStory_View* story = nullptr;
    double opened = 0;
};

TEST_F(FirstStoryTest, WithoutATouchTheTimelineEndsInTheLevelMap) {
    EXPECT_EQ(story->titleLabel->getString(), "SOME TIME AGO") << "English from the table";
    // The wait is measured from this call, which comes right after opening, so it equals the
    // story's own time. The map follows 1.5 s after the fade begins, at about 18 s.
    const double fade = timeUntilScreen("RoundFadeTransition", 20);
    EXPECT_NEAR(fade, 16.5, 2 * kSlack);

    struct Cue {
        const char* file;
        double at;
    } cues[] = {{"SOME TIME AGO.mp3", 1.0},
                {"STORY .mp3", 3.0},
                {"Cloud Entry.mp3", 5.0},
                {"Cloud Exit.mp3", 10.0},
                {"HELP THEM TO WAKE THEM ALL UP .mp3", 15.0}};
    for (const Cue& cue : cues) {
        auto times = playTimes(cue.file);
        // The history of played effects is read after the timeline has run. One entry means the
        // cue neither failed to play nor repeated, and makes times[0] valid.
        ASSERT_EQ(times.size(), 1u) << cue.file;
        EXPECT_NEAR(since(times[0]), cue.at, 2 * kSlack) << cue.file;
    }
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 3), 1.5, kSlack);
    const std::vector<std::string> want = {"morrowvale_FirstStory_View", "morrowvale_Level_Screen"};
    EXPECT_EQ(analytics(), want);
}

TEST_F(FirstStoryTest, SleepersAreSwitchedOnBehindTheCurtainAndShownByThePanBack) {
    runFor(5.6);
    GameSkeleton* sleeper = story->characters[FirstStory_View::Sleeper2];
    EXPECT_FLOAT_EQ(sleeper->getScaleX(), 0.65f);
    EXPECT_LT(story->sceneLayer->getPositionY(), -999) << "panned up to the sky";
    runFor(6.0);  // 11.6 s
    EXPECT_FLOAT_EQ(story->sceneLayer->getPositionY(), 0) << "back at 11.5 s";
    runFor(3.5);  // 15.1 s: the close-up
    // The close-up hides the sleeper by scaling it to 0, so the scale is checked rather than
    // visibility.
    EXPECT_FLOAT_EQ(sleeper->getScaleX(), 0);
    EXPECT_TRUE(story->zoomBackground->isVisible());
    EXPECT_TRUE(story->storyMask->isVisible() == false) << "the mask shows at 16.0 s";
    runFor(1.0);
    EXPECT_TRUE(story->storyMask->isVisible());
}

TEST_F(FirstStoryTest, SkipDuringTheTitleCardGoesToTheMapAndTheStoryNeverStarts) {
    runFor(1.0);
    tapNode(story->skipButton);
    EXPECT_EQ(playTimes("tap button.mp3").size(), 1u);
    // The tap sound is in the history but no longer playing: the skip silences its own click too.
    EXPECT_TRUE(audio().playingEffects().empty()) << "all effects stop";
    EXPECT_FALSE(story->isKeypadEnabled()) << "no back key once the way out has started";
    EXPECT_NEAR(timeUntilScreen("RoundFadeTransition", 1), 0.2, kSlack);
    EXPECT_GE(timeUntilScreen("Level_Screen", 3), 0);
    // At least 1.0 + 0.2 + 3.0 = 4.2 s have passed since opening by the end of this run, well
    // beyond the 3.0 s at which the story cue would have played.
    runFor(3.0);
    EXPECT_TRUE(playTimes("STORY .mp3").empty()) << "Stand_LayerCome never runs";
}

TEST_F(FirstStoryTest, BackKeyIsOffForThreeSecondsThenReturnsToTheTitle) {
    back();
    runFor(1.0);
    EXPECT_EQ(screen(), "FirstStory_View");
    // 1.0 + 2.1 = 3.1 s, just past the three seconds in which the key is ignored.
    runFor(2.1);
    back();
    // A wait of zero means the transition is already up when back() returns.
    EXPECT_EQ(timeUntilScreen("RoundFadeTransition", 0.1), 0.0);
    EXPECT_NEAR(timeUntilScreen("Main_Screen", 3), 1.5, kSlack);
    EXPECT_TRUE(playTimes("Cloud Entry.mp3").empty()) << "the timeline was cancelled";
}

TEST_F(FirstStoryTest, TheTimelinesOwnExitSwitchesTheBackKeyOff) {
    // The two runs end at 16.45 s and 16.55 s, on either side of the fade at 16.5 s.
    runFor(16.45);
    ASSERT_TRUE(story->isKeypadEnabled());
    runFor(0.1);
    EXPECT_FALSE(story->isKeypadEnabled());
}

// The starting and ending story pages and the level-to-scene table.

#include <engine/base/log.h>
#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include "front_fixture.h"
#include "kit/GameSkeleton.h"
#include "levels/horse/Phase1.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Common_Starting_Story.h"

namespace {

// A null node and an empty track 1 both give "", so a comparison with an animation name then fails
// as an ordinary expectation instead of crashing.
std::string animationOn(GameSkeleton* node) {
    auto* entry = node ? node->getCurrent(1) : nullptr;
    return entry ? entry->getAnimationName() : "";
}

// A null node gives "", which is how the tests check that a single-speaker page has no second
// skeleton.
std::string jsonOf(GameSkeleton* node) { return node ? node->getAsset()->jsonFile() : ""; }

// One level's narration: two voice lines, each after its wait; a line's
// file "" is a step without voice.
struct Narration {
    // Written to Which_Level before the page is created, and used in the name of the generated
    // test case.
    int level;
    const char* first;
    const char* second;  // "" on a single-speaker page
    // Seconds from the opening of the page to the first voice; wait2 counts from the end of the
    // first step instead.
    double wait1;
    const char* voice1;
    double length1;
    double wait2;
    const char* voice2;
    double length2;
    // Compared as a whole with screen(), so "Phase5" and "Phase_4" must each keep their own
    // spelling. The ending rows leave it "", as that test waits for the map.
    const char* levelClass;  // the scene the starting page starts
};

// Seconds after the opening: 1.0 + 5.58 + 0.5 = 7.08 on level 1's starting page.
double voice2Start(const Narration& n) { return n.wait1 + n.length1 + n.wait2; }
// The moment the page is expected to move on: 7.08 + 5.24 = 12.32 s on level 1's starting page.
double end(const Narration& n) { return voice2Start(n) + n.length2; }

// Works on recorded calls, so it has to run after the page has reached its end and before the
// recording is cleared. The recorded times are on the same clock as now(), so opened must be read
// just before the page is created.
void expectNarration(const Narration& n, const engine::RecordingAudio& audio, double opened) {
    auto plays = audio.callsOf("playEffect", n.voice1);
    ASSERT_EQ(plays.size(), 1u) << n.voice1;
    EXPECT_NEAR(plays[0].t - opened, n.wait1, 2 * kSlack);
    bool cut = false;
    // The stop is matched by the id recorded with the play, not by file. Stops of other sounds are
    // passed over, while each stop of this id has to fall at the end of the first step, 1.0 + 5.58
    // = 6.58 s on level 1's starting page.
    for (const auto& stop : audio.callsOf("stopEffect"))
        if (stop.id == plays[0].id) {
            EXPECT_NEAR(stop.t - opened, n.wait1 + n.length1, 2 * kSlack) << "cut at the end of its step";
            cut = true;
        }
    // Without the flag a voice that was never stopped would pass, since the loop would have
    // nothing to compare.
    EXPECT_TRUE(cut);
    if (*n.voice2) {
        auto second = audio.callsOf("playEffect", n.voice2);
        ASSERT_EQ(second.size(), 1u) << n.voice2;
        // One slack more than for the first voice, because this start lies two steps further on
        // and small delays add up.
        EXPECT_NEAR(second[0].t - opened, voice2Start(n), 3 * kSlack);
    }
}

}  // namespace

class StartingPageTest : public FrontTest, public ::testing::WithParamInterface<Narration> {};

// The level is chosen through Which_Level, so it is set before scene() builds the page. The
// skeletons are checked at once, while the page is still running; after the wait the level scene
// has replaced it and the page pointer must not be used.
TEST_P(StartingPageTest, NarratesAndStartsTheLevelScene) {
    const Narration& n = GetParam();
    launch();
    Which_Level = n.level;
    const double opened = now();
    runScene(Common_Starting_Story::scene());
    auto* page = layer<Common_Starting_Story>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(jsonOf(page->firstSkeleton), std::string(n.first) + ".json");
    EXPECT_EQ(jsonOf(page->secondSkeleton), *n.second ? std::string(n.second) + ".json" : "");
    EXPECT_EQ(page->isTwoSpeaker(), *n.second != 0);

    // The extra second only keeps a stuck page from running on; the next line holds the tight
    // bound.
    ASSERT_TRUE(runUntil([&] { return screen() == n.levelClass; }, end(n) + 1)) << screen();
    EXPECT_NEAR(now() - opened, end(n), 3 * kSlack);
    expectNarration(n, audio(), opened);
    // Counted after the level has started, so a redirect that ran twice would show up as a second
    // sound.
    EXPECT_EQ(playTimes("P5_tap button.mp3").size(), 1u);
    // Levels 5 and 8 start the same Phase5 scene, so the number is what still tells them apart.
    EXPECT_EQ(Which_Level, n.level);
}

// File names are matched exactly against the recording, so their odd spelling, punctuation and
// spaces have to stay. A row's times add up to its end: level 3 gives 0.3 + 6.41 + 0.5 + 4.1 =
// 11.31 s.
INSTANTIATE_TEST_SUITE_P(
    Levels, StartingPageTest,
    ::testing::Values(
        Narration{1, "Charcter_01", "", 1.0,
                  "I need to go on a journey, but my horse is yawning away in sleep!.mp3", 5.58, 0.5,
                  "Let's use the horn to wake him up with a big loud beep!.mp3", 5.24, "Phase1"},
        Narration{2, "Charcter_02", "", 1.3, "Anna slept away while having her meal!.mp3", 3.7, 2.0,
                  "We should immediately wake her up and help her to get clean and dresssed up!.mp3", 6.07,
                  "Phase_2"},
        Narration{3, "Charcter_02", "", 0.3, "oh god.. Suzy is all smeared in paint, nails and glue.mp3",
                  6.41, 0.5, "Let's clean her up quick, it's even gone in her shoe.mp3", 4.1, "Phase_3"},
        Narration{4, "Charcter_01", "Charcter_02", 1.0,
                  "Elly was getting her gown done up, and now she is a mess!.mp3", 4.8, 0.8,
                  "She fell asleep in all the needles and is stuck to her dress!.mp3", 5.37, "Phase_4"},
        Narration{5, "Charcter_02", "Charcter_03", 1.0, "All the staff , have just awoken!.mp3", 2.79, 1.7,
                  "Let's make them some great food, so their hunger may be broken!.mp3", 4.8, "Phase5"},
        Narration{6, "Charcter_03", "", 1.0, "Uh oh! The curse gets stronger as the palace grows near!.mp3",
                  4.56, 1.3, "Sleeping beauty fell asleep while driving her carriage, poor dear!.mp3", 5.53,
                  "Phase_6"},
        Narration{7, "Charcter_03", "", 1.0, "The horse got stuck in the magical flowers!.mp3", 3.47, 0.5,
                  "We better help him out, or we will be stuck for hours!.mp3", 4.25, "Phase7"},
        Narration{8, "Charcter_03", "Charcter_01", 1.0,
                  "We have reached the palace and the princely staff is hungry!.mp3", 4.61, 1.5,
                  "Let's make them some food, so they can greet the guests nicely!.mp3", 4.72, "Phase5"},
        Narration{9, "Charcter_01", "Charcter_03", 1.0,
                  "Suzy woke the princely dogs and they were overly grateful!.mp3", 4.56, 1.0,
                  "Now she is a mess, but at least they are thankful!.mp3", 4.67, "Phase_9"},
        Narration{10, "Charcter_02", "Charcter_01", 0.5,
                  "Finally we have found the sleeping king and queen!.mp3", 4.59, 1.1,
                  "Now it's time to wake them and get them nice and clean!.mp3", 4.56, "Phase_10"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class EndingPageTest : public FrontTest, public ::testing::WithParamInterface<Narration> {};

// The ending page is a layer on a running level, not a scene, so screen() does not change until
// the fade starts. Which_Level has to be set between entering the level and creating the page, or
// the page would tell level 1's story.
TEST_P(EndingPageTest, NarratesOverTheLevelAndReturnsToTheMap) {
    const Narration& n = GetParam();
    launch();
    runScene(Phase1::scene());
    // Level 1's scene hosts every level's page: it sets Which_Level to 1 itself.
    Which_Level = n.level;
    const double opened = now();
    auto* page = Common_Ending_Story::create();
    layer<Phase1>()->addChild(page, 1000);
    EXPECT_EQ(jsonOf(page->firstSkeleton), std::string(n.first) + ".json");
    EXPECT_EQ(jsonOf(page->secondSkeleton), *n.second ? std::string(n.second) + ".json" : "");
    EXPECT_FLOAT_EQ(page->background->getPositionX(), 10000) << "parked: it only carries the voices";

    // While a transition runs, screen() gives its class, so the end of the narration is seen as
    // the start of the fade.
    ASSERT_TRUE(runUntil([&] { return screen() == "RoundFadeTransition"; }, end(n) + 1));
    EXPECT_NEAR(now() - opened, end(n), 3 * kSlack);
    expectNarration(n, audio(), opened);
    EXPECT_EQ(playTimes("P5_tap button.mp3").size(), 0u) << "no sound of its own";
    // Counted from the start of the fade just reached, so it measures the fade alone.
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 2), 1.0, kSlack);
}

// The lengths are step times of the page, not properties of the files: level 5's second file has
// 4.48 s here and 4.8 s on the starting page. Level 1 has no second voice but still waits, ending
// at 1.0 + 5.45 + 3.57 = 10.02 s. Level 4 has no second wait, so its second voice starts at 5.8 s,
// just as the first is cut.
INSTANTIATE_TEST_SUITE_P(
    Levels, EndingPageTest,
    ::testing::Values(
        Narration{1, "Charcter_01", "", 1.0,
                  "Common horsey! Let's show this witch that she cant beat us!.mp3", 5.45, 3.57, "", 0, ""},
        Narration{2, "Charcter_02", "Charcter_03", 1.0, "Anna slept away while having her meal!.mp3", 3.7, 0.8,
                  "We should immediately wake her up and help her to get clean and dresssed up!.mp3", 6.07, ""},
        Narration{3, "Charcter_03", "Charcter_02", 0.5,
                  "oh god.. Suzy is all smeared in paint, nails and glue.mp3", 6.41, 2.0,
                  "Let's clean her up quick, it's even gone in her shoe.mp3", 6.07, ""},
        Narration{4, "Charcter_01", "Charcter_02", 1.0,
                  "Elly was getting her gown done up, and now she is a mess!.mp3", 4.8, 0,
                  "She fell asleep in all the needles and is stuck to her dress!.mp3", 5.37, ""},
        Narration{5, "Charcter_02", "Charcter_03", 1.0, "All the staff , have just awoken!.mp3", 2.79, 0.4,
                  "Let's make them some great food, so their hunger may be broken!.mp3", 4.48, ""},
        Narration{6, "Charcter_02", "Charcter_03", 1.0,
                  "Thank god you are awake, that was a really close call!.mp3", 4.82, 0.4,
                  "We must be careful in the garden for it has grown really tall!.mp3", 4.95, ""},
        Narration{7, "Charcter_03", "", 1.0, "Horsey is free and happy as a newborn !.mp3", 3.78, 1.5,
                  "Let's head to the palace and wake the others!.mp3", 3.15, ""},
        Narration{8, "Charcter_03", "Charcter_01", 1.0,
                  "The princely staff has eaten and are tending to their princely duties!.mp3", 5.89, 1.5,
                  "We should wake the princely dogs, they are snoring, the little cuties!.mp3", 5.89, ""},
        Narration{9, "Charcter_01", "Charcter_03", 1.0,
                  "Suzy you are finally clean, and now we are so close!.mp3", 5.16, 0.15,
                  "The king and queen must be woken from their long doze!.mp3", 4.77, ""},
        Narration{10, "Charcter_02", "Charcter_01", 1.0, "The king and queen are awake now!.mp3", 2.71, 1.5,
                  "Be careful the wicked witch is also back now !.mp3", 3.83, ""}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class StoryPageTest : public FrontTest {
protected:
    // The returned page belongs to the running scene; use it only until that scene is replaced.
    Common_Starting_Story* openPage(int level) {
        launch();
        Which_Level = level;
        runScene(Common_Starting_Story::scene());
        return layer<Common_Starting_Story>();
    }
};

TEST_F(StoryPageTest, SkipButtonWorksOnlyOnceItHasRisen) {
    auto* page = openPage(1);
    runFor(1.0);
    // A fixed point instead of tapNode, which would follow the button to wherever it is at that
    // moment.
    tap(engine::Point(695, 80));
    EXPECT_TRUE(playTimes("tap button_phase1.mp3").empty()) << "still a screen height below";

    // Now 3.0 s in: the button has risen and the first voice, due from 1.0 to 6.58 s, is still
    // playing, so the skip has something to cut.
    runFor(2.0);
    tapNode(page->skipButton);
    auto taps = audio().callsOf("playEffect", "tap button_phase1.mp3");
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_FALSE(audio().isEffectPlaying(taps[0].id)) << "cut by the stop of all effects";
    EXPECT_EQ(playTimes("P5_tap button.mp3").size(), 1u);
    auto voice = audio().callsOf("playEffect",
                                 "I need to go on a journey, but my horse is yawning away in sleep!.mp3");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_FALSE(audio().isEffectPlaying(voice[0].id));
    // One frame is enough for the new scene to take over; with a fade, screen() would name the
    // transition here.
    step();
    EXPECT_EQ(screen(), "Phase1") << "no transition";
    // Runs to about 13 s, past the 12.32 s at which the untouched narration would have redirected
    // and played the sound again.
    runFor(10);
    EXPECT_EQ(playTimes("P5_tap button.mp3").size(), 1u) << "the narration no longer reaches View_Redirect";
}

TEST_F(StoryPageTest, BackKeyReturnsToTheMapAndTheLevelNeverStarts) {
    auto* page = openPage(1);
    // This press comes too early and must do nothing. The 2.8 s that follow are longer than the
    // 1.0 s fade, so a press that counted would already show the map.
    back();
    runFor(2.8);
    EXPECT_EQ(screen(), "Common_Starting_Story") << "off for 3.0 s";
    runFor(9.2);  // 12.0 s: the narration would end 0.32 s into the fade
    back();
    // With the keypad off, another press cannot ask for the map a second time during the fade.
    EXPECT_FALSE(page->isKeypadEnabled());
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 2), 1.0, kSlack);
    runFor(1.0);
    EXPECT_EQ(screen(), "Level_Screen");
    EXPECT_TRUE(playTimes("P5_tap button.mp3").empty());
}

TEST_F(StoryPageTest, APageForALevelWithoutAStoryGoesBackToTheMap) {
    launch();
    // The values just below and just above the levels 1 to 10, and a negative one.
    for (int level : {0, 11, -3}) {
        SCOPED_TRACE(level);
        // Clears the log of the round before, so that each level has to write its own message.
        engine::logbook::clear();
        Which_Level = level;
        runScene(Common_Starting_Story::scene());
        EXPECT_TRUE(logContains("no story page for level"));
        EXPECT_GE(timeUntilScreen("Level_Screen", 2), 0);
        EXPECT_EQ(analytics().back(), "morrowvale_Level_Screen");
    }
}

// The first bubble has two groups of four lines, one for each sentence, and both groups share one
// place. The first must therefore be fully faded out before the second shows, or the texts would
// lie on top of each other.
TEST_F(StoryPageTest, SingleSpeakerLinesFadeInAndTheFirstSentenceMakesWay) {
    auto* page = openPage(1);
    EXPECT_EQ(page->firstBubbleLines[4]->getString(), "Let's use the");
    EXPECT_FLOAT_EQ(page->firstBubbleLines[0]->getFontSize(), 30) << "shrunk while still empty";
    runFor(1.0 + 1.2 + 1.0);  // line 2 fully in
    EXPECT_EQ(page->firstBubbleLines[1]->getOpacity(), 255);
    EXPECT_EQ(page->firstBubbleLines[3]->getOpacity(), 0);
    runFor(2.9);  // 6.1 s: the hand-over
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page->firstBubbleLines[i]->getOpacity(), 0) << i;
    runFor(1.0 + 4.8);  // 11.9 s: line 5 waited 1.0 + 4 * 1.2 from 1.0 s
    EXPECT_EQ(page->firstBubbleLines[4]->getOpacity(), 255);
    EXPECT_EQ(page->firstBubbleLines[4]->getPosition(), page->firstBubbleLines[0]->getPosition());
}

TEST_F(StoryPageTest, TwoSpeakersHandOverAtSixSeconds) {
    auto* page = openPage(8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page->secondBubbleLines[i]->getString(), "");
        EXPECT_EQ(page->firstBubbleLines[i + 4]->getString(), "");
    }
    EXPECT_EQ(page->secondBubbleLines[4]->getString(), "Let's make them");
    EXPECT_EQ(animationOn(page->firstSkeleton), "Speech");
    EXPECT_EQ(animationOn(page->secondSkeleton), "Idle");
    EXPECT_FLOAT_EQ(page->secondBubble->getScale(), 0);
    // Just past the hand-over: the animations have swapped, but the bubbles need the further
    // second below to finish scaling.
    runFor(6.05);
    EXPECT_EQ(animationOn(page->firstSkeleton), "Idle");
    EXPECT_EQ(animationOn(page->secondSkeleton), "Speech");
    runFor(1.0);
    EXPECT_FLOAT_EQ(page->secondBubble->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(page->firstBubble->getScale(), 0);
}

TEST_F(StoryPageTest, EndingSkipPlaysOnlyItsTapAndFadesToTheMap) {
    launch();
    Which_Level = 7;
    runScene(Phase1::scene());
    auto* page = Common_Ending_Story::create();
    layer<Phase1>()->addChild(page, 1000);
    runFor(3.0);
    // The first voice has been playing since 1.0 s; clearing it leaves the recording to what the
    // tap causes.
    audio().clearCalls();
    tapNode(page->skipButton);
    ASSERT_EQ(audio().countOf("playEffect"), 1u);
    // Index 0 of the calls of every kind, so the tap sound also has to come before any stop of the
    // voices.
    EXPECT_EQ(audio().calls()[0].file, "tap button_phase1.mp3");
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 2), 1.0, 2 * kSlack);
    EXPECT_EQ(audio().countOf("playEffect", "Let's head to the palace and wake the others!.mp3"), 0u);
}

/*
 * Checks what the start of the game leaves behind in the host, the settings store, the globals,
 * the director and the sound. Most tests first fill the store with values unlike the expected
 * ones, so that a later check can tell a fresh write from a leftover, and then call launch(). The
 * skeleton tests call resetSkeletonCacheBookkeeping() alone, which keeps its loop apart from the
 * rest of the start. Store entries have to be in place before either call, because both act on
 * what they find there.
 */
#include <engine/audio/recording_audio.h>
#include <engine/scene/scene.h>

#include <climits>

#include "shell/SplashScreen.h"
#include "shell_fixture.h"

using engine::host::Call;

// The order is proved by snapshots: the observer copies the store and the globals at each host
// call, and the checks below compare early and late copies.
TEST_F(ShellTest, LaunchTalksToTheHostAndTheStoreInOrder) {
    // Leftovers of an earlier run that the launch must overwrite.
    settings().setFloatForKey("Scale_Ratio", 0.5f);
    settings().setBoolForKey("Ad_Gravity_Bottom", false);
    settings().flush();

    // What the store and the globals hold at each host call.
    struct Seen {
        std::string call;
        float scaleRatio;
        bool gravity;
        int spineReset;
        int green1;
        float width;
    };
    std::vector<Seen> seen;
    host().setDeviceLanguage("fr");
    host().setObserver([&](const Call& c) {
        // The default of -1 marks SpineResetData as not yet written, which a stored number such as
        // 1000 cannot be mistaken for.
        seen.push_back({c.name, settings().getFloatForKey("Scale_Ratio"),
                        settings().getBoolForKey("Ad_Gravity_Bottom"),
                        settings().getIntegerForKey("SpineResetData", -1), Gcolor[1], My_ScreenSize.width});
    });
    launch();

    // The position in this list is also the index into seen: 0 is the tracker, 2 the language
    // call, 4 the splash screen's first call.
    const std::vector<Call> want = {
        {"setTrackerWithTrackingId", {"UA-27350918-4"}},
        {"getCurrentLanguage", {}},
        {"call_multilang", {"19"}},
        {"getCurrentLanguage", {}},
        {"hideMore", {}},  // the splash screen's own init
        {"mainScreenFalse", {}},
    };
    EXPECT_EQ(host().calls(), want);
    // The size has to stop the test on a mismatch, since seen[4] is read further down.
    ASSERT_EQ(seen.size(), want.size());
    // Tracker first: nothing else has happened yet.
    EXPECT_EQ(seen[0].width, 0);
    EXPECT_EQ(seen[0].green1, 0);
    EXPECT_EQ(seen[0].spineReset, -1);
    // Language after the palette and the skeleton reset, before the banner keys.
    EXPECT_EQ(seen[2].width, 768);
    EXPECT_EQ(seen[2].green1, 174);
    EXPECT_EQ(seen[2].spineReset, 1000);
    // Still the leftover 0.5 and false, so neither banner key has been written at this point.
    EXPECT_FLOAT_EQ(seen[2].scaleRatio, 0.5f);
    EXPECT_FALSE(seen[2].gravity);
    // The splash is built after both banner keys are written.
    EXPECT_FLOAT_EQ(seen[4].scaleRatio, 1.0f);
    EXPECT_TRUE(seen[4].gravity);

    EXPECT_EQ(LanguageID, 19);
    EXPECT_EQ(My_ScreenSize, engine::Size(768, 1024));
    EXPECT_EQ(Bcolor[2], 413);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(GameApp::getInstance(), app());
    EXPECT_TRUE(logContains("in splashscreen"));
}

TEST_F(ShellTest, LaunchRunsTheSplashUnsqueezedAndAnchoredAtTheTop) {
    launch();
    engine::Scene* scene = runningScene();
    ASSERT_NE(scene, nullptr);
    // Fatal on purpose: the next line reads the first child.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_STREQ(scene->getChildren()[0]->className(), "SplashScreen");
    EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    EXPECT_EQ(scene->getAnchorPoint(), engine::Point(0.5f, 1.0f));
    EXPECT_EQ(host().count("sendScreen"), 0u) << "the splash sends no screen name";
}

// Builds the store as a run with three cached skeletons would leave it: names under 1000 to 1002
// and one flag for each name.
TEST_F(ShellTest, SecondLaunchForgetsThreeCachedSkeletons) {
    const char* names[] = {"Horse.atlas", "witch.atlas", "Dog1.atlas"};
    for (int i = 0; i < 3; ++i) {
        settings().setStringForKey(std::to_string(1000 + i), names[i]);
        settings().setBoolForKey(std::string("SpineDataFlag_") + names[i], true);
    }
    // The loop includes its end value: 1000 to 1003 makes four passes, three with a name and one
    // without.
    settings().setIntegerForKey("SpineResetData", 1003);
    settings().setIntegerForKey("SpineIndex", 4);
    settings().setBoolForKey("IsAppOpenFirsTime_Spine", true);
    settings().flush();

    resetSkeletonCacheBookkeeping();

    for (const char* name : names) {
        EXPECT_FALSE(settings().getBoolForKey(std::string("SpineDataFlag_") + name)) << name;
        EXPECT_EQ(logCount(name), 1u) << name;
    }
    // The fourth pass reads number 1003, which holds no name.
    EXPECT_TRUE(settings().hasKey("SpineDataFlag_"));
    EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1000);
    EXPECT_EQ(settings().getIntegerForKey("SpineIndex"), 1);
    EXPECT_FALSE(settings().getBoolForKey("IsAppOpenFirsTime_Spine"));
    EXPECT_EQ(settings().getStringForKey("1000"), "Horse.atlas") << "the names themselves stay";
}

// A pass over a number without a name would create the key SpineDataFlag_, as the test above
// shows, so its absence proves that no pass ran.
TEST_F(ShellTest, FirstLaunchEverRunsNoResetPass) {
    resetSkeletonCacheBookkeeping();
    EXPECT_FALSE(settings().hasKey("SpineDataFlag_"));
    EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1000);
    EXPECT_EQ(settings().getIntegerForKey("SpineIndex"), 1);
    // hasKey is needed here because getBoolForKey gives false for a missing key as well as for a
    // stored false.
    EXPECT_TRUE(settings().hasKey("IsAppOpenFirsTime_Spine"));
}

TEST_F(ShellTest, ResetLoopStopsAtTheCacheSizeWithALogLine) {
    // The capacity is 200, so 1200 is the smallest end value that needs one pass too many (1000 to
    // 1200 is 201). INT_MAX covers an end that a plain counting loop could not step past.
    for (int reset : {INT_MAX, 1000 + SkeletonCacheCapacity}) {
        // Without this the stop line logged in the first round would satisfy the check in the
        // second.
        engine::logbook::clear();
        settings().setIntegerForKey("SpineResetData", reset);
        // Number 1199 belongs to the 200th pass and is still handled; 1200 would be the 201st and
        // must stay untouched.
        settings().setStringForKey("1199", "last.atlas");
        settings().setStringForKey("1200", "beyond.atlas");
        settings().setBoolForKey("SpineDataFlag_last.atlas", true);
        settings().setBoolForKey("SpineDataFlag_beyond.atlas", true);
        resetSkeletonCacheBookkeeping();
        EXPECT_TRUE(logContains("skeleton cache reset stopped after 200 entries")) << reset;
        EXPECT_FALSE(settings().getBoolForKey("SpineDataFlag_last.atlas")) << reset;
        EXPECT_TRUE(settings().getBoolForKey("SpineDataFlag_beyond.atlas")) << reset;
        EXPECT_EQ(settings().getIntegerForKey("SpineResetData"), 1000);
    }
    engine::logbook::clear();
    settings().setIntegerForKey("SpineResetData", 1199);
    resetSkeletonCacheBookkeeping();
    EXPECT_FALSE(logContains("stopped")) << "200 passes fit";
}

TEST_F(ShellTest, EveryLaunchResetsTheBannerKeys) {
    settings().setFloatForKey("Scale_Ratio", 0.8f);
    settings().setBoolForKey("Ad_Gravity_Bottom", false);
    settings().flush();
    launch();
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(settings().getBoolForKey("Ad_Gravity_Bottom"));
    // And they are on disk, not only in memory.
    engine::Settings::resetForTests(writablePath());
    EXPECT_FLOAT_EQ(settings().getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(settings().getBoolForKey("Ad_Gravity_Bottom"));
}

TEST_F(ShellTest, BackgroundStopsFramesAndSoundForegroundResumes) {
    launch();
    audio().playBackgroundMusic("Main Screen.mp3");
    const unsigned id = audio().playEffect("tap button.mp3");
    // The frame number is the measure for both halves: it must stand still in the background and
    // go on from the same value afterwards.
    const auto frame = director().getFrame();

    app()->enterBackground();
    EXPECT_TRUE(director().isPaused());
    EXPECT_TRUE(audio().musicPaused());
    EXPECT_TRUE(audio().effectsPaused());
    step(10);
    EXPECT_EQ(director().getFrame(), frame) << "no frame runs in the background";

    app()->enterForeground();
    EXPECT_FALSE(director().isPaused());
    EXPECT_FALSE(audio().musicPaused());
    EXPECT_FALSE(audio().effectsPaused());
    // The effect was held, not stopped: its old id is still playing after the return.
    EXPECT_TRUE(audio().isEffectPlaying(id));
    step();
    // One step gives one frame; the ten steps spent in the background are not caught up.
    EXPECT_EQ(director().getFrame(), frame + 1);
    EXPECT_STREQ(runningScene()->getChildren()[0]->className(), "SplashScreen")
        << "the scene simply continues";
}

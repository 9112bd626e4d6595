// The splash and the title screen.

#include <engine/scene/sprite.h>

#include "front_fixture.h"
#include "kit/LanguageSelection.h"
#include "shell/Main_Screen.h"
#include "shell/SplashScreen.h"

using engine::host::Call;

TEST_F(FrontTest, SplashHandsOverToTheTitleAfterPointTwoSeconds) {
    launch();
    EXPECT_EQ(screen(), "SplashScreen");
    // Counted from the splash already showing. A fade of 1.0 s, as the story pages use, would push
    // the result well past 0.2.
    const double t = timeUntilScreen("Main_Screen", 1);
    EXPECT_NEAR(t, 0.2, kSlack) << "no transition";
    const std::vector<std::string> want = {"morrowvale_Main_Screen"};
    EXPECT_EQ(analytics(), want) << "the splash sends no screen name";
}

TEST_F(FrontTest, TitleTimelineOfMusicVoiceAndPromotion) {
    toTitle();
    const double opened = now();
    EXPECT_EQ(audio().musicFile(), "Main Screen.mp3");
    // Drops the host calls made on the way to the title, so that the list below can be compared as
    // a whole, order included.
    host().clear();

    // Just past the 0.5 s at which the voice is due and the music changes; the 0.6 s further down
    // then pass the 1.1 s timer.
    runFor(0.55);
    EXPECT_EQ(audio().musicFile(), "MAIN SCREEN MUSIC.mp3");
    EXPECT_TRUE(audio().musicLoops());
    ASSERT_EQ(playTimes("MORROWVALE .mp3").size(), 1u);
    EXPECT_NEAR(playTimes("MORROWVALE .mp3")[0] - opened, 0.5, kSlack);

    EXPECT_EQ(host().count("showMore"), 0u);
    runFor(0.6);  // 1.1 s: the promotion timer
    const std::vector<Call> promotion = {{"showMore", {}}, {"mainScreenTrue", {}}};
    EXPECT_EQ(host().calls(), promotion);
}

// The taps fall at about 2.0, 3.2, 4.2 and 5.4 s, and each count includes the opening voice. The
// last tap is 2.2 s after the last one that spoke but only 1.2 s after the refused one, so a
// refused tap does not restart the cool-down.
TEST_F(FrontTest, TitleTapSpeaksOnlyAfterThreeSecondsAndThenCoolsDown) {
    toTitle();
    auto* title = layer<Main_Screen>();
    ASSERT_NE(title, nullptr);
    runFor(2.0);
    tapNode(title->titleImage);
    EXPECT_EQ(playTimes("MORROWVALE .mp3").size(), 1u) << "only the opening voice before 3.0 s";

    runFor(1.2);
    tapNode(title->titleImage);
    EXPECT_EQ(playTimes("MORROWVALE .mp3").size(), 2u);
    runFor(1.0);
    tapNode(title->titleImage);
    EXPECT_EQ(playTimes("MORROWVALE .mp3").size(), 2u) << "a second tap within 2.0 s";
    runFor(1.2);
    tapNode(title->titleImage);
    EXPECT_EQ(playTimes("MORROWVALE .mp3").size(), 3u);
}

TEST_F(FrontTest, MusicSwitchedOffStaysOffInTheNextTitleScreen) {
    toTitle();
    runFor(2.5);
    auto* title = layer<Main_Screen>();
    tapNode(title->musicButton);
    EXPECT_EQ(isBackground_SoundOn, 0);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0);
    EXPECT_EQ(title->musicButton->getFileName(), "main_soundoff.png");
    EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);

    // Comes right after the first tap: if it counted, it would switch the music on again.
    tapNode(title->musicButton);
    EXPECT_EQ(isBackground_SoundOn, 0) << "touch is off for 1.0 s after a switch";

    // The choice has to outlive the screen, so a second title is built from the global flag. The
    // old title pointer is not used from here on; the button is fetched from the new layer.
    runScene(Main_Screen::scene());
    runFor(1.0);
    EXPECT_EQ(layer<Main_Screen>()->musicButton->getFileName(), "main_soundoff.png");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0) << "Play_BGMUsic keeps it quiet";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "muted, not stopped";
}

TEST_F(FrontTest, VoiceSwitchClicksBeforeTheEffectsGoQuiet) {
    toTitle();
    runFor(2.5);
    auto* title = layer<Main_Screen>();
    // Makes the tap's own calls the first two in the recording, so their order can be checked by
    // index.
    audio().clearCalls();
    tapNode(title->voiceButton);
    EXPECT_EQ(isEffect_SoundOn, 0);
    EXPECT_EQ(title->voiceButton->getFileName(), "main_micoff.png");
    const auto& calls = audio().calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "playEffect");
    EXPECT_EQ(calls[0].file, "Other button.mp3");
    // The click needs the full volume of its own moment: if the volume were set to 0 first, the
    // switch would be silent.
    EXPECT_FLOAT_EQ(calls[0].volume, 1.0f);
    EXPECT_EQ(calls[1].op, "setEffectsVolume");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.0f);

    // Longer than the 1.0 s for which touch is off after a switch.
    runFor(1.1);
    tapNode(title->voiceButton);
    EXPECT_EQ(isEffect_SoundOn, 1);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
}

TEST_F(FrontTest, TitleBackKeyWaitsThreeSecondsThenHandsTheKeyToTheHost) {
    toTitle();
    back();
    EXPECT_EQ(host().count("getInstance"), 0u);
    runFor(3.0);
    back();
    EXPECT_EQ(host().count("getInstance"), 1u);
    EXPECT_EQ(screen(), "Main_Screen") << "what happens next is the host's";
}

TEST_F(FrontTest, PlayLeadsToTheFirstStoryAndSilencesTheBackKey) {
    toTitle();
    runFor(2.5);
    auto* title = layer<Main_Screen>();
    tapNode(title->playButton);
    EXPECT_TRUE(title->isPlayPressed);
    EXPECT_EQ(title->playButton->getOpacity(), 254);
    EXPECT_EQ(playTimes("particle 2.mp3").size(), 1u);
    // The host calls are not cleared in this test, so the one from the splash still counts.
    EXPECT_EQ(host().callsNamed("hideMore").size(), 2u) << "the splash's and play's";
    back();
    EXPECT_EQ(host().count("getInstance"), 0u);

    // Shows that the fade waits: it has to begin between about 0.55 and 0.75 s after the tap.
    runFor(0.55);
    EXPECT_EQ(screen(), "Main_Screen");
    const double fadeStart = timeUntilScreen("RoundFadeTransition", 0.2);
    ASSERT_GE(fadeStart, 0);
    // Counted from the start of the fade, not from the tap.
    EXPECT_NEAR(timeUntilScreen("FirstStory_View", 2), 1.0, kSlack);
}

TEST_F(FrontTest, PlayBeforeThePromotionTimerKeepsThePromotionHidden) {
    toTitle();
    runFor(0.9);
    auto* title = layer<Main_Screen>();
    // The play button is still on its way in; tap wherever it is now.
    tapNode(title->playButton);
    ASSERT_TRUE(title->isPlayPressed);
    host().clear();
    // Reaches 0.9 + 0.4 = 1.3 s, so a timer that ignored the tap would have fired by now.
    runFor(0.4);  // past the 1.1 s promotion timer
    EXPECT_EQ(host().count("showMore"), 0u);
    EXPECT_EQ(host().count("mainScreenTrue"), 0u);
}

/*
 * Exercises the traffic between the game and its host in both directions. Going out, a static call
 * on demoClass or GoogleAnalytics must show up in the recording host as a method name with string
 * arguments. Coming in, a posted callback is only looked at after step(), and is then judged by
 * the dialogs, stored key or log line it leaves. The host's record keeps growing, so tests clear
 * it after launch() or an earlier call before they compare it whole.
 */
#include <engine/host/callbacks.h>

#include <functional>

#include "kit/GoogleAnalytics.h"
#include "kit/HostCallbacks.h"
#include "kit/demoClass.h"
#include "shell_fixture.h"

using engine::host::Call;

TEST_F(ShellTest, EveryBridgeOperationReachesTheHostMethodItNames) {
    // Each row pairs an operation with the whole Call it must cause. A bool picks between two host
    // methods and is not sent as an argument, while a number travels as decimal text: 13 arrives
    // as "13".
    const std::pair<std::function<void()>, Call> cases[] = {
        {[] { demoClass::VEYPromotion_ShowMoreButton(); }, {"showMore", {}}},
        {[] { demoClass::VEYPromotion_HideMoreButton(); }, {"hideMore", {}}},
        {[] { demoClass::VEYPromotion_ShowHomeScreenPopup(true); }, {"mainScreenTrue", {}}},
        {[] { demoClass::VEYPromotion_ShowHomeScreenPopup(false); }, {"mainScreenFalse", {}}},
        {[] { demoClass::My_LanguageCodeIs(13); }, {"call_multilang", {"13"}}},
        {[] { demoClass::My_LanguageCodeIs(2); }, {"call_multilang", {"2"}}},
        {[] { demoClass::HandOverBackKey(); }, {"getInstance", {}}},
        {[] { demoClass::ShowFullScreenAd(); }, {"showInterstitialAd", {}}},
        {[] { demoClass::setMultiTouchOn(true); }, {"multitouchon", {}}},
        {[] { demoClass::setMultiTouchOn(false); }, {"multitouchoff", {}}},
        {[] { demoClass::Open_Share_Sheet(); }, {"SaveImageAndroidJNI", {"Image_Save.png"}}},
        {[] { demoClass::saveToGallry("Image_Save.png"); }, {"SaveImageToGallery", {"Image_Save.png"}}},
        {[] { GoogleAnalytics::setTrackerWithTrackingId("UA-27350918-4"); },
         {"setTrackerWithTrackingId", {"UA-27350918-4"}}},
        {[] { GoogleAnalytics::sendScreen("morrowvale_Level_Screen"); },
         {"sendScreen", {"morrowvale_Level_Screen"}}},
    };
    for (const auto& [call, want] : cases) {
        host().clear();
        call();
        // Exactly one call is required, so an operation that also reaches a second host method
        // fails here. The assert also guards the index on the next line.
        ASSERT_EQ(host().calls().size(), 1u) << want.name;
        EXPECT_EQ(host().calls()[0], want);
    }
    // The last table row has left its call in the record, so it has to go before the emptiness
    // check.
    host().clear();
    demoClass::Photo_Save();
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVEYPromotion();
    EXPECT_TRUE(host().calls().empty()) << "these do nothing";
}

TEST_F(ShellTest, SendScreenLogsEachCallAndAMissingMethod) {
    GoogleAnalytics::sendScreen("morrowvale_Main_Screen");
    GoogleAnalytics::sendScreen("morrowvale_Main_Screen");
    EXPECT_EQ(logCount("D/GoogleAnalyticsJni: called"), 2u);
    EXPECT_EQ(host().count("sendScreen"), 2u) << "a screen entered twice sends twice";
    // This has to stand before setMissing(): the log is not cleared in between, and the lines
    // below put "Failed" into it.
    EXPECT_FALSE(logContains("Failed"));

    host().setMissing("sendScreen");
    host().setMissing("setTrackerWithTrackingId");
    GoogleAnalytics::sendScreen("x");
    GoogleAnalytics::setTrackerWithTrackingId("y");
    EXPECT_TRUE(logContains("D/GoogleAnalyticsJni: Failed to find static method of sendScreen"));
    EXPECT_TRUE(
        logContains("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));
}

TEST_F(ShellTest, MissingHostMethodsOfTheAppAreSkippedSilently) {
    host().setMissing("showMore");
    host().setMissing("SaveImageAndroidJNI");
    // Counted just before the two calls, so that only lines written by them could change the size.
    const auto lines = engine::logbook::lines().size();
    demoClass::VEYPromotion_ShowMoreButton();
    demoClass::Open_Share_Sheet();
    EXPECT_EQ(engine::logbook::lines().size(), lines);
}

TEST_F(ShellTest, AdvertCallbacksShowTheirBoxesAndKeepTheKey) {
    launch();
    host().clear();
    engine::host::postCallback(engine::host::CallbackKind::AdAvailable);
    // Posted twice before a single step: the two events are not merged, and one step delivers
    // both.
    engine::host::postCallback(engine::host::CallbackKind::AdAvailable);
    step();
    EXPECT_EQ(host().calls(),
              (std::vector<Call>{{"showDialog", {"AdColony ad Available", "AdColony ad Available"}},
                                 {"showDialog", {"AdColony ad Available", "AdColony ad Available"}}}));
    EXPECT_TRUE(settings().getBoolForKey("isAdColonyAdAvailable"));

    host().clear();
    engine::host::postCallback(engine::host::CallbackKind::VideoShown);
    step();
    EXPECT_EQ(host().calls(),
              (std::vector<Call>{{"showDialog", {"AdColony Video Compelte", "AdColony Video Compelte"}}}));
    // The key is set to false, not removed. The hasKey() check tells those two apart, which the
    // value alone would not.
    EXPECT_FALSE(settings().getBoolForKey("isAdColonyAdAvailable"));
    EXPECT_TRUE(settings().hasKey("isAdColonyAdAvailable"));
    engine::Settings::resetForTests(writablePath());
    EXPECT_TRUE(settings().hasKey("isAdColonyAdAvailable")) << "flushed";
}

TEST_F(ShellTest, ShareCallbackOnlyLogs) {
    launch();
    host().clear();
    engine::host::postCallback(engine::host::CallbackKind::ShareDone);
    step();
    EXPECT_TRUE(logContains("Sharing Done"));
    EXPECT_TRUE(host().calls().empty());
}

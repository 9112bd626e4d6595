/*
 * Checks both directions of traffic between the engine and its host. Calls made through current()
 * must turn up in a RecordingHost as Call records, a method name with its string arguments.
 * Callbacks coming the other way may be posted from other threads; they wait in a queue until
 * drainCallbacks() hands them to the handler on the draining thread. Two further tests pin how a
 * language code is taken from a locale name. Host, handler, queue and log outlive a single test,
 * so tests install a recording host or clear the queue before they start.
 */
#include <engine/base/log.h>
#include <engine/host/callbacks.h>
#include <engine/host/recording_host.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine::host;

TEST(RecordingHost, RecordsEveryCallInOrderUnderTheHostMethodName) {
    RecordingHost& h = installRecording();
    Host& host = current();
    host.setTrackerId("UA-1");
    host.showMoreButton();
    host.hideMoreButton();
    // The flag is not recorded as an argument. It picks one of two method names, so true gives
    // mainScreenTrue and false gives mainScreenFalse, both with an empty list; setMultiTouch works
    // the same way.
    host.setHomeScreenPopup(true);
    host.setHomeScreenPopup(false);
    host.setLanguageCode("13");
    host.handOverBackKey();
    host.showFullScreenAd();
    host.setMultiTouch(true);
    host.setMultiTouch(false);
    host.openShareSheet("Image_Save.png");
    host.saveToGallery("a b.png");
    host.sendScreen("morrowvale_Level_Screen");
    host.showMessageBox("msg", "title");
    const std::vector<Call> want = {
        {"setTrackerWithTrackingId", {"UA-1"}},
        {"showMore", {}},
        {"hideMore", {}},
        {"mainScreenTrue", {}},
        {"mainScreenFalse", {}},
        {"call_multilang", {"13"}},
        {"getInstance", {}},
        {"showInterstitialAd", {}},
        {"multitouchon", {}},
        {"multitouchoff", {}},
        {"SaveImageAndroidJNI", {"Image_Save.png"}},
        {"SaveImageToGallery", {"a b.png"}},
        {"sendScreen", {"morrowvale_Level_Screen"}},
        {"showDialog", {"msg", "title"}},
    };
    // Comparing the whole vector also fails on an extra, repeated or swapped call.
    EXPECT_EQ(h.calls(), want);
    EXPECT_EQ(h.count("mainScreenFalse"), 1u);
    EXPECT_EQ(recording(), &h);
}

TEST(RecordingHost, MissingMethodReportsFalseAndIsRecordedAsMissing) {
    RecordingHost& h = installRecording();
    // Only the named method goes missing: sendScreen reports false, while setTrackerId just after
    // it still succeeds.
    h.setMissing("sendScreen");
    EXPECT_FALSE(current().sendScreen("x"));
    EXPECT_TRUE(current().setTrackerId("y"));
    h.setMissing("getCurrentLanguage");
    EXPECT_EQ(current().deviceLanguage(), "");
    h.setMissing("getCurrentLanguage", false);
    h.setDeviceLanguage("fr");
    EXPECT_EQ(current().deviceLanguage(), "fr");
    // Failed calls count too. The order is missing sendScreen, the tracker call, missing
    // getCurrentLanguage, then getCurrentLanguage once it is back; setMissing and
    // setDeviceLanguage leave no record.
    ASSERT_EQ(h.calls().size(), 4u);
    EXPECT_EQ(h.calls()[0], (Call{"missing:sendScreen", {"x"}}));
    EXPECT_EQ(h.calls()[2].name, "missing:getCurrentLanguage");
    EXPECT_EQ(h.calls()[3].name, "getCurrentLanguage");
}

TEST(RecordingHost, ObserverSeesEachCall) {
    RecordingHost& h = installRecording();
    std::vector<std::string> seen;
    h.setObserver([&](const Call& c) { seen.push_back(c.name); });
    current().setMultiTouch(true);
    current().setMultiTouch(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"multitouchon", "multitouchoff"}));
}

TEST(RecordingHost, InstallNullPutsARecordingHostBack) {
    // Installing null does not leave the engine without a host: a recording host with an empty
    // record takes over.
    install(nullptr);
    ASSERT_NE(recording(), nullptr);
    EXPECT_TRUE(recording()->calls().empty());
}

TEST(LanguageFromLocale, TakesTheLanguagePart) {
    // The language ends at the first _, ., @ or -, so sr@latin gives sr and zh-Hans gives zh.
    // Names that hold no language, such as C, POSIX or 1x_Y, fall back to en.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de", "de"},      {"pt_BR", "pt"},   {"C", "en"},
        {"POSIX", "en"},       {"", "en"},        {"C.UTF-8", "en"}, {"sr@latin", "sr"},
        {"EN_us", "en"},       {"zh-Hans", "zh"}, {"1x_Y", "en"},
    };
    for (auto [locale, code] : cases) EXPECT_EQ(languageFromLocale(locale), code) << locale;
}

TEST(LanguageFromEnvironment, LcAllWinsOverLang) {
    // The last argument, 1, overwrites a value already set, so the locale of the machine cannot
    // change the result. Unsetting one variable at a time then exposes the next choice: ja, ko,
    // en.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(languageFromEnvironment(), "ja");
    unsetenv("LC_ALL");
    EXPECT_EQ(languageFromEnvironment(), "ko");
    unsetenv("LANG");
    EXPECT_EQ(languageFromEnvironment(), "en");
}

// Clears queue and handler on both sides of a test. The clearing afterwards matters because the
// handlers capture locals of the test by reference and must not run once it has returned.
class CallbackQueue : public ::testing::Test {
protected:
    void SetUp() override {
        clearCallbacks();
        setCallbackHandler(nullptr);
        engine::logbook::clear();
    }
    void TearDown() override {
        clearCallbacks();
        setCallbackHandler(nullptr);
    }
};

TEST_F(CallbackQueue, RunsOnTheDrainingThreadInArrivalOrder) {
    std::vector<std::pair<CallbackKind, std::string>> got;
    std::vector<std::thread::id> threads;
    setCallbackHandler([&](const HostCallback& cb) {
        got.emplace_back(cb.kind, cb.text);
        threads.push_back(std::this_thread::get_id());
    });
    // The join comes before the checks, so all four posts are complete and the count of 4 does not
    // depend on timing.
    std::thread([] {
        postCallback(CallbackKind::BannerScale, "95");
        postCallback(CallbackKind::AdAvailable);
        postCallback(CallbackKind::VideoShown);
        postCallback(CallbackKind::ShareDone);
    }).join();
    EXPECT_TRUE(got.empty()) << "nothing runs before the drain";
    EXPECT_EQ(pendingCallbacks(), 4u);
    EXPECT_EQ(drainCallbacks(), 4u);
    const std::vector<std::pair<CallbackKind, std::string>> want = {
        {CallbackKind::BannerScale, "95"},
        {CallbackKind::AdAvailable, ""},
        {CallbackKind::VideoShown, ""},
        {CallbackKind::ShareDone, ""},
    };
    EXPECT_EQ(got, want);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(drainCallbacks(), 0u);
}

TEST_F(CallbackQueue, ManyThreadsLoseNothing) {
    std::atomic<int> ran = 0;
    setCallbackHandler([&](const HostCallback&) { ++ran; });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([] {
            for (int i = 0; i < 250; ++i) postCallback(CallbackKind::ShareDone);
        });
    // 4 threads times 250 posts make 1000. The loop drains while posts still arrive and ends only
    // at 1000; the drain after the joins would push the sum past 1000 if a callback were delivered
    // twice.
    std::size_t drained = 0;
    while (drained < 1000) drained += drainCallbacks();  // drain while they post
    for (auto& p : posters) p.join();
    drained += drainCallbacks();
    EXPECT_EQ(drained, 1000u);
    EXPECT_EQ(ran.load(), 1000);
}

TEST_F(CallbackQueue, CallbackPostedWhileDrainingWaitsForTheNextDrain) {
    int ran = 0;
    setCallbackHandler([&](const HostCallback& cb) {
        ++ran;
        if (cb.kind == CallbackKind::AdAvailable) postCallback(CallbackKind::VideoShown);
    });
    postCallback(CallbackKind::AdAvailable);
    // A drain handles only what was queued when it began, so it returns 1 although its handler
    // posted another. A handler that posts on every call can therefore not keep one drain running
    // for ever.
    EXPECT_EQ(drainCallbacks(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(drainCallbacks(), 1u);
    EXPECT_EQ(ran, 2);
}

TEST_F(CallbackQueue, HandlerMayReplaceItselfWhileRunning) {
    int first = 0, second = 0;
    setCallbackHandler([&](const HostCallback&) {
        ++first;
        // Replaces the handler that is running at this moment. The inner lambda refers to second
        // in the test body, so it outlives the outer one, and the second callback of the same
        // drain already goes to it.
        setCallbackHandler([&](const HostCallback&) { ++second; });
    });
    postCallback(CallbackKind::ShareDone);
    postCallback(CallbackKind::ShareDone);
    drainCallbacks();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(CallbackQueue, WithoutAHandlerEachCallbackIsLoggedAndDropped) {
    postCallback(CallbackKind::BannerScale, "5");
    // A callback without a handler still counts as drained. It is gone afterwards, so a handler
    // set later would not receive it.
    EXPECT_EQ(drainCallbacks(), 1u);
    EXPECT_TRUE(engine::logbook::contains("ScaleMyView dropped"));
    EXPECT_EQ(pendingCallbacks(), 0u);
}

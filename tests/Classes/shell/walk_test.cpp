// Whole walks through the front screens, as a player makes them.

#include <engine/host/callbacks.h>
#include <engine/scene/sprite.h>

#include <functional>

#include "front_fixture.h"
#include "kit/GameSkeleton.h"
#include "kit/HostCallbacks.h"
#include "shell/Common_Starting_Story.h"
#include "shell/FirstStory_View.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"

class WalkTest : public FrontTest {
protected:
    // Every character of the running screen carries its drop shadow: a
    // second node of the same files as its child at z -1, 5 right and 5
    // down, every slot (0.1, 0.1, 0.1, 0.2), on the character's animation.
    void expectShadows(const std::string& where, std::size_t characters) {
        SCOPED_TRACE(where);
        std::vector<GameSkeleton*> owners;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (auto* g = dynamic_cast<GameSkeleton*>(n); g && !g->getDropShadow()) owners.push_back(g);
            for (engine::Node* c : n->getChildren()) walk(c);
        };
        walk(runningScene());
        EXPECT_EQ(owners.size(), characters);
        for (GameSkeleton* owner : owners) {
            const std::string file = owner->getAsset()->jsonFile();
            SCOPED_TRACE(file);
            GameSkeleton* shadow = nullptr;
            for (engine::Node* c : owner->getChildren())
                if (auto* g = dynamic_cast<GameSkeleton*>(c)) shadow = g;
            ASSERT_NE(shadow, nullptr);
            EXPECT_TRUE(shadow->getDropShadow());
            EXPECT_EQ(shadow->getAsset()->jsonFile(), file);
            EXPECT_EQ(shadow->getZOrder(), -1);
            EXPECT_EQ(shadow->getPosition(), engine::Point(5, -5));
            for (const auto& slot : shadow->getSkeleton().slots()) {
                EXPECT_FLOAT_EQ(slot.color.r, 0.1f);
                EXPECT_FLOAT_EQ(slot.color.g, 0.1f);
                EXPECT_FLOAT_EQ(slot.color.b, 0.1f);
                EXPECT_FLOAT_EQ(slot.color.a, 0.2f);
            }
            for (const auto& slot : owner->getSkeleton().slots()) EXPECT_FLOAT_EQ(slot.color.a, 1.0f);
            auto* own = owner->getCurrent(1);
            auto* its = shadow->getCurrent(1);
            EXPECT_EQ(own ? own->getAnimationName() : "", its ? its->getAnimationName() : "");
        }
    }

    void pressPlay() {
        toTitle();
        runFor(2.5);
        tapNode(layer<Main_Screen>()->playButton);
        ASSERT_GE(timeUntilScreen("FirstStory_View", 3), 0);
    }
    // From the map: a board, then (levels 1 to 10) the story page's skip
    // button; the level's scene must follow.
    void playLevel(int board, const std::string& sceneName) {
        SCOPED_TRACE(board);
        auto* map = layer<Level_Screen>();
        ASSERT_NE(map, nullptr);
        tap(onScreen(map->boards[board]) + engine::Point(0, 30));
        if (board <= 10) {
            ASSERT_GE(timeUntilScreen("Common_Starting_Story", 4), 0);
            runFor(3.0);
            tapNode(layer<Common_Starting_Story>()->skipButton);
        }
        ASSERT_GE(timeUntilScreen(sceneName, 4), 0);
        runFor(3.1);
        if (sceneName == "Paint_Images") {
            // The studio opens its picture chooser: the first back key closes only that.
            back();
            runFor(0.1);
            ASSERT_EQ(screen(), sceneName);
        }
        back();
        ASSERT_GE(timeUntilScreen("Level_Screen", 3), 0);
        runFor(1.2);
    }
};

TEST_F(WalkTest, LaunchToTheLevelMapWatchingTheWholeFirstStory) {
    toTitle();
    runFor(2.5);
    expectShadows("title", 2);
    tapNode(layer<Main_Screen>()->playButton);
    ASSERT_GE(timeUntilScreen("FirstStory_View", 3), 0);
    const double storyShown = now();
    runFor(6.0);  // the horse asleep, the witch at work
    expectShadows("first story", FirstStory_View::RoleCount);
    // The story's clock started with the 1.0 s fade that brought it in.
    ASSERT_GE(timeUntilScreen("Level_Screen", 20), 0);
    EXPECT_NEAR(now() - storyShown, 16.5 - 1.0 + 1.5, 0.1);
    expectShadows("level map", 3);
    const std::vector<std::string> want = {"morrowvale_Main_Screen", "morrowvale_FirstStory_View",
                                           "morrowvale_Level_Screen"};
    EXPECT_EQ(analytics(), want);
    EXPECT_EQ(Which_Level, 0);
    EXPECT_EQ(audio().musicFile(), "LEVEL SCREEN MUSIC.mp3");
}

TEST_F(WalkTest, LaunchToTheLevelMapSkippingTheFirstStory) {
    pressPlay();
    runFor(0.5);
    tapNode(layer<FirstStory_View>()->skipButton);
    EXPECT_NEAR(timeUntilScreen("Level_Screen", 3), 0.2 + 1.5, 0.1);
    runFor(1.1);
    // What the host was told from launch to here, promotion and advert included.
    std::vector<std::string> names;
    for (const auto& c : host().calls())
        if (c.name != "sendScreen" && c.name != "getCurrentLanguage") names.push_back(c.name);
    const std::vector<std::string> want = {
        "setTrackerWithTrackingId",
        "call_multilang",
        "hideMore",
        "mainScreenFalse",  // launch, splash
        "mainScreenFalse",
        "mainScreenFalse",  // title
        "showMore",
        "mainScreenTrue",   // promotion at 1.1 s
        "hideMore",         // play
        "mainScreenFalse",  // first story
        "mainScreenFalse",
        "showMore",
        "showInterstitialAd",  // level map
    };
    EXPECT_EQ(names, want);
}

TEST_F(WalkTest, EveryBoardToItsStoryPageAndLevelAndBack) {
    toLevelMap();
    const char* scenes[] = {"",       "Phase1", "Phase_2", "Phase_3",  "Phase_4",      "Phase5",  "Phase_6",
                            "Phase7", "Phase5", "Phase_9", "Phase_10", "Paint_Images", "Dress_Up"};
    for (int board = 1; board <= 12; ++board) playLevel(board, scenes[board]);

    std::vector<std::string> levels;
    for (const std::string& name : analytics())
        if (name != "morrowvale_Level_Screen" && name != "morrowvale_Common_Starting_Story" &&
            name != "morrowvale_Design_PopUp")
            levels.push_back(name);
    std::vector<std::string> want;
    for (int board = 1; board <= 12; ++board) want.push_back(std::string("morrowvale_") + scenes[board]);
    EXPECT_EQ(levels, want);
    EXPECT_EQ(host().count("showInterstitialAd"), 13u) << "each opening of the map";
}

TEST_F(WalkTest, BannerReportInTheMiddleOfTheFlowSqueezesEveryLaterScene) {
    toLevelMap();
    engine::host::postCallback(engine::host::CallbackKind::BannerScale, "95");
    runFor(0.6);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f);

    auto* map = layer<Level_Screen>();
    tap(onScreen(map->boards[3]) + engine::Point(0, 30));
    ASSERT_GE(timeUntilScreen("Common_Starting_Story", 4), 0);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f);
    EXPECT_EQ(runningScene()->getAnchorPoint(), engine::Point(0.5f, 1.0f));

    // The skip button is found where the squeezed scene shows it.
    runFor(3.0);
    auto* page = layer<Common_Starting_Story>();
    const engine::Point shown = onScreen(page->skipButton);
    EXPECT_GT(shown.y, 80) << "squeezed toward the top";
    tap(shown);
    ASSERT_GE(timeUntilScreen("Phase_3", 1), 0);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f);
}

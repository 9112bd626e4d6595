// The care pop-ups' frame over the level stand-ins: both entry families,
// the close and done paths, the back key, and the parent callback table.

#include <engine/audio/recording_audio.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include <functional>
#include <string>

#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "levels/horse/Phase1.h"
#include "levels/horse/Phase7.h"
#include "popups/PopupFrame.h"
#include "support/game/game_fixture.h"

namespace {

// A pop-up of any kind, with the frame's values and nothing of its own.
template <PopupKind K>
class TestPopup : public PopupFrame {
public:
    // popupValues(K) picks the whole behaviour at compile time, so two TestPopup types differ only
    // in the values the frame receives.
    TestPopup() : PopupFrame(popupValues(K)) {}
    static TestPopup* create() { return engine::createWith<TestPopup>(); }
    // The count goes up before the hit test, so touchesSeen tells whether the frame delivered a
    // touch at all, even one that misses the button or that pressClose refuses. The point is
    // converted to contentLayer's space because the button's bounding box is compared there. A
    // kind without a close control leaves closeButton null, hence the check.
    void touchBegan(engine::Point p) override {
        ++touchesSeen;
        if (closeButton && closeButton->boundingBox().containsPoint(contentLayer->convertToNodeSpace(p)))
            pressClose();
    }
    int touchesSeen = 0;
};

using Food = TestPopup<PopupKind::Food>;      // bounce, touch after 1.0 s
using Wound = TestPopup<PopupKind::Wound>;    // bounce, touch at once, calls at completion
using Germs = TestPopup<PopupKind::Germs>;    // elastic
using Hair = TestPopup<PopupKind::Hair>;      // elastic, calls only while open
using Makeup = TestPopup<PopupKind::Makeup>;  // elastic, no close control

// Points on the close control in the two layouts, valid once the content layer has reached full
// scale.
const engine::Point CloseBounce(665, 881), CloseGerms(651, 878);

}  // namespace

class PopupFrameTest : public mvtest::GameTest {
protected:
    // The level's stand-in running, `popup` added as its openers do.
    template <class P>
    P* open(int level, engine::Scene* (*make)(), int z = 2000) {
        launch();
        Which_Level = level;
        engine::Scene* scene = make();
        runScene(scene);
        // The level layer is the scene's first child, and it becomes the pop-up's parent, which is
        // what the callback checks look at.
        levelLayer = dynamic_cast<engine::Layer*>(scene->getChildren().front());
        // Sounds and log lines from the level's own start are dropped here, so later counts belong
        // to the pop-up alone. Host calls are not cleared, which is why a test reads the last
        // sendScreen.
        audio().clearCalls();
        engine::logbook::clear();
        // Taken before create(), so the times from firstPlay() include anything the pop-up does
        // while it is being built.
        opened = now();
        P* popup = P::create();
        if (popup) levelLayer->addChild(popup, z, PopupTag);
        return popup;
    }
    // Looks the pop-up up by tag and never touches the pop-up object itself, so it can be asked
    // after removal.
    bool stillOpen() const { return levelLayer->getChildByTag(PopupTag) != nullptr; }
    // Seconds from the opening to the first play of `file`; -1 if none.
    double firstPlay(const std::string& file) const {
        // The -1 for a sound that never played lies outside Slack of both 0 and 0.5, so a missing
        // sound fails the timing checks instead of passing as an early one.
        auto calls = audio().callsOf("playEffect", file);
        return calls.empty() ? -1 : calls.front().t - opened;
    }

    engine::Layer* levelLayer = nullptr;
    double opened = 0;
};

// 0.025 s, one and a half frames at sixty a second: an event may land one frame late but not two.
constexpr double Slack = 1.5 / 60;

TEST_F(PopupFrameTest, BounceEntryIgnoresTouchesForOneSecond) {
    Food* popup = open<Food>(2, Phase_2::scene);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(isFoodPopUp) << "the bounce family sets its own flag";
    EXPECT_TRUE(Food_particle) << "its particle layer is kept in its global";
    EXPECT_FALSE(popup->isKeypadEnabled());
    EXPECT_EQ(host().callsNamed("sendScreen").back().args[0], "morrowvale_Food_PopUp");
    EXPECT_FLOAT_EQ(popup->dimBackground->getScaleX(), 1.2f);
    EXPECT_EQ(popup->contentLayer->getScale(), 0.0f);

    step();
    EXPECT_NEAR(firstPlay("PopUp Window Entry.mp3"), 0, Slack) << "entry sound and prompt at once";
    EXPECT_EQ(audio().countOf("playEffect", "LET'S SELECT SOME FOOD FOR ANNA .mp3"), 1u);
    // One frame after opening. A count of zero means the touch was not delivered, not merely that
    // it missed the button.
    tap(CloseBounce);
    EXPECT_EQ(popup->touchesSeen, 0);
    runFor(0.9);
    tap(CloseBounce);
    EXPECT_EQ(popup->touchesSeen, 0) << "still inside the first second";
    // The clock is now just past 1.1 s. Touch starts at 1.0 s and the drop ends at 0.1 + 1.0 = 1.1
    // s, so both can be checked here.
    runFor(0.2);
    EXPECT_FLOAT_EQ(popup->contentLayer->getScale(), 1.0f) << "dropped in from 0.1 s for 1.0 s";
    EXPECT_TRUE(popup->isTouchEnabled());
}

TEST_F(PopupFrameTest, BounceCloseTakesOneTapAndLeavesWithoutACallback) {
    Food* popup = open<Food>(2, Phase_2::scene);
    // Past both the one-second touch delay and the end of the drop at 1.1 s, so the close control
    // is in place and reachable.
    runFor(1.1);
    tap(CloseBounce);
    const double tapped = now();
    EXPECT_EQ(popup->touchesSeen, 1);
    EXPECT_EQ(audio().countOf("playEffect", "tap button.mp3"), 1u);
    EXPECT_FALSE(popup->isTouchEnabled());
    tap(CloseBounce);
    EXPECT_EQ(popup->touchesSeen, 1) << "touch is off after the first tap";

    // 1.4 s and then 0.15 s more bracket the 1.5 s exit: at 1.4 the pop-up and its flag must still
    // be there, at 1.55 both must be gone.
    runFor(1.4);
    EXPECT_TRUE(stillOpen());
    EXPECT_TRUE(isFoodPopUp);
    runFor(0.15);
    EXPECT_FALSE(stillOpen()) << "removed 1.5 s after the tap (" << now() - tapped << ")";
    EXPECT_FALSE(isFoodPopUp);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 1u);
    EXPECT_FALSE(engine::logbook::contains("Phase_2::")) << "closing reports nothing";
}

TEST_F(PopupFrameTest, BounceDoneCallsTheSceneAfterOneAndAHalfSeconds) {
    Food* popup = open<Food>(2, Phase_2::scene);
    runFor(1.1);
    popup->completePopup();
    // Calls and removal are due 1.5 s after completion. 1.45 s is just short of that, and the next
    // 0.1 s reaches 1.55.
    runFor(1.45);
    EXPECT_FALSE(engine::logbook::contains("Phase_2::Food_Change"));
    EXPECT_TRUE(stillOpen());
    runFor(0.1);
    EXPECT_EQ(engine::logbook::count("Phase_2::Food_Change"), 1u);
    EXPECT_FALSE(stillOpen());
    EXPECT_FALSE(isFoodPopUp);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 1u);

    // A second completion or close after the first exit began changes nothing.
    popup = open<Food>(2, Phase_2::scene);
    // The second open() launched again and cleared the log and the sound record, so the counts of
    // one below belong to this pop-up only.
    runFor(1.1);
    popup->completePopup();
    popup->closePopup();
    popup->completePopup();
    // Long enough for a second 1.5 s exit to show. If the close had taken over, the scene would
    // not be called, and if the second completion had counted, it would be called twice.
    runFor(2.0);
    EXPECT_EQ(engine::logbook::count("Phase_2::Food_Change"), 1u);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 1u);
}

TEST_F(PopupFrameTest, WoundTakesTouchAtOnceAndLeavesTheCallToTheActivity) {
    Wound* popup = open<Wound>(3, Phase_3::scene);
    EXPECT_TRUE(popup->isTouchEnabled());
    // Without a file name every effect counts, so one play rules out a prompt under whatever name.
    EXPECT_EQ(audio().countOf("playEffect"), 1u) << "entry sound only: the wound pop-up has no prompt";
    // The test stands in for the activity, which makes the call itself. completePopup() then has
    // to play only the exit, so the scene's count stays at one.
    EXPECT_TRUE(popup->callParent()) << "at the moment the wound is clean";
    popup->completePopup();
    runFor(1.6);
    EXPECT_FALSE(stillOpen());
    EXPECT_EQ(engine::logbook::count("Phase_3::Injury_Remove"), 1u) << "no second call at the end";
}

TEST_F(PopupFrameTest, ElasticEntryAndACloseThatWorksOnce) {
    Germs* popup = open<Germs>(9, Phase_9::scene, 1000);
    isLiceOpen = true;  // its openers set it
    // Both flags are raised by hand so that finding them false after the close proves the exit
    // cleared them.
    P1_Back_Touch_Manage = true;
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_FLOAT_EQ(popup->dimBackground->getScaleX(), 1.0f);
    EXPECT_EQ(popup->contentLayer->getZOrder(), 10);
    runFor(0.5);
    EXPECT_EQ(popup->contentLayer->getScale(), 0.0f) << "springs in only after 0.5 s";
    // The entry is scheduled for 0.5 s, so the scale is still zero at that point and the sounds
    // start on the following frame.
    step();
    EXPECT_NEAR(firstPlay("PopUp Window Entry.mp3"), 0.5, Slack);
    EXPECT_NEAR(firstPlay("AWW GERMS LET'S GET RID OF THEM .mp3"), 0.5, Slack);
    runFor(0.6);
    EXPECT_FLOAT_EQ(popup->contentLayer->getScale(), 1.0f);

    tap(CloseGerms);
    const double tapped = now();
    // The lowered opacity is the visible mark of an accepted press.
    EXPECT_EQ(popup->closeButton->getOpacity(), 254);
    tap(CloseGerms);
    // Unlike the bounce family, touch is not switched off here. The second tap reaches touchBegan,
    // and the refusal happens inside pressClose(), which is why the touch count is two and the tap
    // sound count one.
    EXPECT_EQ(popup->touchesSeen, 2) << "touch stays on";
    EXPECT_EQ(audio().countOf("playEffect", "tap button.mp3"), 1u) << "the second press is refused";
    runFor(0.3);
    EXPECT_TRUE(stillOpen());
    runFor(0.15);
    EXPECT_FALSE(stillOpen()) << "removeFromClose after 0.45 s (" << now() - tapped << ")";
    EXPECT_FALSE(isLiceOpen);
    EXPECT_FALSE(P1_Back_Touch_Manage);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 1u);
    // Closing is not finishing: the flag is cleared, but the scene is not told that the work was
    // done.
    EXPECT_FALSE(engine::logbook::contains("Phase_9::Done_Lice"));
}

namespace {

// One elastic pop-up finished through completePopup(). removedAt counts seconds from that call,
// not from the opening, and flag is the global that the exit must clear.
struct ElasticCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    PopupFrame* (*open)(class PopupFrameTest&);
    bool* flag;
    double removedAt;
    const char* call;  // nullptr: the class calls at its press
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ElasticCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class ElasticDoneTest : public PopupFrameTest, public ::testing::WithParamInterface<ElasticCase> {
public:
    // open() is protected, so the lambdas in the table, which are outside the class, need this
    // public way in.
    template <class P>
    P* openAt(int level, engine::Scene* (*scene)()) {
        return open<P>(level, scene, 1000);
    }
};

TEST_P(ElasticDoneTest, RemovesOnTimeAndCallsTheScene) {
    const ElasticCase& c = GetParam();
    PopupFrame* popup = c.open(*this);
    ASSERT_NE(popup, nullptr);
    *c.flag = true;
    // Past the 0.5 s entry delay, so the exit starts from a pop-up that is already showing.
    runFor(1.0);
    popup->completePopup();
    // Checks a window of 0.05 s on each side of the due time. For Hair, due at 1.85 s, the pop-up
    // must be there at 1.80 and gone at 1.90.
    runFor(c.removedAt - 0.05);
    EXPECT_TRUE(stillOpen());
    runFor(0.1);
    EXPECT_FALSE(stillOpen());
    EXPECT_FALSE(*c.flag);
    if (c.call)
        EXPECT_EQ(engine::logbook::count(c.call), 1u);
    else
        EXPECT_FALSE(engine::logbook::contains("Show_Makeup")) << "make-up calls at its press";
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ElasticDoneTest,
    ::testing::Values(ElasticCase{"Hair",
                                  [](PopupFrameTest& t) -> PopupFrame* {
                                      // The downcast holds because the test body passes *this,
                                      // which is an ElasticDoneTest.
                                      return static_cast<ElasticDoneTest&>(t).openAt<Hair>(4, Phase_4::scene);
                                  },
                                  &isHairOpen, 1.85, "Phase_4::Show_HairStyle"},
                      ElasticCase{"Germs",
                                  [](PopupFrameTest& t) -> PopupFrame* {
                                      return static_cast<ElasticDoneTest&>(t).openAt<Germs>(9,
                                                                                            Phase_9::scene);
                                  },
                                  &isLiceOpen, 1.0, "Phase_9::Done_Lice"},
                      ElasticCase{"Makeup",
                                  [](PopupFrameTest& t) -> PopupFrame* {
                                      return static_cast<ElasticDoneTest&>(t).openAt<Makeup>(4,
                                                                                             Phase_4::scene);
                                  },
                                  &isMakeupOpen, 0.5, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupFrameTest, HairCallsTheSceneOnlyWhileItsFlagIsSet) {
    Hair* popup = open<Hair>(4, Phase_4::scene, 1000);
    // With the flag down before completion, the exit still runs and removes the pop-up, but the
    // call to the scene is skipped.
    isHairOpen = false;
    runFor(1.0);
    popup->completePopup();
    // Beyond Hair's 1.85 s exit, so a late call would already be in the log.
    runFor(2.0);
    EXPECT_FALSE(stillOpen());
    EXPECT_FALSE(engine::logbook::contains("Phase_4::Show_HairStyle"));
}

TEST_F(PopupFrameTest, TheLevelsBackKeyRemovesAtOnceAndNothingPendingFires) {
    Food* popup = open<Food>(2, Phase_2::scene);
    ASSERT_NE(popup, nullptr);
    runFor(3.0);  // the scene's back key is live from 3.0 s
    popup->completePopup();
    // The back key comes 0.2 s into the 1.5 s exit, while the exit sound, the removal and the
    // scene call are all still pending.
    runFor(0.2);
    back();
    EXPECT_FALSE(stillOpen());
    EXPECT_FALSE(isFoodPopUp);
    // Waits well past the moment the exit would have ended. Anything that outlived the removal
    // would play the sound or call the scene now.
    runFor(3.0);
    EXPECT_EQ(audio().countOf("playEffect", "PopUp Window Exit.mp3"), 0u);
    EXPECT_FALSE(engine::logbook::contains("Phase_2::Food_Change"));
    EXPECT_EQ(runningScene()->getChildren().front(), levelLayer) << "the level stays";
}

TEST_F(PopupFrameTest, TouchPointIsInThePopupsSpaceAndIsLogged) {
    Germs* popup = open<Germs>(9, Phase_9::scene, 1000);
    // Moves the pop-up off the origin so that screen and local points differ: (300, 400) less
    // (100, 50) gives (200, 350).
    popup->setPosition(100, 50);
    tap({300, 400});
    EXPECT_EQ(popup->touchPoint, engine::Point(200, 350));
    EXPECT_TRUE(engine::logbook::contains("ccp(POSX*200,POSY*350)"));
}

namespace {

// The level number and the parent scene are separate fields so that a row can make them disagree.
struct CallbackCase {
    const char* name;
    PopupKind kind;
    int level;
    std::function<engine::Scene*()> parent;
    const char* expectLog;  // nullptr: nothing at all
};

void PrintTo(const CallbackCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class PopupCallbackTest : public PopupFrameTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(PopupCallbackTest, CallsTheOperationOfTheRightSceneOnly) {
    const CallbackCase& c = GetParam();
    // Does not use open(), because the kind is only known at run time and Which_Level has to be
    // written after the scene is made.
    launch();
    engine::Scene* scene = c.parent();
    runScene(scene);
    Which_Level = c.level;  // after the stand-in set its own
    auto* level = dynamic_cast<engine::Layer*>(scene->getChildren().front());
    // A frame whose kind is a constructor argument, which TestPopup's template parameter cannot
    // be.
    struct Any : PopupFrame {
        explicit Any(PopupKind k) : PopupFrame(popupValues(k)) {}
    };
    auto* popup = new Any(c.kind);
    ASSERT_TRUE(popup->init());
    popup->autorelease();
    level->addChild(popup, 1000, PopupTag);
    *popup->values().flag = true;
    // Emptied last, after the scene and the pop-up are set up, so an empty log later means that
    // callParent() itself wrote nothing.
    engine::logbook::clear();

    const bool called = popup->callParent();
    // The expected text chooses among three outcomes. A plain operation name means one call and
    // true. Text with "not called" means false plus a logged reason, as for Hair at level 10 over
    // Phase_4. A null means false and silence.
    if (c.expectLog && std::string(c.expectLog).find("not called") == std::string::npos) {
        EXPECT_TRUE(called);
        EXPECT_EQ(engine::logbook::count(c.expectLog), 1u);
    } else if (c.expectLog) {
        EXPECT_FALSE(called);
        EXPECT_TRUE(engine::logbook::contains(c.expectLog)) << engine::logbook::lines().size();
    } else {
        EXPECT_FALSE(called);
        EXPECT_TRUE(engine::logbook::lines().empty());
    }
}

// The kind and Which_Level choose the operation, and the parent must then be the matching scene.
// Makeup ignores the level, so level 9 over Phase_4 still calls. Rows with nullptr are pairs with
// no operation to call, which is not a mismatch and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PopupCallbackTest,
    ::testing::Values(
        CallbackCase{"HairLevel4", PopupKind::Hair, 4, Phase_4::scene, "Phase_4::Show_HairStyle"},
        CallbackCase{"HairLevel10", PopupKind::Hair, 10, Phase_10::scene, "Phase_10::Show_HairStyle"},
        CallbackCase{"HairLevel10OverLevel4", PopupKind::Hair, 10, Phase_4::scene,
                     "Chotli_Popup: the parent is Phase_4, not Phase_10; Show_HairStyle not called"},
        CallbackCase{"GermsLevel9", PopupKind::Germs, 9, Phase_9::scene, "Phase_9::Done_Lice"},
        CallbackCase{"GermsLevel1CreditsItself", PopupKind::Germs, 1, Phase1::scene, nullptr},
        CallbackCase{"MakeupAnyLevel", PopupKind::Makeup, 9, Phase_4::scene, "Phase_4::Show_Makeup"},
        CallbackCase{"MakeupOverLevel9", PopupKind::Makeup, 9, Phase_9::scene,
                     "Mack_Up: the parent is Phase_9, not Phase_4; Show_Makeup not called"},
        CallbackCase{"LacesLevel2", PopupKind::Laces, 2, Phase_2::scene, "Phase_2::Change_Cloth"},
        CallbackCase{"LacesLevel9", PopupKind::Laces, 9, Phase_9::scene, "Phase_9::Done_ClothFit"},
        CallbackCase{"LacesLevel3", PopupKind::Laces, 3, Phase_3::scene, nullptr},
        CallbackCase{"FoodLevel2", PopupKind::Food, 2, Phase_2::scene, "Phase_2::Food_Change"},
        CallbackCase{"FoodLevel10", PopupKind::Food, 10, Phase_10::scene, "Phase_10::Food_Change"},
        CallbackCase{"WoundLevel3", PopupKind::Wound, 3, Phase_3::scene, "Phase_3::Injury_Remove"},
        CallbackCase{"WoundLevel6", PopupKind::Wound, 6, Phase_6::scene, "Phase_6::Injury_Remove"},
        CallbackCase{"WoundLevel9", PopupKind::Wound, 9, Phase_9::scene, "Phase_9::Done_Injury"},
        CallbackCase{"WoundLevel6OverLevel3", PopupKind::Wound, 6, Phase_3::scene,
                     "Injury_PopUp: the parent is Phase_3, not Phase_6; Injury_Remove not called"},
        CallbackCase{"ShoesLevel3", PopupKind::Shoes, 3, Phase_3::scene, "Phase_3::Shoose_Change"},
        CallbackCase{"ShoesLevel6", PopupKind::Shoes, 6, Phase_6::scene, "Phase_6::Shoose_Change"},
        CallbackCase{"ShoesLevel7", PopupKind::Shoes, 7, Phase7::scene, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

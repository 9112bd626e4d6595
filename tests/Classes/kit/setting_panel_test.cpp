/*
 * Checks the settings fan: where its buttons stand, how the gear opens and closes it, and what a
 * press does to the sound, the level number, the scene and the host. A test builds a panel on the
 * running level, waits until the panel's timer has cleared IsKeyback, then presses menu items by
 * tag and steps the clock. The outcome is read from the nodes, the game's globals and the recorded
 * audio and host calls. Presses are dropped while a guard global is set, so a test that skips the
 * wait sees nothing happen.
 */
#include <engine/base/log.h>
#include <engine/render/renderer.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "kit/RoundFadeTransition.h"
#include "kit/SettingPanel.h"
#include "layers_fixture.h"
#include "support/gl.h"

using engine::MenuItemImage;
using engine::Point;

// The helpers work on `panel`, the panel built last. Building another one redirects item(),
// press() and openFan() to it.
class PanelTest : public KitLayersTest {
protected:
    // The panel is added to the level before setSettingPanel() builds its buttons, and one frame
    // runs before the test goes on.
    SettingPanel* makePanel(int direction, bool withPrevious = true, bool withNext = true) {
        panel = SettingPanel::create();
        level->addChild(panel, 20);
        panel->setSettingPanel(withPrevious, withNext, direction);
        step();
        return panel;
    }
    // A panel ready for presses: IsKeyback has been cleared by its timer.
    SettingPanel* readyPanel(int direction) {
        makePanel(direction);
        // The clear comes at 2.0 s; the extra 0.05 s is three frames of margin. The recorded calls
        // are then dropped, so the music start doesn't count as a result of a press.
        runFor(2.05);
        audio().clearCalls();
        return panel;
    }
    // Null when the menu has no such tag, for instance for a panel built without previous or next.
    // The menu itself must still exist.
    MenuItemImage* item(int tag) const {
        return dynamic_cast<MenuItemImage*>(panel->panelMenu->getChildByTag(tag));
    }
    void press(int tag) { tapNode(item(tag)); }
    void openFan() {
        press(SettingPanel::GearTag);
        // Long enough for every direction: the buttons wake after 1.0 s or 2.0 s. The gear's click
        // is then cleared, so later counts belong to the next press alone.
        runFor(2.05);
        audio().clearCalls();
    }
    static std::string imageOf(MenuItemImage* it) {
        auto* s = dynamic_cast<engine::Sprite*>(it->getNormalImage());
        return s ? s->getFileName() : "";
    }
    // The scene the running transition leads to, by its first layer's class name.
    std::string incomingLayer() const {
        // An empty name stands for no transition, no incoming scene or an incoming scene without
        // children, so a test fails on a comparison and not on a null pointer.
        auto* fade = dynamic_cast<RoundFadeTransition*>(runningScene());
        if (!fade || !fade->getInScene() || fade->getInScene()->getChildren().empty()) return "";
        return fade->getInScene()->getChildren().front()->className();
    }

    // Steps whole frames up to an absolute clock time. The small margin keeps rounding in the
    // summed frame times from adding one frame too many.
    void runUntil(double t) {
        while (now() < t - 1e-9) step();
    }

    SettingPanel* panel = nullptr;
};

TEST_F(PanelTest, LayoutByDirection) {
    // Placeholder pictures are 64 units wide: b = 64.
    struct Case {
        int direction;
        Point gear, previous, next;
    };
    // Gears stand 50 in from a side: x = 50 or 768 - 50 = 718. A button that shares the gear's
    // corner is moved by b + 10 = 74. In direction 0 previous is at 50 + 74 = 124, in direction 1
    // it is below at 969 - 74 = 895, and in direction 2 next is at 718 - 74 = 644.
    const Case cases[] = {
        {0, {50, 969}, {124, 969}, {718, 969}},
        {1, {50, 969}, {50, 895}, {718, 969}},
        {2, {718, 969}, {50, 969}, {644, 969}},
        {3, {718, 969}, {50, 969}, {718, 895}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        makePanel(c.direction);
        EXPECT_EQ(panel->panelDirection, c.direction);
        EXPECT_EQ(item(SettingPanel::GearTag)->getPosition(), c.gear);
        EXPECT_EQ(item(SettingPanel::PreviousTag)->getPosition(), c.previous);
        EXPECT_EQ(item(SettingPanel::NextTag)->getPosition(), c.next);
        // The four fan buttons wait on the gear's own point and are disabled, so a closed fan
        // shows and offers just the gear.
        for (int tag = SettingPanel::HomeTag; tag <= SettingPanel::ShareTag; ++tag) {
            EXPECT_EQ(item(tag)->getPosition(), c.gear) << tag;
            EXPECT_FALSE(item(tag)->isEnabled()) << tag;
        }
        // Removed before the next direction is built, so one panel at a time is on the level.
        panel->removeFromParent();
    }
}

TEST_F(PanelTest, BuildOrderMusicAndTheKeyBackTimer) {
    IsKeyback = true;  // left set by the previous scene's fan
    makePanel(1);
    std::vector<int> tags;
    for (auto* child : panel->panelMenu->getChildren()) tags.push_back(child->getTag());
    // Build order matters: the gear (1000) comes after the four fan buttons that lie on the same
    // point, so it is on top of them.
    EXPECT_EQ(tags, (std::vector<int>{1001, 1002, 1003, 1004, 1000, 1005, 1006}));
    EXPECT_EQ(panel->panelMenu->getPosition(), Point(0, 0));
    EXPECT_EQ(panel->fanOpen, 0);
    EXPECT_EQ(imageOf(item(1003)), "Setting_4_1.png");
    EXPECT_EQ(audio().countOf("stopBackgroundMusic"), 1u);
    EXPECT_EQ(audio().musicFile(), "LEVEL SCREEN MUSIC.mp3");
    EXPECT_TRUE(audio().musicLoops());

    // With the frame run by makePanel this is just short of 2.0 s, and the 0.2 s below takes it
    // past.
    runFor(1.9);
    EXPECT_TRUE(IsKeyback);
    press(SettingPanel::GearTag);
    EXPECT_EQ(panel->fanOpen, 0) << "the new scene's fan waits 2.0 s";
    runFor(0.2);
    EXPECT_FALSE(IsKeyback);

    SettingPanel* bare = SettingPanel::create();
    level->addChild(bare);
    bare->setSettingPanel(false, false, 2);
    EXPECT_EQ(bare->previousButton, nullptr);
    EXPECT_EQ(bare->nextButton, nullptr);
    // The four fan buttons and the gear; the two absent buttons leave null pointers.
    EXPECT_EQ(bare->panelMenu->getChildrenCount(), 5u);
}

TEST_F(PanelTest, UnknownDirectionFallsBackToTheTopRight) {
    makePanel(7);
    EXPECT_EQ(panel->panelDirection, 2);
    EXPECT_TRUE(logContains("direction 7"));
}

TEST_F(PanelTest, EveryGuardBlocksEveryPressSilently) {
    // The rows are in the order in which blockingGuard() tests the flags. The last loop depends on
    // it, so a new guard has to be entered at its tested place.
    const std::pair<const char*, std::function<void(bool)>> guards[] = {
        {"IsKeyback", [](bool on) { IsKeyback = on; }},
        {"isPopupOpen", [](bool on) { isPopupOpen = on ? 1 : 0; }},
        {"P1_Back_Touch_Manage", [](bool on) { P1_Back_Touch_Manage = on; }},
        {"isMakeupOpen", [](bool on) { isMakeupOpen = on; }},
        {"isHairOpen", [](bool on) { isHairOpen = on; }},
        {"isPurseOpen", [](bool on) { isPurseOpen = on; }},
        {"isClothPopUp", [](bool on) { isClothPopUp = on; }},
        {"isLiceOpen", [](bool on) { isLiceOpen = on; }},
        {"isTreatment", [](bool on) { isTreatment = on; }},
        {"isPaintPopUp", [](bool on) { isPaintPopUp = on; }},
        {"isFoodPopUp", [](bool on) { isFoodPopUp = on; }},
        {"isPaintImage", [](bool on) { isPaintImage = on; }},
        {"isShoosePopUp", [](bool on) { isShoosePopUp = on; }},
        {"isInjurtyPopUp", [](bool on) { isInjurtyPopUp = on; }},
        {"ISCapture", [](bool on) { ISCapture = on; }},
        {"Allow_DeletImag", [](bool on) { Allow_DeletImag = on; }},
    };
    readyPanel(2);
    Which_Level = 5;  // previous and next would both work
    for (const auto& [name, set] : guards) {
        SCOPED_TRACE(name);
        set(true);
        EXPECT_STREQ(SettingPanel::blockingGuard(), name);
        // The gear, previous and next. The fan buttons are left out because they are disabled
        // while the fan is closed.
        for (int tag : {1000, 1005, 1006}) {
            press(tag);
            EXPECT_EQ(item(tag)->getNumberOfRunningActions(), 0u) << "no press animation on " << tag;
        }
        runFor(0.5);
        EXPECT_EQ(panel->fanOpen, 0);
        EXPECT_EQ(Which_Level, 5);
        // A swallowed press must not set IsKeyback itself. The row that sets IsKeyback is exempt,
        // since there the flag is true by the test's own hand.
        EXPECT_FALSE(IsKeyback && std::string(name) != "IsKeyback");
        EXPECT_TRUE(audio().calls().empty());
        set(false);
    }
    // They are tested in order: the first one set is the one named.
    for (const auto& [name, set] : guards) set(true);
    // All flags are up at first and fall from the front, so each pass must name the next row:
    // IsKeyback, then isPopupOpen, and so on until null.
    for (const auto& [name, set] : guards) {
        EXPECT_STREQ(SettingPanel::blockingGuard(), name);
        set(false);
    }
    EXPECT_EQ(SettingPanel::blockingGuard(), nullptr);

    isPopupOpen = 2;  // only 1 means a kitchen pop-up
    P5_Back_Touch_Manage = true;
    EXPECT_EQ(SettingPanel::blockingGuard(), nullptr);
    press(SettingPanel::GearTag);
    EXPECT_EQ(panel->fanOpen, 1) << "the kitchen's own guard does not stop the fan";
    EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);
}

TEST_F(PanelTest, FanOpensAndClosesByDirection) {
    struct Case {
        int direction;
        std::function<Point(Point gear, int k)> place;
        double enabledAfter;
    };
    // `place` gives the resting point of the k-th button. From a gear at (718, 969) direction 2
    // puts the fourth at 969 - 4 * 64 = 713. Direction 1 spaces its buttons 69 apart, not 64. The
    // sideways fans, 1 and 3, wake their buttons after 2.0 s, the downward ones after 1.0 s.
    const Case cases[] = {
        {0, [](Point g, int k) { return Point(g.x, g.y - 64.0f * k); }, 1.0},
        {1, [](Point g, int k) { return Point(g.x + 69.0f * k, g.y); }, 2.0},
        {2, [](Point g, int k) { return Point(g.x, g.y - 64.0f * k); }, 1.0},
        {3, [](Point g, int k) { return Point(g.x - 64.0f * k, g.y); }, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        readyPanel(c.direction);
        const Point gear = item(SettingPanel::GearTag)->getPosition();
        press(SettingPanel::GearTag);
        const double pressed = now();
        EXPECT_EQ(panel->fanOpen, 1);
        EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);

        // Halfway through the move, a second press must neither close the fan nor start another
        // move.
        runUntil(pressed + 0.5);
        press(SettingPanel::GearTag);
        EXPECT_EQ(panel->fanOpen, 1) << "a gear press while the fan moves is ignored";

        // The waking time is bracketed by three frames on each side: still asleep 0.05 s before,
        // awake and in place 0.05 s after.
        runUntil(pressed + c.enabledAfter - 0.05);
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(item(1000 + k)->isEnabled()) << k;
        runUntil(pressed + c.enabledAfter + 0.05);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(item(1000 + k)->getPosition(), c.place(gear, k)) << k;
            EXPECT_TRUE(item(1000 + k)->isEnabled()) << k;
        }

        press(SettingPanel::GearTag);
        EXPECT_EQ(panel->fanOpen, 0);
        // Closing disables the buttons at once, before they have travelled back, so none can be
        // pressed on the way.
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(item(1000 + k)->isEnabled()) << k;
        runFor(1.05);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(item(1000 + k)->getPosition(), gear) << k;
        panel->removeFromParent();
    }
}

TEST_F(PanelTest, ClosingBeforeTheButtonsWakeKeepsThemAsleep) {
    readyPanel(1);
    press(SettingPanel::GearTag);
    // 1.2 s lies between the end of the move and the waking at 2.0 s. The gear takes the press,
    // and the enabling still pending has to be dropped; otherwise the closed fan's buttons would
    // wake under the gear.
    runFor(1.2);
    press(SettingPanel::GearTag);  // fan at rest, buttons not yet enabled (2.0 s)
    EXPECT_EQ(panel->fanOpen, 0);
    runFor(2.0);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(item(1000 + k)->isEnabled()) << k;
}

TEST_F(PanelTest, ClosedFanPressUnderTheGearReachesOnlyTheGear) {
    readyPanel(2);
    press(SettingPanel::GearTag);
    step(2);
    EXPECT_EQ(panel->fanOpen, 1);
    // Five items share this point. Home would have stopped the effects and left the scene, and the
    // music switch would have cleared isBackground_SoundOn.
    EXPECT_EQ(audio().countOf("stopAllEffects"), 0u) << "home did not fire";
    EXPECT_EQ(runningScene()->getChildren().front(), level);
    EXPECT_EQ(isBackground_SoundOn, 1);
}

TEST_F(PanelTest, MusicSwitchMutesWithoutStoppingAndTheNextFanRemembers) {
    readyPanel(2);
    openFan();
    press(SettingPanel::MusicTag);
    EXPECT_EQ(isBackground_SoundOn, 0);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0);
    // The switch works through the volume alone, so the track goes on playing unheard and can be
    // heard again without a restart.
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);
    EXPECT_EQ(imageOf(item(SettingPanel::MusicTag)), "Setting_3_2.png");

    // The state lives in the game's global and the audio engine, not in the panel, so a fresh
    // panel must pick up the muted picture and leave the volume at 0.
    panel->removeFromParent();
    makePanel(3);
    EXPECT_EQ(audio().musicFile(), "LEVEL SCREEN MUSIC.mp3");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0) << "restarted at the volume left by the switch";
    EXPECT_EQ(imageOf(item(SettingPanel::MusicTag)), "Setting_3_2.png");

    // The new panel has a timer of its own, so the wait is needed again before its gear answers.
    runFor(2.05);
    openFan();
    press(SettingPanel::MusicTag);
    EXPECT_EQ(isBackground_SoundOn, 1);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1);
    EXPECT_EQ(imageOf(item(SettingPanel::MusicTag)), "Setting_3_1.png");
}

TEST_F(PanelTest, EffectsSwitchClicksOnlyWhenTurnedOn) {
    readyPanel(2);
    openFan();
    press(SettingPanel::EffectsTag);
    EXPECT_EQ(isEffect_SoundOn, 0);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0);
    // Turning the effects off makes no click. Turning them on does, and the recorded volume of 1
    // shows that the volume was raised before the sound was played.
    EXPECT_EQ(audio().countOf("playEffect"), 0u);
    EXPECT_EQ(imageOf(item(SettingPanel::EffectsTag)), "Setting_4_2.png");

    runFor(0.3);
    press(SettingPanel::EffectsTag);
    EXPECT_EQ(isEffect_SoundOn, 1);
    ASSERT_EQ(audio().countOf("playEffect"), 1u);
    EXPECT_FLOAT_EQ(audio().callsOf("playEffect")[0].volume, 1) << "the click comes after the volume";
    EXPECT_EQ(imageOf(item(SettingPanel::EffectsTag)), "Setting_4_1.png");
}

TEST_F(PanelTest, HomeLeavesForTheLevelMap) {
    readyPanel(2);
    openFan();
    press(SettingPanel::HomeTag);
    EXPECT_EQ(audio().countOf("stopAllEffects"), 1u);
    EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(item(1000 + k)->isEnabled()) << k;
    // The change of scene is taken on the next frame; until then the old scene is still the
    // running one.
    step();
    ASSERT_NE(dynamic_cast<RoundFadeTransition*>(runningScene()), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<RoundFadeTransition*>(runningScene())->getDuration(), 1.5f);
    EXPECT_EQ(incomingLayer(), "Level_Screen");
}

TEST_F(PanelTest, PreviousAndNextAcrossTheEdges) {
    struct Case {
        int from;
        int tag;
        std::optional<int> to;  // none: the press does nothing at all
        const char* scene;
    };
    // Levels run from 1 to 12. Level 11 opens Paint_Images, 12 opens Dress_Up and the other
    // targets here open the story page. The rows from 0 and 13 show that a number outside the
    // range is left alone as well.
    const Case cases[] = {
        {1, SettingPanel::PreviousTag, std::nullopt, ""},
        {1, SettingPanel::NextTag, 2, "Common_Starting_Story"},
        {2, SettingPanel::PreviousTag, 1, "Common_Starting_Story"},
        {10, SettingPanel::NextTag, 11, "Paint_Images"},
        {11, SettingPanel::PreviousTag, 10, "Common_Starting_Story"},
        {11, SettingPanel::NextTag, 12, "Dress_Up"},
        {12, SettingPanel::PreviousTag, 11, "Paint_Images"},
        {12, SettingPanel::NextTag, std::nullopt, ""},
        {0, SettingPanel::PreviousTag, std::nullopt, ""},
        {13, SettingPanel::NextTag, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.from << " tag " << c.tag);
        // A working row leaves the scene and changes globals, so the fixture is torn down and set
        // up by hand to give each row a fresh level.
        TearDown();
        SetUp();
        readyPanel(2);
        bool levelTimerFired = false;
        // A timer of the level's own tells the two outcomes apart: it must run on after a refused
        // press and be stopped by an accepted one.
        level->scheduleOnce(
            "levelTimer", [&](float) { levelTimerFired = true; }, 0.5f);
        // Without this, NEXT or PREVIOUS logged by an earlier row would satisfy or break the log
        // checks below.
        engine::logbook::clear();
        Which_Level = c.from;

        press(c.tag);
        if (!c.to) {
            EXPECT_EQ(Which_Level, c.from);
            EXPECT_FALSE(IsKeyback);
            EXPECT_TRUE(audio().calls().empty());
            EXPECT_EQ(item(c.tag)->getNumberOfRunningActions(), 0u);
            EXPECT_FALSE(logContains("NEXT") || logContains("PREVIOUS"));
            runFor(1.0);
            EXPECT_EQ(runningScene()->getChildren().front(), level);
            EXPECT_TRUE(levelTimerFired);
            continue;
        }
        // The number, the key flag and the disabled menu are in place as soon as the press
        // returns; the scene follows later.
        EXPECT_EQ(Which_Level, *c.to);
        EXPECT_TRUE(IsKeyback);
        EXPECT_FALSE(panel->panelMenu->isEnabled());
        EXPECT_EQ(audio().countOf("stopAllEffects"), 1u);
        EXPECT_EQ(audio().countOf("playEffect", "Other button.mp3"), 1u);
        EXPECT_TRUE(logContains(c.tag == SettingPanel::NextTag ? "NEXT" : "PREVIOUS"));
        EXPECT_FALSE(level->isScheduled("levelTimer")) << "the level's timers are stopped";

        // The level is still running at 0.15 s and the transition has taken over by 0.25 s.
        runFor(0.15);
        EXPECT_EQ(runningScene()->getChildren().front(), level);
        runFor(0.1);
        EXPECT_EQ(incomingLayer(), c.scene);
        EXPECT_FALSE(levelTimerFired);
    }
}

TEST_F(PanelTest, ShareSavesTheScreenshotThenOpensTheSheet) {
    readyPanel(2);
    openFan();
    // Different scales on the two axes show that both are put back after the picture, which is
    // taken at scale 1.
    level->setScale(0.5f, 0.8f);
    press(SettingPanel::ShareTag);
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "Image_Save.png"));
    ASSERT_EQ(host().count("SaveImageAndroidJNI"), 1u);
    EXPECT_EQ(host().callsNamed("SaveImageAndroidJNI")[0].args, (std::vector<std::string>{"Image_Save.png"}));
    EXPECT_FLOAT_EQ(level->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(IsKeyback);
    EXPECT_TRUE(panel->shareBusy);

    runFor(1.0);
    press(SettingPanel::ShareTag);
    press(SettingPanel::GearTag);
    EXPECT_EQ(host().count("SaveImageAndroidJNI"), 1u) << "every press waits 3.0 s";
    // The fan was open before the share, so a gear press that got through would have closed it.
    EXPECT_EQ(panel->fanOpen, 1);

    runFor(2.0);
    EXPECT_FALSE(IsKeyback);
    EXPECT_FALSE(panel->shareBusy);
    press(SettingPanel::ShareTag);
    EXPECT_EQ(host().count("SaveImageAndroidJNI"), 2u);
}

TEST_F(PanelTest, ShareInTheFirstTwoSecondsHoldsTheKeyForItsThreeSeconds) {
    makePanel(2);  // the fan's 2.0 s clear is pending
    ASSERT_FALSE(IsKeyback);
    runUntil(1.0);
    // Called directly because the fan buttons are still disabled this early and a tap could not
    // reach them.
    panel->ActionOnSettingPanel(item(SettingPanel::ShareTag));
    const double pressed = now();
    EXPECT_TRUE(IsKeyback);
    // For a press at 1.0 s the checks fall at 3.9 s and 4.05 s, well past the fan's own clear at
    // 2.0 s.
    runUntil(pressed + 2.9);
    EXPECT_TRUE(IsKeyback) << "the fan's own 2.0 s clear must not cut the share short";
    EXPECT_TRUE(panel->shareBusy);
    runUntil(pressed + 3.05);
    EXPECT_FALSE(IsKeyback);
    EXPECT_FALSE(panel->shareBusy);
}

TEST_F(PanelTest, FailedSaveIsLoggedAndTheHostIsNotCalled) {
    readyPanel(2);
    openFan();
    // The writable folder lies under a plain file: nothing can be written there.
    std::ofstream(writablePath() + "blocker") << "x";
    engine::FileUtils::getInstance()->setWritablePath(writablePath() + "blocker/sub/");
    press(SettingPanel::ShareTag);
    EXPECT_EQ(host().count("SaveImageAndroidJNI"), 0u);
    EXPECT_TRUE(logContains("screenshot not saved; share sheet not opened"));
    // The panel is hidden for the picture, so it has to come back on the failing path too.
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelTest, ScreenshotShowsTheLayerAtScaleOneWithoutTheFan) {
    auto renderer = engine::Renderer::createHeadless(768, 1024);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    writePicture("backdrop.png", 768, 1024, 0x3060c0ff);
    auto* backdrop = engine::Sprite::create("backdrop.png");
    // Centred at the size of the design space, the backdrop covers the whole picture at scale 1.
    // At scale 0.5 it would leave the corners bare.
    backdrop->setPosition(384, 512);
    level->addChild(backdrop, -1);
    readyPanel(2);
    openFan();
    level->setScale(0.5f);
    press(SettingPanel::ShareTag);

    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile(writablePath() + "Image_Save.png"));
    ASSERT_EQ(shot.width(), 768u);
    ASSERT_EQ(shot.height(), 1024u);
    EXPECT_EQ(shot.pixel(2, 2), 0x3060c0ffu) << "the corner is covered: the layer is drawn at scale 1";
    // Picture rows count from the top, so the gear's y of 969 becomes row 1024 - 969 = 55.
    EXPECT_EQ(shot.pixel(718, 1024 - 969), 0x3060c0ffu) << "no gear over the picture";
    // 128 rows further down is two steps of 64, the resting place of the second fan button in
    // direction 2.
    EXPECT_EQ(shot.pixel(718, 1024 - 969 + 128), 0x3060c0ffu) << "no open fan either";
}

TEST_F(PanelTest, PulseHideAndShow) {
    readyPanel(2);
    panel->OpenSettingPanel();
    runFor(0.3);
    // One beat lasts 0.6 s: down to 0.9 at 0.3 s and back to 1.0. The action is still running
    // after it.
    EXPECT_NEAR(item(SettingPanel::NextTag)->getScale(), 0.9f, 1e-4);
    runFor(0.3);
    EXPECT_NEAR(item(SettingPanel::NextTag)->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(item(SettingPanel::NextTag)->getNumberOfRunningActions(), 1u) << "for ever";

    panel->HideSettingPanel();
    press(SettingPanel::GearTag);
    EXPECT_EQ(panel->fanOpen, 0) << "a hidden menu takes no touch";
    panel->ShowSettingPanel();
    press(SettingPanel::GearTag);
    EXPECT_EQ(panel->fanOpen, 1);
}

TEST_F(PanelTest, ButtonsTheLevelRemovedAreLeftAlone) {
    readyPanel(2);
    panel->nextButton->removeFromParent();
    step();  // the removed button is freed with the frame
    panel->OpenSettingPanel();
    // In level 11 the gear also moves the next button, so this press takes the path that would use
    // the removed one.
    Which_Level = 11;
    press(SettingPanel::GearTag);
    runFor(1.1);
    EXPECT_EQ(panel->fanOpen, 1);
}

TEST_F(PanelTest, AMenuTheLevelRemovedIsForgotten) {
    readyPanel(1);
    panel->panelMenu->removeFromParent();
    step();  // freed with the frame: the panel's pointers to it and its buttons read null
    EXPECT_EQ(panel->panelMenu, nullptr);
    EXPECT_EQ(panel->nextButton, nullptr);
    EXPECT_EQ(panel->settingButtons[0], nullptr);
    // Another menu added to the panel is not taken for the old one.
    panel->addChild(engine::Menu::create(nullptr));
    // Each entry point is called with the menu gone, the last with a null sender. The run past 2.0
    // s lets the panel's timer fire as well.
    panel->HideSettingPanel();
    panel->ShowSettingPanel();
    panel->OpenSettingPanel();
    panel->EnabledPanel();
    panel->DisabledPanel();
    panel->ActionOnSettingPanel(nullptr);
    runFor(2.1);
    EXPECT_EQ(panel->fanOpen, 0);
}

TEST_F(PanelTest, InTheStudioTheNextButtonStepsBelowTheOpenColumn) {
    Which_Level = 11;
    readyPanel(2);
    const Point gear = item(SettingPanel::GearTag)->getPosition();
    item(SettingPanel::NextTag)->setPosition(gear.x, gear.y - 64);  // where the studio puts it
    press(SettingPanel::GearTag);
    runFor(1.05);
    // The first fan button needs the place at gear.y - 64, so next moves below the four: from 969
    // - 64 = 905 to 969 - 5 * 64 = 649. Closing brings it back to 905.
    EXPECT_EQ(item(SettingPanel::NextTag)->getPosition(), Point(gear.x, gear.y - 5 * 64));
    press(SettingPanel::GearTag);
    runFor(1.05);
    EXPECT_EQ(item(SettingPanel::NextTag)->getPosition(), Point(gear.x, gear.y - 64));

    // Other levels leave it where it is.
    Which_Level = 4;
    item(SettingPanel::NextTag)->setPosition(100, 100);
    runFor(1.0);
    press(SettingPanel::GearTag);
    runFor(1.05);
    EXPECT_EQ(item(SettingPanel::NextTag)->getPosition(), Point(100, 100));
}

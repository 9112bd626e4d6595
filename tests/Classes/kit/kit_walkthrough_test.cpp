// A level-like scene that uses the whole kit the way the levels do: the
// settings fan, the task board from its button, a hint and a burst.

#include <engine/input/touch.h>
#include <engine/render/renderer.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/render_texture.h>
#include <engine/scene/sprite.h>

#include <cstdlib>

#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SettingPanel.h"
#include "kit/Treatment_Bord.h"
#include "layers_fixture.h"

using engine::Point;

namespace {

// One point serves as the button's position, the twinkle's point and the place the test taps, so
// moving it keeps all three together.
const Point kBoardButton(710, 65);
const Point kTool(120, 300), kTarget(500, 600);

class KitDemoLevel : public engine::Layer {
public:
    static KitDemoLevel* create() { return engine::createWith<KitDemoLevel>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        auto* backdrop = engine::Sprite::create("kit_demo_backdrop.png");
        backdrop->setPosition(384, 512);
        addChild(backdrop, -1);

        boardButton = engine::Sprite::create("Treatment_Button.png");
        boardButton->setPosition(kBoardButton);
        addChild(boardButton);

        fan = SettingPanel::create();
        addChild(fan, 20);
        fan->setSettingPanel(true, true, 2);

        particles = ParticleSetup::create();
        addChild(particles, 50);
        hint = HintAnimation::create();
        addChild(hint, 60);
        return true;
    }
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override {
        // Either flag stops a second board from being added under PopupTag while one is open.
        if (P5_Back_Touch_Manage || isTreatment) return;
        if (!boardButton->boundingBox().containsPoint(touches.front()->getLocation())) return;
        particles->Treatment_1(static_cast<int>(kBoardButton.x), static_cast<int>(kBoardButton.y));
        addChild(Treatment_Bord::create(), 1000, PopupTag);
        // Set here by the level. The test expects the tap outside the board to clear it again.
        P5_Back_Touch_Manage = true;
    }

    engine::Sprite* boardButton = nullptr;
    SettingPanel* fan = nullptr;
    ParticleSetup* particles = nullptr;
    HintAnimation* hint = nullptr;
};

}  // namespace

class KitWalkthroughTest : public KitLayersTest {
protected:
    // Looks the item up by tag in the fan's menu, so `demo` must be set and its menu alive.
    void press(int tag) {
        auto* item = demo->fan->panelMenu->getChildByTag(tag);
        tapNode(item);
    }
    KitDemoLevel* demo = nullptr;
};

TEST_F(KitWalkthroughTest, FanBoardHintAndBurstInOneLevel) {
    auto renderer = engine::Renderer::createHeadless(768, 1024);
    // The files have to exist before the level is created, because init() loads the backdrop by
    // name.
    writePicture("kit_demo_backdrop.png", 768, 1024, 0xf3e2c7ff);
    writeParticleFile(ParticleSetup::ToolCompleteFile);
    writeParticleFile(ParticleSetup::TwinkleFile);
    launch();

    Which_Level = 3;
    IsKeyback = true;  // arrived through the previous level's next button
    Treatment_Donetool[3][1] = 1;
    Treatment_Donetool[3][4] = 1;
    auto* scene = engine::Scene::create();
    demo = KitDemoLevel::create();
    scene->addChild(demo);
    runScene(scene);
    // Drops the sounds of building the scene, so the counts below start from the first press.
    audio().clearCalls();

    // The fan clears IsKeyback 2.0 s after the scene is built.
    press(SettingPanel::GearTag);
    // IsKeyback is still true, so this press has to leave the fan closed. The same press after 2.0
    // s opens it.
    EXPECT_EQ(demo->fan->fanOpen, 0);
    runFor(2.0);
    press(SettingPanel::GearTag);
    runFor(1.05);
    EXPECT_EQ(demo->fan->fanOpen, 1);
    demo->hint->Arrow_hint(kBoardButton + Point(0, 70), 0, -180);
    demo->hint->OneWayHintAnimation(0, kTool.x, kTool.y, kTarget.x, kTarget.y, -1, 1);
    runFor(0.5);
    if (renderer) {
        const char* dir = std::getenv("MV_KIT_SHOTS");
        // A slash is added to the directory from the environment; writablePath() is joined to the
        // name as it is. Without a headless renderer the picture is skipped and the rest of the
        // walk still runs.
        const std::string shot = (dir ? std::string(dir) + "/" : writablePath()) + "kit_fan_open.png";
        EXPECT_TRUE(engine::RenderTexture::saveScreenshot(shot));
    }

    // Music off and on again; the fan closes.
    press(SettingPanel::MusicTag);
    EXPECT_EQ(isBackground_SoundOn, 0);
    runFor(0.3);
    press(SettingPanel::MusicTag);
    EXPECT_EQ(isBackground_SoundOn, 1);
    runFor(0.3);
    press(SettingPanel::GearTag);
    runFor(1.05);
    EXPECT_EQ(demo->fan->fanOpen, 0);

    // The task board: the fan ignores presses until the board is gone.
    tap(kBoardButton);
    ASSERT_NE(demo->getChildByTag(PopupTag), nullptr);
    EXPECT_EQ(findAllByClass<engine::ParticleSystem>(demo->particles).size(), 1u) << "the twinkle";
    runFor(2.0);
    EXPECT_EQ(audio().countOf("playEffect", "Tool entry.mp3"), 2u);
    press(SettingPanel::GearTag);
    // An accepted press would have turned 0 into 1. P5_Back_Touch_Manage alone does not block the
    // fan, so another guard must be up; isTreatment is checked for release below.
    EXPECT_EQ(demo->fan->fanOpen, 0);
    tap(Point(100, 100));
    // The touch flag falls with the tap itself, while the board node is checked for removal after
    // a further 1.3 s.
    EXPECT_FALSE(P5_Back_Touch_Manage);
    runFor(1.3);
    EXPECT_EQ(demo->getChildByTag(PopupTag), nullptr);
    EXPECT_FALSE(isTreatment);

    // The hint is hidden when the player acts, and the tool earns its burst.
    demo->hint->HideHint();
    demo->hint->Hide_Arrow_hint();
    demo->particles->ResetParticle(false, kTarget, 0.2f);
    runFor(0.25);
    // The finished twinkle stays as a child, so the tool burst makes two. The 0.25 s wait covers
    // the 0.2 s delay.
    EXPECT_EQ(findAllByClass<engine::ParticleSystem>(demo->particles).size(), 2u);
    EXPECT_EQ(audio().countOf("playEffect", "particle 1.mp3"), 1u);

    // Next: the story page of level 4.
    press(SettingPanel::NextTag);
    // The level number changes with the press; the transition is looked for 0.25 s later.
    EXPECT_EQ(Which_Level, 4);
    runFor(0.25);
    auto* fade = dynamic_cast<RoundFadeTransition*>(runningScene());
    ASSERT_NE(fade, nullptr);
    runFor(1.6);
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_EQ(layerClasses().front(), "Common_Starting_Story");
}

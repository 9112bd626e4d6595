// Every class of the game, made through its own factory, shows in dumps
// under its own name; the layer factories build, init and wrap as promised.

#include <engine/scene/menu_item.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>

#include <functional>

#include "kit/BeganMenu.h"
#include "kit/DesignSprite.h"
#include "kit/GameLayer.h"
#include "kit/HintAnimation.h"
#include "kit/LanguageSelection.h"
#include "kit/ParticleSetup.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "kit/Treatment_Bord.h"
#include "kit/ZorderChangeAction.h"
#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "levels/horse/Phase1.h"
#include "levels/horse/Phase7.h"
#include "levels/kitchen/Phase5.h"
#include "painting/Paint_Images.h"
#include "painting/SpriteFloodFill.h"
#include "popups/Dress_Up.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Common_Starting_Story.h"
#include "shell/FirstStory_View.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"
#include "shell/SplashScreen.h"
#include "support/game/game_fixture.h"

using mvtest::GameTest;

namespace {

struct Made {
    const char* name;
    // Held as a function so that nothing is built while the table is filled; the object is made
    // when its row is checked.
    std::function<const char*()> make;  // the class name of what the factory made
};

// For classes whose create() takes no arguments. Factories that need arguments have their lambda
// written out in the table.
template <class T>
Made layer(const char* name) {
    return {name, [] { return T::create()->className(); }};
}

// Goes through T::scene() and reads the name of the single child. With no child or more than one
// it returns a text that matches no class name, so the row fails with a readable message instead
// of indexing an empty list.
template <class T>
Made sceneOf(const char* name) {
    return {name, [] {
                engine::Scene* scene = T::scene();
                return scene->getChildrenCount() == 1 ? scene->getChildren()[0]->className()
                                                      : "(empty scene)";
            }};
}

// A layer whose init can be made to fail.
class Picky : public GameLayer<Picky> {
public:
    // Static because create() and scene() build the object themselves, leaving a test no instance
    // to set before init() runs.
    static bool accept;
    // When accept is false the base init is skipped altogether, and the factory sees a plain
    // failure.
    bool init() override { return accept && Layer::init(); }
};
bool Picky::accept = true;

}  // namespace

TEST_F(GameTest, EveryGameClassReportsItsOwnName) {
    launch();
    const Made cases[] = {
        sceneOf<SplashScreen>("SplashScreen"),
        sceneOf<Main_Screen>("Main_Screen"),
        sceneOf<FirstStory_View>("FirstStory_View"),
        sceneOf<Level_Screen>("Level_Screen"),
        sceneOf<Common_Starting_Story>("Common_Starting_Story"),
        layer<Common_Ending_Story>("Common_Ending_Story"),
        sceneOf<LanguageSelection>("LanguageSelection"),
        sceneOf<Phase1>("Phase1"),
        sceneOf<Phase_2>("Phase_2"),
        sceneOf<Phase_3>("Phase_3"),
        sceneOf<Phase_4>("Phase_4"),
        sceneOf<Phase5>("Phase5"),
        sceneOf<Phase_6>("Phase_6"),
        sceneOf<Phase7>("Phase7"),
        sceneOf<Phase_9>("Phase_9"),
        sceneOf<Phase_10>("Phase_10"),
        sceneOf<Paint_Images>("Paint_Images"),
        sceneOf<Dress_Up>("Dress_Up"),
        layer<SettingPanel>("SettingPanel"),
        layer<HintAnimation>("HintAnimation"),
        layer<ParticleSetup>("ParticleSetup"),
        layer<Treatment_Bord>("Treatment_Bord"),
        layer<SpriteFloodFill>("SpriteFloodFill"),
        {"SkeletonSprite", [] { return SkeletonSprite::create()->className(); }},
        {"BeganMenu",
         [] { return BeganMenu::create(engine::MenuItemImage::create("a.png"), nullptr)->className(); }},
        {"RoundFadeTransition",
         [] { return RoundFadeTransition::create(1.0f, engine::Scene::create())->className(); }},
        {"SoundAction", [] { return SoundAction::create("tap.mp3", 1.0f)->className(); }},
        {"ZorderChangeAction", [] { return ZorderChangeAction::create(3)->className(); }},
    };
    // Compares the characters and not the pointers, since the two strings come from different
    // places.
    for (const Made& c : cases) EXPECT_STREQ(c.make(), c.name);
}

TEST_F(GameTest, LayerFactoriesInitAutoreleaseAndWrapInAScene) {
    Picky::accept = true;
    Picky* made = Picky::create();
    ASSERT_NE(made, nullptr);
    // A weak pointer sees the object without keeping it alive; a strong one would defeat the check
    // after the step.
    engine::WeakPtr<Picky> watch(made);
    // scene() builds a second Picky of its own, so the first one stays without a parent and
    // nothing holds it past the frame.
    engine::Scene* scene = Picky::scene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_STREQ(scene->getChildren()[0]->className(), "Picky");
    step();
    EXPECT_FALSE(watch) << "nobody kept it, so the frame's end frees it";

    // A failed init shows differently in the two factories: create() returns null, while scene()
    // still returns a usable scene, just without a child.
    Picky::accept = false;
    EXPECT_EQ(Picky::create(), nullptr);
    engine::Scene* empty = Picky::scene();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // The flag outlives the test, so it is put back for whatever uses Picky next.
    Picky::accept = true;
}

// The helper scales the place as well as the sprite. At 1536 by 2048 both factors are 2, so (384,
// 512) becomes (768, 1024).
TEST_F(GameTest, DesignSpritesTakeTheDesignScaleAndPlace) {
    launch();
    My_ScreenSize = engine::Size(1536, 2048);
    // The image does not exist, yet a sprite is still expected; the test is about scale and place
    // and needs no picture.
    engine::Sprite* sprite = designSprite("missing.png", {384, 512});
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 2.0f);
    EXPECT_EQ(sprite->getPosition(), engine::Point(768, 1024));

    // Here the factors differ, 768 / 768 = 1 across and 1366 / 1024, about 1.33, up, which shows
    // that each axis is scaled on its own.
    My_ScreenSize = engine::Size(768, 1366);
    sprite = designSprite("missing.png");
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1366.0f / 1024.0f);
}

/*
 * Drives menus with simulated touches and checks which item fires, when it looks pressed and
 * whether the layer behind sees the touch. The fixture runs a scene with a touch-counting layer.
 * Items push themselves onto a shared list when they fire, so tests read both the number and the
 * order of firings from it. A second fixture adds image files on disk to check how an item's
 * pictures follow its state. The last part derives a menu that fires on touch-down, using the
 * hooks Menu leaves to subclasses.
 */
#include "engine/scene/menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"
#include "support/engine/engine_fixture.h"

using namespace engine;

namespace {

// Sits behind the menus and counts the touches that get through to it, which shows whether a menu
// swallowed one.
struct TouchLog : Layer {
    int began = 0;
    void ccTouchesBegan(const std::vector<Touch*>&) override { ++began; }
};

class MenuTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        layer = create<TouchLog>();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        runScene(scene);
    }
    // A plain item of w x h centred at p that counts its firings.
    MenuItem* item(Point p, Size s = {100, 50}) {
        // The callback stores the sender, not just a count, so a test can tell which of several
        // items fired. It captures the fixture, which outlives the items' use in a test.
        MenuItem* i =
            MenuItem::create([this](Ref* sender) { fired.push_back(static_cast<MenuItem*>(sender)); });
        i->setContentSize(s);
        i->setPosition(p);
        return i;
    }
    // A menu at (0, 0), so item positions are window positions.
    Menu* menuOf(std::vector<MenuItem*> items, Node* parent = nullptr) {
        Menu* m = Menu::createWithArray(items);
        // A menu starts at the window centre, so without this an item at (200, 300) would be hit
        // at (584, 812) instead.
        m->setPosition(0, 0);
        (parent ? parent : layer)->addChild(m);
        step();
        return m;
    }
    Scene* scene = nullptr;
    TouchLog* layer = nullptr;
    std::vector<MenuItem*> fired;
};

TEST_F(MenuTest, HitRules) {
    // The setup step runs after the menu is in the running scene, so each case changes a live menu
    // rather than one built that way.
    struct Case {
        const char* name;
        std::function<void(Menu*, MenuItem*, Layer*)> setup;
        bool fires;
    };
    const std::vector<Case> cases = {
        {"plain", [](Menu*, MenuItem*, Layer*) {}, true},
        {"item hidden", [](Menu*, MenuItem* i, Layer*) { i->setVisible(false); }, false},
        {"item disabled", [](Menu*, MenuItem* i, Layer*) { i->setEnabled(false); }, false},
        {"menu hidden", [](Menu* m, MenuItem*, Layer*) { m->setVisible(false); }, false},
        {"menu disabled", [](Menu* m, MenuItem*, Layer*) { m->setEnabled(false); }, false},
        {"ancestor hidden", [](Menu*, MenuItem*, Layer* holder) { holder->setVisible(false); }, false},
        {"item scale 0", [](Menu*, MenuItem* i, Layer*) { i->setScale(0); }, false},
        {"item scale x 0", [](Menu*, MenuItem* i, Layer*) { i->setScaleX(0); }, false},
        {"menu scale 0", [](Menu* m, MenuItem*, Layer*) { m->setScale(0); }, false},
        {"ancestor scale 0", [](Menu*, MenuItem*, Layer* holder) { holder->setScale(0); }, false},
        {"item mirrored", [](Menu*, MenuItem* i, Layer*) { i->setScaleX(-1); }, true},
        {"item moved away", [](Menu*, MenuItem* i, Layer*) { i->setPosition(600, 900); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        Layer* holder = Layer::create();
        layer->addChild(holder);
        MenuItem* it = item({200, 300});
        Menu* m = menuOf({it}, holder);
        c.setup(m, it, holder);
        // The item spans x 150 to 250 and y 275 to 325, so the tap is inside but off centre. In
        // the mirrored case the point maps to the other side of the centre, still within the box,
        // and the item must fire.
        tap({230, 310});
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
        // itemForTouch() answers for the items alone. Whether the menu and its ancestors are
        // shown, and whether the menu is enabled, has to be added before the result can match what
        // a real tap does.
        EXPECT_EQ(itemForTouch(m, {230, 310}) != nullptr && isShownWithAncestors(m) && m->isEnabled(),
                  c.fires);
        // The old menu must be gone before the next case, or its item at the same place could take
        // the next tap.
        holder->removeFromParent();
        step();
    }
}

TEST_F(MenuTest, FirstVisibleEnabledItemWinsWhereItemsOverlap) {
    MenuItem* a = item({200, 300});
    MenuItem* b = item({220, 300});
    Menu* m = menuOf({a, b});
    EXPECT_EQ(m->getChildrenCount(), 2u);
    // Item a spans x 150 to 250 and b spans 170 to 270, so x 210 lies in both. The item added
    // first wins, until it is disabled or hidden and the touch falls through to b.
    tap({210, 300});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);
    a->setEnabled(false);
    tap({210, 300});
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[1], b);
    a->setEnabled(true);
    a->setVisible(false);
    tap({210, 300});
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2], b);
}

TEST_F(MenuTest, FiresOnlyWhenTheTouchEndsOnTheItemItBeganOn) {
    MenuItem* a = item({200, 300});
    MenuItem* b = item({500, 300});
    Menu* m = menuOf({a, b});

    touchDown({200, 300});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(m->getState(), Menu::State::TrackingTouch);
    // Sliding from a onto b must not hand the press over: a loses its highlight, b never gets one,
    // and the release on b fires nothing.
    touchMove({500, 300});
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    touchUp({500, 300});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(m->getState(), Menu::State::Waiting);

    touchDown({200, 300});
    touchMove({400, 600});  // off the item and back
    // Coming back onto a restores its highlight, and a release there counts even though the finger
    // left in between.
    touchMove({210, 305});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(fired.empty());  // nothing at touch-down or while moving
    touchUp({210, 305});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);
    EXPECT_FALSE(a->isSelected());

    touchDown({200, 300});
    touchMove({700, 1000});
    touchUp({700, 1000});
    EXPECT_EQ(fired.size(), 1u);

    // The item may be switched off while the finger is on it.
    touchDown({200, 300});
    // The item is checked again at touch-up, so having been enabled at touch-down is not enough to
    // fire.
    a->setEnabled(false);
    touchUp({200, 300});
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuTest, SwallowsTheTouchesItClaimsOnly) {
    menuOf({item({200, 300})});
    tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(layer->began, 0);
    // No item lies under this point, so the menu leaves the touch alone and the layer counts it.
    tap({600, 800});
    EXPECT_EQ(layer->began, 1);
}

TEST_F(MenuTest, StartsAtTheWindowCentreAndScalesAboutIt) {
    // The item is at (0, 0) within the menu, and the menu stands at half of 768 by 1024, which
    // puts the item at (384, 512) in the window.
    MenuItem* centred = item({0, 0}, {40, 40});
    Menu* m = Menu::create(centred, nullptr);
    layer->addChild(m);
    step();
    EXPECT_EQ(m->getPosition(), Point(384, 512));
    EXPECT_EQ(m->getContentSize(), Size(768, 1024));
    tap({384, 512});
    EXPECT_EQ(fired.size(), 1u);

    MenuItem* side = item({484, 512}, {20, 20});
    Menu* full = menuOf({side});
    // The item's offset of 100 from the centre doubles to 200, so its centre moves from 484 to
    // 584. Its half width grows from 10 to 20, which makes it span x 564 to 604. The points 584 +
    // 18 and 584 - 18 hit only if size and offset both scale, and the old place at 484 is now
    // empty.
    full->setScale(2);
    // About the centre: the item now sits 200 right of the centre and is 40 wide.
    EXPECT_EQ(itemForTouch(full, {584 + 18, 512}), side);
    EXPECT_EQ(itemForTouch(full, {484, 512}), nullptr);
    tap({584 - 18, 512 + 18});
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MenuTest, VariadicAndArrayFormsStopAtNull) {
    MenuItem* a = item({100, 100});
    MenuItem* b = item({300, 100});
    MenuItem* c = item({500, 100});
    // The first null ends the argument list, so c is not added although it follows. An empty list
    // is allowed and gives an empty menu.
    EXPECT_EQ(Menu::create(a, b, nullptr, c)->getChildrenCount(), 2u);
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);
    Menu* arr = Menu::createWithArray({c, nullptr});
    EXPECT_EQ(arr->getChildrenCount(), 1u);
    EXPECT_EQ(arr->getChildren()[0], c);
    EXPECT_EQ(c->getPosition(), Point(500, 100));  // items keep their positions
}

TEST_F(MenuTest, LeavesTheDispatcherWhenRemovedAndCallbacksMayRemoveTheMenu) {
    MenuItem* it = item({200, 300});
    Menu* m = menuOf({it});
    // Here the callback removes the menu while that menu is still handling the touch-up. Menu code
    // that runs after an item's callback must therefore not count on the menu or the item still
    // being in place.
    it->setCallback([&](Ref* sender) {
        fired.push_back(static_cast<MenuItem*>(sender));
        m->removeFromParent();  // frees the menu and the item after this call
    });
    tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(layer->getChildren().empty());
    tap({200, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(layer->began, 1);  // no menu any more: the layer sees the touch
}

TEST_F(MenuTest, OnlyOneTouchIsTrackedAtATime) {
    // Several touches must be allowed, so that the second finger is offered to the menu and the
    // menu itself has to refuse it.
    Director::getInstance()->getTouchDispatcher().setMultipleTouchEnabled(true);
    MenuItem* a = item({200, 300});
    MenuItem* b = item({500, 300});
    menuOf({a, b});
    touchDown({200, 300}, 0);
    touchDown({500, 300}, 1);
    EXPECT_FALSE(b->isSelected());
    // Lifting the second finger over b neither fires b nor ends the tracking of the first finger,
    // which still fires a.
    touchUp({500, 300}, 1);
    touchUp({200, 300}, 0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], a);
}

// Adds real image files to the menu fixture. Each state has its own file name, so a test can tell
// from the name which picture is showing.
class MenuImageTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        dir = mvtest::makeTempDir();
        saved = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir});
        // The same file names are reused from test to test in temporary directories. Textures
        // cached under those names are dropped here and again in TearDown, so one test does not
        // work with another's images.
        TextureCache::getInstance().removeAllTextures();
        Image(60, 40, 0xff0000ffu).saveToFile(dir + "/normal.png");
        Image(60, 40, 0x00ff00ffu).saveToFile(dir + "/pressed.png");
        Image(60, 40, 0x0000ffffu).saveToFile(dir + "/off.png");
        // This one differs in size as well as colour, so swapping it in shows whether the item's
        // size follows its normal image.
        Image(90, 30, 0xffffffffu).saveToFile(dir + "/wide.png");
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(saved);
        MenuTest::TearDown();
    }
    // Returns the first visible image in the order normal, selected, disabled, or null if none is
    // visible or present. The cast relies on the images being sprites, as they are throughout
    // these tests.
    static Sprite* shown(MenuItemSprite* i) {
        for (Node* n : {i->getNormalImage(), i->getSelectedImage(), i->getDisabledImage()})
            if (n && n->isVisible()) return static_cast<Sprite*>(n);
        return nullptr;
    }
    std::string dir;
    std::vector<std::string> saved;
};

TEST_F(MenuImageTest, ImagesFollowTheStateAndTheNormalImageSetsTheSize) {
    MenuItemImage* it = MenuItemImage::create("normal.png", "pressed.png", "off.png",
                                              [this](Ref* s) { fired.push_back(static_cast<MenuItem*>(s)); });
    it->setPosition(300, 300);
    menuOf({it});
    EXPECT_EQ(it->getContentSize(), Size(60, 40));
    EXPECT_EQ(shown(it)->getFileName(), "normal.png");
    touchDown({300, 300});
    EXPECT_EQ(shown(it)->getFileName(), "pressed.png");
    touchUp({300, 300});
    EXPECT_EQ(shown(it)->getFileName(), "normal.png");
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], it);
    it->setEnabled(false);
    EXPECT_EQ(shown(it)->getFileName(), "off.png");
    it->setEnabled(true);

    it->setNormalImage(Sprite::create("wide.png"));
    EXPECT_EQ(it->getContentSize(), Size(90, 30));
    EXPECT_EQ(shown(it)->getFileName(), "wide.png");
    EXPECT_EQ(it->getChildrenCount(), 3u);  // the old normal image is gone
    // With the 60 wide image the item ended at x 330, and with the 90 wide one it reaches 345. A
    // hit at 340 shows that the touch area was updated along with the size.
    tap({300 + 40, 300});                   // inside the wider image only
    EXPECT_EQ(fired.size(), 2u);
    // The pressed picture now uses the file normal.png, so seeing that name during the touch means
    // the replacement is showing.
    it->setSelectedImage(Sprite::create("normal.png"));
    touchDown({300, 300});
    EXPECT_EQ(shown(it)->getFileName(), "normal.png");
    touchUp({300, 300});
}

// The images are the item's children: whoever removes them, the item must
// not touch them afterwards.
TEST_F(MenuImageTest, ImagesRemovedFromTheItemAreForgotten) {
    MenuItemImage* it = MenuItemImage::create("normal.png", "pressed.png", "off.png");
    menuOf({it});
    // The image leaves through the general child call, not through one of the item's image
    // setters, so the item has to notice the removal and clear its own pointer.
    it->removeChild(it->getDisabledImage());
    step();
    it->setEnabled(false);
    EXPECT_EQ(it->getDisabledImage(), nullptr);
    EXPECT_EQ(shown(it)->getFileName(), "normal.png") << "no disabled image: the normal one shows";

    it->removeAllChildren();
    step();
    // With every image gone, each of these calls would reach for a picture to switch or tint. They
    // must cope with none being there.
    it->setEnabled(true);
    it->selected();
    it->unselected();
    it->setOpacity(100);
    it->setColor({1, 2, 3});
    EXPECT_EQ(it->getNormalImage(), nullptr);
    EXPECT_EQ(it->getSelectedImage(), nullptr);
    EXPECT_EQ(shown(it), nullptr);

    it->setNormalImage(Sprite::create("wide.png"));
    EXPECT_EQ(shown(it)->getFileName(), "wide.png");
    // The opacity was set while the item had no images, so the item has to remember it and pass it
    // to the one that arrives later.
    EXPECT_EQ(it->getNormalImage()->getOpacity(), 100);
}

TEST_F(MenuImageTest, OpacityAndColourReachTheImages) {
    MenuItemImage* it = MenuItemImage::create("normal.png", "pressed.png");
    MenuItemImage* other = MenuItemImage::create("normal.png", "normal.png");
    Menu* m = menuOf({it, other});
    it->setOpacity(180);
    EXPECT_EQ(it->getNormalImage()->getOpacity(), 180);
    EXPECT_EQ(it->getSelectedImage()->getOpacity(), 180);
    // The menu's opacity replaces the 180 set on the item, and goes down through each item to its
    // images.
    m->setOpacity(50);
    EXPECT_EQ(it->getOpacity(), 50);
    EXPECT_EQ(other->getNormalImage()->getOpacity(), 50);
    it->setColor({10, 20, 30});
    EXPECT_EQ(it->getSelectedImage()->getColor(), Color3B({10, 20, 30}));
    // Set before the image arrives: a new image takes the item's opacity.
    it->setNormalImage(Sprite::create("wide.png"));
    EXPECT_EQ(it->getNormalImage()->getOpacity(), 50);
}

TEST_F(MenuImageTest, MissingImagesStillMakeAPressableButton) {
    MenuItemImage* it = MenuItemImage::create("no_such_button.png", "no_such_button.png",
                                              [this](Ref* s) { fired.push_back(static_cast<MenuItem*>(s)); });
    it->setPosition(100, 100);
    menuOf({it});
    // With no image to measure, the item still gets a size of 64 by 64, so there is an area to
    // press.
    EXPECT_EQ(it->getContentSize(), Size(64, 64));
    tap({100, 100});
    EXPECT_EQ(fired.size(), 1u);
}

}  // namespace

namespace {

// The shape of the game's touch-down menu: fires at once, at priority 0,
// and lets the layers see the same touch. Built only from Menu's protected API.
class DownMenu : public Menu {
public:
    // The menu is handed to the autorelease pool, so the caller does not own it. It has to be
    // added to a parent before the pool is drained, or it is freed.
    static DownMenu* createWithArray(const std::vector<MenuItem*>& items) {
        auto* m = new DownMenu();
        m->initWithArray(items);
        m->autorelease();
        return m;
    }
    // Returning true claims the touch, which is what brings the later move and end calls here.
    // State and highlight are set before activate(), because the callback runs inside this call,
    // and nothing of the menu is used after it.
    bool ccTouchBegan(Touch* touch) override {
        if (!acceptsTouches()) return false;
        MenuItem* item = itemForTouch(touch);
        if (!item) return false;
        state_ = State::TrackingTouch;
        select(item);
        item->activate();
        return true;
    }
    // The highlight goes to whatever item is under the finger, or to none when itemForTouch()
    // finds nothing. It is not tied to the item the touch began on.
    void ccTouchMoved(Touch* touch) override { select(itemForTouch(touch)); }
    void ccTouchEnded(Touch*) override {
        select(nullptr);
        state_ = State::Waiting;
    }

protected:
    void registerWithTouchDispatcher() override {
        // The last argument switches swallowing off, so a claimed touch still goes on to the
        // layers. This override does not call the base version, so it has to set registered_
        // itself.
        Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, 0, false);
        registered_ = true;
    }
};

TEST_F(MenuTest, ADerivedMenuCanFireOnTouchDownWithoutSwallowing) {
    MenuItem* a = item({200, 300});
    MenuItem* b = item({500, 300});
    DownMenu* m = DownMenu::createWithArray({a, b});
    m->setPosition(0, 0);
    layer->addChild(m);
    step();
    touchDown({200, 300});
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(layer->began, 1);
    touchMove({500, 300});
    // Sliding moves the highlight from a to b but fires nothing, since only touch-down activates
    // an item in this menu.
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    touchUp({500, 300});
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(m->getState(), Menu::State::Waiting);
}

}  // namespace

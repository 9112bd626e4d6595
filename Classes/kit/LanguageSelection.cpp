/*
 * Builds a pop-up of image buttons that share one handler, which tells them apart by the item's
 * tag. Closing removes the layer and keeps the scene under it. Choosing a language takes two
 * steps: the handler stores the choice and arms a short timer on this layer, then the timer
 * replaces the scene. The layer must therefore stay in the scene tree until the timer fires. The
 * global isMultiLanguagePopupOpen is set while the layer is built and cleared on either way out.
 */
#include "kit/LanguageSelection.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/input/touch_dispatcher.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>
#include <engine/store/settings.h>

#include <string>

#include "kit/SceneLeave.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/Main_Screen.h"

using namespace engine;

namespace {

// Places in units of a 768 x 1024 design, indexed by button tag. init multiplies them by sx and
// sy: in a 1536 x 2048 window both factors are 2, so tag 0 goes from (180, 740) to (360, 1480).
constexpr Point ButtonPlace[LanguageSelection::LanguageCount] = {
    {180, 740}, {380, 740}, {580, 740}, {180, 570}, {380, 570}, {580, 570},
    {180, 400}, {380, 400}, {580, 400}, {180, 240}, {380, 240},
};

// The backdrop's menu: claims every touch the buttons did not take. Menus
// of equal priority are asked in the order they registered, and the
// backdrop is registered first (it is drawn first), so it asks after them.
class BackdropMenu : public Menu {
public:
    // Gives null when the menu cannot be set up. Otherwise the menu is autoreleased, so it must be
    // added to a parent to live on.
    static BackdropMenu* create(MenuItem* item) {
        auto* menu = new BackdropMenu();
        if (!menu->initWithArray({item})) {
            delete menu;
            return nullptr;
        }
        menu->autorelease();
        return menu;
    }

protected:
    void registerWithTouchDispatcher() override {
        Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, kHandlerPriority + 1, true);
        registered_ = true;
    }
};

Menu* menuAt(MenuItem* item, Point place) {
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(place);
    return menu;
}

}  // namespace

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    isMultiLanguagePopupOpen = true;
    demoClass::VEYPromotion_HideMoreButton();
    setTouchEnabled(true);

    const Size win = Director::getInstance()->getWinSize();
    winWidth = win.width;
    winHeight = win.height;
    sx = winWidth / 768;
    sy = winHeight / 1024;
    // The mean of both factors keeps the buttons' proportions when the window has another shape
    // than the design: sx = 1 and sy = 2 give 1.5 in both directions, where the backdrop is
    // stretched by 1 and 2.
    const float uniform = (sx + sy) / 2;
    auto callback = [this](Ref* sender) { Button_TouchMethod(sender); };

    popupBackground = MenuItemImage::create("Complete_PopupBg.png", "Complete_PopupBg.png", callback);
    popupBackground->setScaleX(sx);
    popupBackground->setScaleY(sy);
    popupBackground->setTag(BackgroundTag);
    popupBackgroundMenu = BackdropMenu::create(popupBackground);
    popupBackgroundMenu->setPosition(winWidth / 2, winHeight / 2);
    addChild(popupBackgroundMenu);

    // The box is a child of the backdrop item, so it is placed in the backdrop's unscaled units
    // and takes its stretch from it.
    Sprite* box = Sprite::create("PopUp_Box.png");
    const Size back = popupBackground->getContentSize();
    box->setPosition(back.width / 2, back.height / 2);
    popupBackground->addChild(box);

    closeButton = MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", callback);
    closeButton->setScale(uniform);
    closeButton->setTag(CloseTag);
    closeMenu = menuAt(closeButton, {675, 850});
    addChild(closeMenu);

    // The tag ties the picture, the place and the language together, so the three orders must stay
    // aligned: tag 1 shows Language_1.png at design (380, 740) and selects ButtonLanguage[1],
    // which is 19.
    for (int tag = 0; tag < LanguageCount; ++tag) {
        const std::string file = "Language_" + std::to_string(tag) + ".png";
        MenuItemImage* button = MenuItemImage::create(file, file, callback);
        button->setScale(0.6f * uniform);
        button->setTag(tag);
        languageButtons[tag] = button;
        languageMenus[tag] = menuAt(button, {ButtonPlace[tag].x * sx, ButtonPlace[tag].y * sy});
        addChild(languageMenus[tag]);
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == CloseTag) {
        demoClass::VEYPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        Audio::instance().playEffect("Other button.mp3");
        if (isMainScreen) demoClass::VEYPromotion_ShowHomeScreenPopup(true);
        // Comes last because removal may free this layer; no member may be used after it.
        removeFromParent();
        return;
    }
    if (tag < 0 || tag >= LanguageCount) return;  // the backdrop
    // A choice leaves the screen under the pop-up for a new title: once.
    if (!SceneLeave::start(this)) return;

    isMultiLanguagePopupOpen = false;
    Audio::instance().stopAllEffects();
    Audio::instance().playEffect("Other button.mp3");
    LanguageID = ButtonLanguage[tag];
    // VeyMultiLanguageString reads the stored number only when this flag is true, so both are
    // written. The button with tag 3, for example, stores 15.
    auto* settings = Settings::getInstance();
    settings->setBoolForKey("IsLocalAppLanguage", true);
    settings->flush();
    settings->setIntegerForKey("MyMultiLanguageID", LanguageID);
    settings->flush();
    // Out of sight (and out of reach of touches) until the title replaces it.
    setPosition(564654592, 56456456);
    isMainScreen = true;
    demoClass::My_LanguageCodeIs(LanguageID);
    scheduleOnce(
        "navigate", [this](float) { navigate(); }, 0.2f);
}

// The handler has already marked the scene as leaving, so this only carries the change out.
void LanguageSelection::navigate() {
    SceneLeave::replace(this, [] { return Main_Screen::scene(); });
}

// Only the first touch counts, and an empty list keeps the last point.
void LanguageSelection::recordTouch(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void LanguageSelection::ccTouchesBegan(const std::vector<Touch*>& touches) { recordTouch(touches); }
void LanguageSelection::ccTouchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }

void LanguageSelection::ccTouchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    if (!touches.empty()) log("X==%f ,%f", touchPoint.x, touchPoint.y);
}

/*
 * Helpers that a level scene calls on its own layer. They keep no state here; what they share is
 * the global pop-up flags and the Treatment_Donetool table. begin sets the layer up, the add
 * functions put buttons and pop-ups on it, and the scene passes its touches to buttonHit, which
 * consults the flags before it looks at the sprite. addPopup and closeTaggedPopup agree on
 * PopupTag instead of passing a pointer round. leaveForLevelMap hands the change of scene to
 * SceneLeave.
 */
#include "levels/PlaceholderLevel.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/label.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/GoogleAnalytics.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/demoClass.h"
#include "popups/Dress_Up.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

namespace PlaceholderLevel {

void begin(engine::Layer* layer) {
    const std::string name = layer->className();
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    layer->setTouchEnabled(true);
    GoogleAnalytics::sendScreen("morrowvale_" + name);
    layer->setKeypadEnabled(false);
    layer->scheduleOnce(
        "keyPadTouch",
        [layer](float) {
            // A layer that is already leaving when the three seconds are up keeps its back key
            // off.
            if (!SceneLeave::isLeaving(layer)) layer->setKeypadEnabled(true);
        },
        3.0f);

    engine::Label* title = engine::Label::create(name, "Arial", 48);
    title->setPosition(designPoint(384, 512));
    layer->addChild(title, 1);
}

void clearRow(int row) {
    // Rows 0 to 14 pass and 15 is refused. Column 0 keeps its value, since the loop starts at 1.
    if (row < 0 || row >= 15) return;
    for (int column = 1; column <= 6; ++column) Treatment_Donetool[row][column] = 0;
}

SettingPanel* addSettingPanel(engine::Layer* layer, int z, int direction) {
    SettingPanel* panel = SettingPanel::create();
    // On null nothing was added to the layer, so the caller has to test the result before using
    // the fan.
    if (!panel) return nullptr;
    layer->addChild(panel, z);
    panel->setSettingPanel(true, true, direction);
    return panel;
}

bool closeTaggedPopup(engine::Layer* layer, const char* sound, std::initializer_list<bool*> flags) {
    engine::Node* popup = layer->getChildByTag(PopupTag);
    if (!popup) return false;
    if (sound) engine::Audio::instance().playEffect(sound);
    layer->removeChild(popup);
    // The flags change only when a pop-up was found. The pointers are written without a test, so
    // none of them may be null.
    for (bool* flag : flags) *flag = false;
    return true;
}

void logCall(const engine::Layer* layer, const char* operation) {
    engine::log("%s::%s", layer->className(), operation);
}

engine::Sprite* addFinaleButton(engine::Layer* layer) {
    engine::Sprite* button = engine::Sprite::create("Placeholder_Finale.png");
    button->setPosition(designPoint(384, 300));
    button->setScale(designFactorUniform());
    engine::Label* label = engine::Label::create("finale", "Arial", 20);
    // The label is a child of the button, so it is placed in the button's own space and shares its
    // scale.
    label->setPosition(button->getContentSize().width / 2, -14);
    button->addChild(label);
    layer->addChild(button, 5);
    return button;
}

bool finaleButtonHit(engine::Layer* layer, engine::Sprite* button,
                     const std::vector<engine::Touch*>& touches) {
    return buttonHit(layer, button, touches);
}

engine::Sprite* addToolButton(engine::Layer* layer, const char* label, engine::Point at) {
    engine::Sprite* button = engine::Sprite::create("Placeholder_Tool.png");
    button->setPosition(designPoint(at.x, at.y));
    button->setScale(designFactorUniform());
    engine::Label* text = engine::Label::create(label, "Arial", 20);
    text->setPosition(button->getContentSize().width / 2, -14);
    button->addChild(text);
    layer->addChild(button, 5);
    return button;
}

bool addPopup(engine::Layer* layer, engine::Node* popup, int z, const char* name, bool* flag) {
    if (!popup) {
        engine::log("%s: the %s pop-up could not be made", layer->className(), name);
        // An opener may set its flag before the pop-up exists. Left set, such a flag could make
        // buttonHit refuse touches for a pop-up that never appeared.
        if (flag) *flag = false;
        return false;
    }
    layer->addChild(popup, z, PopupTag);
    return true;
}

bool buttonHit(engine::Layer* layer, engine::Sprite* button, const std::vector<engine::Touch*>& touches) {
    // Only the first touch counts; a missing button, an empty list or a null first touch is a
    // miss.
    if (!button || touches.empty() || !touches.front()) return false;
    const bool popupOpen = isTreatment || isPaintPopUp || isClothPopUp || isInjurtyPopUp || isShoosePopUp ||
                           isFoodPopUp || isLiceOpen || isHairOpen || isMakeupOpen || isPurseOpen;
    if (isDressup || popupOpen) return false;
    // The bounding box is in the layer's space, so the touch is converted to it first.
    return button->boundingBox().containsPoint(layer->convertToNodeSpace(touches.front()->getLocation()));
}

Dress_Up* openDressUp(engine::Layer* layer, SettingPanel* fan) {
    isDressup = true;
    Dress_Up* dressUp = Dress_Up::create();
    if (!dressUp) {
        engine::log("%s: the dress-up could not be made", layer->className());
        return nullptr;
    }
    layer->addChild(dressUp, 1000);
    // The shift is relative to where the button stands now, so a second call would move it a
    // second time.
    if (fan && fan->previousButton)
        fan->previousButton->setPositionX(fan->previousButton->getPositionX() + 170 * designFactorX());
    return dressUp;
}

void leaveForLevelMap(engine::Layer* layer) {
    if (!SceneLeave::start(layer)) return;
    engine::Audio::instance().stopAllEffects();
    // The transition is passed as a function, so the level map is not built until SceneLeave asks
    // for it.
    SceneLeave::replace(layer, [] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}

}  // namespace PlaceholderLevel

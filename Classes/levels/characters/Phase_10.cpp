#include "levels/characters/Phase_10.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Chotli_Popup.h"
#include "popups/Food_PopUp.h"
#include "shell/Globals.h"

engine::WeakPtr<Chotli_Popup> ChotliPop10;
engine::WeakPtr<Food_PopUp> FoodPop10;

bool Phase_10::init() {
    if (!Layer::init()) return false;
    Which_Level = 10;
    PlaceholderLevel::clearRow(10);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    toolButton[0] = PlaceholderLevel::addToolButton(this, "braid", {234, 180});
    toolButton[1] = PlaceholderLevel::addToolButton(this, "food", {534, 180});
    return true;
}

void Phase_10::keyPadTouch() { setKeypadEnabled(true); }

void Phase_10::keyBackClicked() {
    if (IsKeyback || ISCapture) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isFoodPopUp, &isPaintPopUp, &isHairOpen, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_10::Show_HairStyle() { PlaceholderLevel::logCall(this, "Show_HairStyle"); }
void Phase_10::Food_Change() { PlaceholderLevel::logCall(this, "Food_Change"); }

void Phase_10::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::buttonHit(this, toolButton[0].get(), touches)) return HairstyleOpen();
    if (PlaceholderLevel::buttonHit(this, toolButton[1].get(), touches)) return FoodOpen();
}

void Phase_10::HairstyleOpen() {
    isHairOpen = true;
    Chotli_Popup* popup = Chotli_Popup::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "braid", &isHairOpen)) return;
    ChotliPop10 = popup;
}

void Phase_10::FoodOpen() {
    isFoodPopUp = true;
    Food_PopUp* popup = Food_PopUp::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "food", &isFoodPopUp)) return;
    FoodPop10 = popup;
}

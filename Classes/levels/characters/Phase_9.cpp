#include "levels/characters/Phase_9.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Dress_Up.h"
#include "popups/Cloth_Fit_Popup.h"
#include "popups/Injury_PopUp.h"
#include "popups/Lice_View.h"
#include "shell/Globals.h"

engine::WeakPtr<Dress_Up> dressup9;

engine::WeakPtr<Cloth_Fit_Popup> ClothFitPop9;
engine::WeakPtr<Lice_View> LicePop9;
engine::WeakPtr<Injury_PopUp> InjuryPop9;

bool Phase_9::init() {
    if (!Layer::init()) return false;
    Which_Level = 9;
    PlaceholderLevel::clearRow(9);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
    toolButton[0] = PlaceholderLevel::addToolButton(this, "laces", {184, 180});
    toolButton[1] = PlaceholderLevel::addToolButton(this, "germs", {384, 180});
    toolButton[2] = PlaceholderLevel::addToolButton(this, "wound", {584, 180});
    return true;
}

void Phase_9::keyPadTouch() { setKeypadEnabled(true); }

void Phase_9::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_9::Done_Lice() { PlaceholderLevel::logCall(this, "Done_Lice"); }
void Phase_9::Done_ClothFit() { PlaceholderLevel::logCall(this, "Done_ClothFit"); }
void Phase_9::Done_Injury() { PlaceholderLevel::logCall(this, "Done_Injury"); }

void Phase_9::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::buttonHit(this, toolButton[0].get(), touches)) return ClothOpen();
    if (PlaceholderLevel::buttonHit(this, toolButton[1].get(), touches)) return LiceOpen();
    if (PlaceholderLevel::buttonHit(this, toolButton[2].get(), touches)) return InjuryOpen();
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) DressupOpen();
}

void Phase_9::DressupOpen() {
    if (Dress_Up* dressUp = PlaceholderLevel::openDressUp(this, settingPanel.get())) dressup9 = dressUp;
}

void Phase_9::ClothOpen() {
    isClothPopUp = true;
    Cloth_Fit_Popup* popup = Cloth_Fit_Popup::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "laces", &isClothPopUp)) return;
    ClothFitPop9 = popup;
}

void Phase_9::LiceOpen() {
    isLiceOpen = true;
    Lice_View* popup = Lice_View::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "germs", &isLiceOpen)) return;
    LicePop9 = popup;
}

void Phase_9::InjuryOpen() {
    isInjurtyPopUp = true;
    Injury_PopUp* popup = Injury_PopUp::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "wound", &isInjurtyPopUp)) return;
    InjuryPop9 = popup;
}

#include "levels/characters/Phase_9.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Dress_Up.h"
#include "shell/Globals.h"

engine::WeakPtr<Dress_Up> dressup9;

bool Phase_9::init() {
    if (!Layer::init()) return false;
    Which_Level = 9;
    PlaceholderLevel::clearRow(9);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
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
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) DressupOpen();
}

void Phase_9::DressupOpen() {
    if (Dress_Up* dressUp = PlaceholderLevel::openDressUp(this, settingPanel.get())) dressup9 = dressUp;
}

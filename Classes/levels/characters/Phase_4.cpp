#include "levels/characters/Phase_4.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Chotli_Popup.h"
#include "popups/Dress_Up.h"
#include "popups/Mack_Up.h"
#include "shell/Globals.h"

engine::WeakPtr<Dress_Up> DressupPop;

engine::WeakPtr<Mack_Up> MackupPop;
engine::WeakPtr<Chotli_Popup> ChotliPop;

bool Phase_4::init() {
    if (!Layer::init()) return false;
    Which_Level = 4;
    PlaceholderLevel::clearRow(4);
    SelectedLips = SelectedBlush = SelectedGlitter = SelectedEyelower = SelectedSticker = SelectedEyeupper =
        0;
    SelectedChotli = 0;
    isMakeupOpen = isHairOpen = isPurseOpen = false;
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
    toolButton[0] = PlaceholderLevel::addToolButton(this, "make-up", {234, 180});
    toolButton[1] = PlaceholderLevel::addToolButton(this, "braid", {534, 180});
    return true;
}

void Phase_4::keyPadTouch() { setKeypadEnabled(true); }

void Phase_4::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isPurseOpen, &isMakeupOpen, &isHairOpen, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_4::Show_HairStyle() { PlaceholderLevel::logCall(this, "Show_HairStyle"); }
void Phase_4::Show_Makeup() { PlaceholderLevel::logCall(this, "Show_Makeup"); }

void Phase_4::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::buttonHit(this, toolButton[0].get(), touches)) return MakeupOpen();
    if (PlaceholderLevel::buttonHit(this, toolButton[1].get(), touches)) return HairOpen();
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) DressupOpen();
}

void Phase_4::DressupOpen() {
    if (Dress_Up* dressUp = PlaceholderLevel::openDressUp(this, settingPanel.get())) DressupPop = dressUp;
}

void Phase_4::MakeupOpen() {
    isMakeupOpen = true;
    Mack_Up* popup = Mack_Up::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "make-up", &isMakeupOpen)) return;
    MackupPop = popup;
}

void Phase_4::HairOpen() {
    isHairOpen = true;
    Chotli_Popup* popup = Chotli_Popup::create();
    if (!PlaceholderLevel::addPopup(this, popup, 1000, "braid", &isHairOpen)) return;
    ChotliPop = popup;
}

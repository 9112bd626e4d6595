#include "levels/characters/Phase_4.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Dress_Up.h"
#include "shell/Globals.h"

engine::WeakPtr<Dress_Up> DressupPop;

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
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) DressupOpen();
}

void Phase_4::DressupOpen() {
    if (Dress_Up* dressUp = PlaceholderLevel::openDressUp(this, settingPanel.get())) DressupPop = dressUp;
}

#include "levels/characters/Phase_2.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_2::init() {
    if (!Layer::init()) return false;
    Which_Level = 2;
    PlaceholderLevel::clearRow(2);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
    return true;
}

void Phase_2::keyPadTouch() { setKeypadEnabled(true); }

void Phase_2::keyBackClicked() {
    if (IsKeyback || ISCapture) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_2::Change_Cloth() { PlaceholderLevel::logCall(this, "Change_Cloth"); }
void Phase_2::Food_Change() { PlaceholderLevel::logCall(this, "Food_Change"); }

void Phase_2::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) story_come();
}

void Phase_2::story_come() { PlaceholderLevel::openDressUp(this, settingPanel.get()); }

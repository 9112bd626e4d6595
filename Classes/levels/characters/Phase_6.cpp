#include "levels/characters/Phase_6.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_6::init() {
    if (!Layer::init()) return false;
    Which_Level = 6;
    PlaceholderLevel::clearRow(6);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
    return true;
}

void Phase_6::keyPadTouch() { setKeypadEnabled(true); }

void Phase_6::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_6::Injury_Remove() { PlaceholderLevel::logCall(this, "Injury_Remove"); }
void Phase_6::Shoose_Change() { PlaceholderLevel::logCall(this, "Shoose_Change"); }

void Phase_6::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) story_come();
}

void Phase_6::story_come() { PlaceholderLevel::openDressUp(this, settingPanel.get()); }

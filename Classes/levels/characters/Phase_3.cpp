#include "levels/characters/Phase_3.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_3::init() {
    if (!Layer::init()) return false;
    Which_Level = 3;
    PlaceholderLevel::clearRow(3);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    // The stand-in opens its finale as often as the player comes back.
    isDressup = false;
    finaleButton = PlaceholderLevel::addFinaleButton(this);
    return true;
}

void Phase_3::keyPadTouch() { setKeypadEnabled(true); }

void Phase_3::keyBackClicked() {
    if (IsKeyback || ISCapture) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase_3::Injury_Remove() { PlaceholderLevel::logCall(this, "Injury_Remove"); }
void Phase_3::Shoose_Change() { PlaceholderLevel::logCall(this, "Shoose_Change"); }

void Phase_3::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) story_come();
}

void Phase_3::story_come() { PlaceholderLevel::openDressUp(this, settingPanel.get()); }

#include "levels/characters/Phase_6.h"

#include <engine/scene/sprite.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "popups/Injury_PopUp.h"
#include "popups/Shoose_PopUp.h"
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
    toolButton[0] = PlaceholderLevel::addToolButton(this, "wound", {234, 180});
    toolButton[1] = PlaceholderLevel::addToolButton(this, "shoes", {534, 180});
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
    if (PlaceholderLevel::buttonHit(this, toolButton[0].get(), touches)) return Open_Injury_PopUp();
    if (PlaceholderLevel::buttonHit(this, toolButton[1].get(), touches)) return Open_Shoose_PopUp();
    if (PlaceholderLevel::finaleButtonHit(this, finaleButton.get(), touches)) story_come();
}

void Phase_6::story_come() { PlaceholderLevel::openDressUp(this, settingPanel.get()); }

void Phase_6::Open_Injury_PopUp() {
    isInjurtyPopUp = true;
    Injury_PopUp* popup = Injury_PopUp::create();
    if (!PlaceholderLevel::addPopup(this, popup, 2000, "wound", &isInjurtyPopUp)) return;
}

void Phase_6::Open_Shoose_PopUp() {
    isShoosePopUp = true;
    Shoose_PopUp* popup = Shoose_PopUp::create();
    if (!PlaceholderLevel::addPopup(this, popup, 2000, "shoes", &isShoosePopUp)) return;
}

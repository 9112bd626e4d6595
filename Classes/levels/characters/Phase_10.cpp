#include "levels/characters/Phase_10.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_10::init() {
    if (!Layer::init()) return false;
    Which_Level = 10;
    PlaceholderLevel::clearRow(10);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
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

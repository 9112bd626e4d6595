#include "levels/kitchen/Phase5.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase5::init() {
    if (!Layer::init()) return false;
    PlaceholderLevel::clearRow(Which_Level == 8 ? 8 : 5);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 1);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase5::keyPadTouch() { setKeypadEnabled(true); }

void Phase5::keyBackClicked() {
    if (IsKeyback) return;
    isPopupOpen = 0;
    if (PlaceholderLevel::closeTaggedPopup(this, nullptr, {&isTreatment, &P5_Back_Touch_Manage})) return;
    PlaceholderLevel::leaveForLevelMap(this);
}

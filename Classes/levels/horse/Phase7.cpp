#include "levels/horse/Phase7.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase7::init() {
    if (!Layer::init()) return false;
    PlaceholderLevel::clearRow(7);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 3);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase7::keyPadTouch() { setKeypadEnabled(true); }

void Phase7::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3", {&isTreatment, &P1_Back_Touch_Manage}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

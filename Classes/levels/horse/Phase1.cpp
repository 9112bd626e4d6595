#include "levels/horse/Phase1.h"

#include <engine/scene/menu_item.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase1::init() {
    if (!Layer::init()) return false;
    PlaceholderLevel::clearRow(1);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 1);
    // Level 1 has no level before it.
    if (settingPanel && settingPanel->previousButton) settingPanel->previousButton->setScale(0);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase1::keyPadTouch() { setKeypadEnabled(true); }

void Phase1::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(
            this, nullptr, {&isLiceOpen, &isTreatment, &P1_Back_Touch_Manage, &P5_Back_Touch_Manage}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

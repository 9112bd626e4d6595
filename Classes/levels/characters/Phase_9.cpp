#include "levels/characters/Phase_9.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_9::init() {
    if (!Layer::init()) return false;
    Which_Level = 9;
    PlaceholderLevel::clearRow(9);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase_9::keyPadTouch() { setKeypadEnabled(true); }

void Phase_9::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

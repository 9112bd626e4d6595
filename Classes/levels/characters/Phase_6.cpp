#include "levels/characters/Phase_6.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_6::init() {
    if (!Layer::init()) return false;
    Which_Level = 6;
    PlaceholderLevel::clearRow(6);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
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

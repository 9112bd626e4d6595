#include "levels/characters/Phase_3.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_3::init() {
    if (!Layer::init()) return false;
    Which_Level = 3;
    PlaceholderLevel::clearRow(3);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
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

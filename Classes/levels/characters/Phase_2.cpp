#include "levels/characters/Phase_2.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_2::init() {
    if (!Layer::init()) return false;
    Which_Level = 2;
    PlaceholderLevel::clearRow(2);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase_2::keyPadTouch() { setKeypadEnabled(true); }

void Phase_2::keyBackClicked() {
    if (IsKeyback || ISCapture) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

#include "levels/characters/Phase_4.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase_4::init() {
    if (!Layer::init()) return false;
    Which_Level = 4;
    PlaceholderLevel::clearRow(4);
    SelectedLips = SelectedBlush = SelectedGlitter = SelectedEyelower = SelectedSticker = SelectedEyeupper =
        0;
    SelectedChotli = 0;
    isMakeupOpen = isHairOpen = isPurseOpen = false;
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 2);
    PlaceholderLevel::begin(this);
    return true;
}

void Phase_4::keyPadTouch() { setKeypadEnabled(true); }

void Phase_4::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(this, "Panel Entry.mp3",
                                           {&isPurseOpen, &isMakeupOpen, &isHairOpen, &isTreatment}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

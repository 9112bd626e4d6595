#include "painting/Paint_Images.h"

#include <engine/scene/menu_item.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Paint_Images::init() {
    if (!Layer::init()) return false;
    Which_Level = 11;
    PaintImage_Setting = PlaceholderLevel::addSettingPanel(this, 1000, 2);
    if (PaintImage_Setting && PaintImage_Setting->nextButton) {
        // The next button stands under the gear, clear of the fan.
        engine::MenuItemImage* gear = PaintImage_Setting->settingButtons[0];
        PaintImage_Setting->nextButton->setPosition(gear->getPositionX(),
                                                    gear->getPositionY() - gear->boundingBox().size.height);
    }
    PlaceholderLevel::begin(this);
    return true;
}

void Paint_Images::keyPadTouch() { setKeypadEnabled(true); }

void Paint_Images::CametaBTN_Hide() {}
void Paint_Images::CametaBTN_Show() {}

void Paint_Images::keyBackClicked() {
    if (isPaintImage) return;  // the picture chooser closes itself
    if (Allow_DeletImag) {
        Allow_DeletImag = false;
        return;
    }
    if (ISCapture) {
        ISCapture = false;
        return;
    }
    PlaceholderLevel::leaveForLevelMap(this);
}

#include "popups/Dress_Up.h"

#include <engine/scene/menu_item.h>

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Dress_Up::init() {
    if (!Layer::init()) return false;
    if (Which_Level == 12) {
        sett12_call = PlaceholderLevel::addSettingPanel(this, 100, 2);
        if (sett12_call) {
            // There is no level after 12.
            if (sett12_call->nextButton) sett12_call->nextButton->setScale(0);
            if (engine::MenuItemImage* previous = sett12_call->previousButton)
                previous->setPositionX(previous->getPositionX() + 170 * designFactorX());
        }
    }
    PlaceholderLevel::begin(this);
    return true;
}

void Dress_Up::keyPadTouch() { setKeypadEnabled(true); }

void Dress_Up::keyBackClicked() {
    // Over a level the level scene's own back key applies.
    if (IsKeyback || Which_Level != 12) return;
    PlaceholderLevel::leaveForLevelMap(this);
}

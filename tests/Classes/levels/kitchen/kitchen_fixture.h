#pragma once
// The kitchen in the game harness: placeholder art, the two customers'
// fixture skeletons, and helpers to drag a panel button or a finished food
// and to finish a food as its serving screen's Serve would.

#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/store/file_utils.h>

#include <string>

#include "../level_fixture.h"
#include "kit/SettingPanel.h"
#include "levels/kitchen/KitchenPopup.h"
#include "levels/kitchen/Phase5.h"
#include "levels/kitchen/Phase5_Common_Decoration_Screen.h"
#include "shell/Globals.h"

class KitchenTest : public LevelTest {
protected:
    Phase5* openKitchen(int level = 5) {
        launch();
        useFixtures();
        Which_Level = level;
        runScene(Phase5::scene());
        return findByClass<Phase5>(runningScene());
    }
    static void useFixtures() {
        const std::string root = MV_FIXTURES;
        engine::FileUtils::getInstance()->setSearchPaths({root + "/kitchen/", root + "/front/"});
    }

    Phase5* kitchen() const { return findByClass<Phase5>(runningScene()); }
    KitchenPopup* popup() const {
        Phase5* k = kitchen();
        return k ? dynamic_cast<KitchenPopup*>(k->getChildByTag(PopupTag)) : nullptr;
    }

    // Button i dragged until it sits over appliance j (the button hangs at
    // the finger + (-20, 50)), then let go.
    void dragButton(int i, int j) {
        const engine::Point from = Phase5::slotPoint(i);
        const engine::Point to = Phase5::appliancePoint(j) + engine::Point(20, -50);
        touchDown(from);
        touchMove(from + (to - from) * 0.5f);
        touchMove(to);
        touchUp(to);
    }

    // Food f as its serving screen's Serve leaves it; the next frame's check
    // puts it on the counter.
    void finish(int f, int plate = -1, bool plateShown = false, int napkin = -1, int straw = -1) {
        Which_Number_Item_isProcessing = f;
        P5_Which_Dish_Select[f] = plate;
        Dish_Visible_or_Not[f] = plateShown;
        P5_Which_Napkin_Select[f] = napkin;
        P5_Which_Strow_Select[f] = straw;
        P5_Item_Complete_Or_Not[f] = true;
        step();
    }

    // All five on the counter and idle, in the order given.
    void finishAll(const std::array<int, 5>& order = {1, 2, 3, 4, 5}) {
        for (int f : order) {
            finish(f);
            runFor(3.1);
        }
    }

    // The finished food of stage code `code` dragged from its place to the
    // zone's middle (the hit area hangs at the finger + its offset).
    void dragFood(int code, engine::Point zoneMiddle, engine::Point fingerOffset, bool lift = true) {
        const int f = Phase5::foodOfCode(code);
        const engine::Point from = kitchen()->hitArea(f - 1)->getPosition();
        const engine::Point to = zoneMiddle - fingerOffset;
        touchDown(from);
        touchMove(from + (to - from) * 0.5f);
        touchMove(to);
        if (lift) touchUp(to);
    }
};

#include "levels/horse/Phase7.h"

#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

Phase7* Phase7::create() { return engine::createWith<Phase7>(); }

engine::Scene* Phase7::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (Phase7* layer = create()) scene->addChild(layer);
    return scene;
}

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

#include "levels/PlaceholderLevel.h"

#include <engine/audio/audio_engine.h>
#include <engine/director/director.h>
#include <engine/scene/label.h>

#include <string>

#include "kit/GoogleAnalytics.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SettingPanel.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

namespace PlaceholderLevel {

void begin(engine::Layer* layer) {
    const std::string name = layer->className();
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    layer->setTouchEnabled(true);
    GoogleAnalytics::sendScreen("morrowvale_" + name);
    layer->setKeypadEnabled(false);
    layer->scheduleOnce(
        "keyPadTouch",
        [layer](float) {
            if (!SceneLeave::isLeaving(layer)) layer->setKeypadEnabled(true);
        },
        3.0f);

    engine::Label* title = engine::Label::create(name, "Arial", 48);
    title->setPosition(designPoint(384, 512));
    layer->addChild(title, 1);
}

void clearRow(int row) {
    if (row < 0 || row >= 15) return;
    for (int column = 1; column <= 6; ++column) Treatment_Donetool[row][column] = 0;
}

SettingPanel* addSettingPanel(engine::Layer* layer, int z, int direction) {
    SettingPanel* panel = SettingPanel::create();
    if (!panel) return nullptr;
    layer->addChild(panel, z);
    panel->setSettingPanel(true, true, direction);
    return panel;
}

bool closeTaggedPopup(engine::Layer* layer, const char* sound, std::initializer_list<bool*> flags) {
    engine::Node* popup = layer->getChildByTag(PopupTag);
    if (!popup) return false;
    if (sound) engine::Audio::instance().playEffect(sound);
    layer->removeChild(popup);
    for (bool* flag : flags) *flag = false;
    return true;
}

void leaveForLevelMap(engine::Layer* layer) {
    if (!SceneLeave::start(layer)) return;
    engine::Audio::instance().stopAllEffects();
    SceneLeave::replace(layer, [] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}

}  // namespace PlaceholderLevel

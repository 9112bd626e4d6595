#include "levels/horse/Phase1.h"

#include <engine/audio/audio_engine.h>
#include <engine/base/random.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "levels/PlaceholderLevel.h"
#include "shell/Globals.h"

bool Phase1::init() {
    if (!Layer::init()) return false;
    PlaceholderLevel::clearRow(1);
    settingPanel = PlaceholderLevel::addSettingPanel(this, 20, 1);
    // Level 1 has no level before it.
    if (settingPanel && settingPanel->previousButton) settingPanel->previousButton->setScale(0);
    PlaceholderLevel::begin(this);

    // The germ pop-up's marks on the mane and the button it spins.
    const engine::Point germAt[5] = {{330, 640}, {370, 670}, {410, 690}, {450, 675}, {490, 650}};
    for (int i = 0; i < 5; ++i) {
        headGerms[i] = engine::Sprite::create("P1_Hair_Germ.png");
        headGerms[i]->setPosition(designPoint(germAt[i].x, germAt[i].y));
        headGerms[i]->setScale(designFactorUniform());
        addChild(headGerms[i], 2);
    }
    treatmentButton = engine::Sprite::create("treatment_boardTool.png");
    treatmentButton->setPosition(designPoint(710, 65));
    treatmentButton->setScale(designFactorUniform());
    addChild(treatmentButton, 2);
    if (ParticleSetup* layer = ParticleSetup::create()) {
        addChild(layer, 30);
        particles = layer;
    }
    return true;
}

void Phase1::keyPadTouch() { setKeypadEnabled(true); }

void Phase1::keyBackClicked() {
    if (IsKeyback) return;
    if (PlaceholderLevel::closeTaggedPopup(
            this, nullptr, {&isLiceOpen, &isTreatment, &P1_Back_Touch_Manage, &P5_Back_Touch_Manage}))
        return;
    PlaceholderLevel::leaveForLevelMap(this);
}

void Phase1::Appreciation_Vocal_PHASE1() {
    const int n = static_cast<int>(engine::random32() % 9) + 1;
    engine::Audio::instance().playEffect("Appreciation_PHASE5_" + std::to_string(n) + ".mp3");
    PlaceholderLevel::logCall(this, "Appreciation_Vocal_PHASE1");
}

void Phase1::Treatment_Partice() {
    const engine::Point at = designPoint(710, 65);
    if (ParticleSetup* layer = particles.get())
        layer->Treatment_1(static_cast<int>(at.x), static_cast<int>(at.y));
    PlaceholderLevel::logCall(this, "Treatment_Partice");
}

#pragma once
// The character-care scene of level 10.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map). It
// also takes the care pop-ups' calls (each logs itself).

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Phase_10 : public GameLayer<Phase_10> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_10::<operation>".
    void Show_HairStyle();
    void Food_Change();

    engine::WeakPtr<SettingPanel> settingPanel;
};

#pragma once
// The character-care scene of level 6.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map).

#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Phase_6 : public GameLayer<Phase_6> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    SettingPanel* settingPanel = nullptr;
};

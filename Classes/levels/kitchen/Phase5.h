#pragma once
// The kitchen scene of levels 5 and 8 (its row of Treatment_Donetool is Which_Level's).
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 1), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map).

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Phase5 : public GameLayer<Phase5> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    engine::WeakPtr<SettingPanel> settingPanel;
};

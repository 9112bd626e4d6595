#pragma once
// The horse-care scene of level 7.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 3), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map).

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Phase7 : public GameLayer<Phase7> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    engine::WeakPtr<SettingPanel> settingPanel;
};

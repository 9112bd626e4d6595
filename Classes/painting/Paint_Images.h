#pragma once
// The colouring studio (level 11).
//
// For now a minimal scene that does what the shell relies on: its factories,
// the settings fan (z 1000, next button under the gear) and the back key to
// the level map.

#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Paint_Images : public GameLayer<Paint_Images> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();
    // The settings fan hides the camera button while it takes its screenshot.
    void CametaBTN_Hide();
    void CametaBTN_Show();

    SettingPanel* PaintImage_Setting = nullptr;
};

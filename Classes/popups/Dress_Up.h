#pragma once
// The dress-up activity: the free dress-up room of level 12 as a scene, and
// the finale that levels 2, 3, 4, 6 and 9 open over themselves.
//
// For now a minimal layer that does what the shell relies on: its factories;
// in the room (Which_Level 12) the settings fan (z 100, no next button,
// previous moved right) and the back key to the level map. In the pop-up
// form the layer ignores the back key (the level scene's applies).

#include <engine/scene/scene.h>

#include "kit/GameLayer.h"

class SettingPanel;

class Dress_Up : public GameLayer<Dress_Up> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    SettingPanel* sett12_call = nullptr;
};

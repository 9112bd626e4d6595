#pragma once
// The horse-care scene of level 1.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 1, no previous button), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map).

#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

class SettingPanel;

class Phase1 : public engine::Layer {
public:
    static Phase1* create();
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "Phase1"; }
    void keyBackClicked() override;

    void keyPadTouch();

    SettingPanel* settingPanel = nullptr;
};

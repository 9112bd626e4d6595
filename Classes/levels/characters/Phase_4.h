#pragma once
// The character-care scene of level 4.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map).

#include <engine/scene/layer.h>
#include <engine/scene/scene.h>

class SettingPanel;

class Phase_4 : public engine::Layer {
public:
    static Phase_4* create();
    static engine::Scene* scene();
    bool init() override;
    const char* className() const override { return "Phase_4"; }
    void keyBackClicked() override;

    void keyPadTouch();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_4::<operation>".
    void Show_HairStyle();
    void Show_Makeup();

    SettingPanel* settingPanel = nullptr;
};

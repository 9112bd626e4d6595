#pragma once
// The character-care scene of level 10.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map). It
// also takes the care pop-ups' calls (each logs itself).

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

class Chotli_Popup;
class Food_PopUp;
class SettingPanel;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

// The care pop-ups this level opened; null once they have gone.
extern engine::WeakPtr<Chotli_Popup> ChotliPop10;
extern engine::WeakPtr<Food_PopUp> FoodPop10;

class Phase_10 : public GameLayer<Phase_10> {
public:
    bool init() override;
    void keyBackClicked() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch();

    // The care pop-ups' openers, each under PopupTag.
    void HairstyleOpen();
    void FoodOpen();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_10::<operation>".
    void Show_HairStyle();
    void Food_Change();

    engine::WeakPtr<SettingPanel> settingPanel;
    // The stand-in's buttons for the openers, in their order (the tools' cue).
    std::array<engine::WeakPtr<engine::Sprite>, 2> toolButton{};
};

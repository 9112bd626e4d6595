#pragma once
// The character-care scene of level 4.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map). It
// also takes the care pop-ups' calls (each logs itself) and offers a
// "finale" button that opens the dress-up as the finished level would.

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

class Dress_Up;
class Chotli_Popup;
class Mack_Up;
class SettingPanel;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

// The dress-up this level opened; null once it has gone.
extern engine::WeakPtr<Dress_Up> DressupPop;

// The care pop-ups this level opened; null once they have gone.
extern engine::WeakPtr<Mack_Up> MackupPop;
extern engine::WeakPtr<Chotli_Popup> ChotliPop;

class Phase_4 : public GameLayer<Phase_4> {
public:
    bool init() override;
    void keyBackClicked() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch();

    // The care pop-ups' openers, each under PopupTag.
    void MakeupOpen();
    void HairOpen();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_4::<operation>".
    void Show_HairStyle();
    void Show_Makeup();

    // The last step once the level's tasks are done: the dress-up finale
    // over the finished scene (isDressup set, z 1000, no tag).
    void DressupOpen();

    engine::WeakPtr<SettingPanel> settingPanel;
    // The stand-in's buttons for the openers, in their order (the tools' cue).
    std::array<engine::WeakPtr<engine::Sprite>, 2> toolButton{};
    // The stand-in's button for DressupOpen (the finished level's cue).
    engine::WeakPtr<engine::Sprite> finaleButton;
};

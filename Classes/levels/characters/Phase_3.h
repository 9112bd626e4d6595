#pragma once
// The character-care scene of level 3.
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

#include <vector>

#include "kit/GameLayer.h"

class Dress_Up;
class Injury_PopUp;
class Shoose_PopUp;
class SettingPanel;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class Phase_3 : public GameLayer<Phase_3> {
public:
    bool init() override;
    void keyBackClicked() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch();

    // The care pop-ups' openers, each under PopupTag.
    void Open_Injury_PopUp();
    void Open_Shoose_PopUp();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_3::<operation>".
    void Injury_Remove();
    void Shoose_Change();

    // The last step once the level's tasks are done: the dress-up finale
    // over the finished scene (isDressup set, z 1000, no tag).
    void story_come();

    engine::WeakPtr<SettingPanel> settingPanel;
    // The stand-in's buttons for the openers, in their order (the tools' cue).
    std::array<engine::WeakPtr<engine::Sprite>, 2> toolButton{};
    // The stand-in's button for story_come (the finished level's cue).
    engine::WeakPtr<engine::Sprite> finaleButton;
};

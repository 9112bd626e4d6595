#pragma once
// The character-care scene of level 6.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 2), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map). It
// also takes the care pop-ups' calls (each logs itself) and offers a
// "finale" button that opens the dress-up as the finished level would.

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <vector>

#include "kit/GameLayer.h"

class Dress_Up;
class SettingPanel;

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class Phase_6 : public GameLayer<Phase_6> {
public:
    bool init() override;
    void keyBackClicked() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_6::<operation>".
    void Injury_Remove();
    void Shoose_Change();

    // The last step once the level's tasks are done: the dress-up finale
    // over the finished scene (isDressup set, z 1000, no tag).
    void story_come();

    engine::WeakPtr<SettingPanel> settingPanel;
    // The stand-in's button for story_come (the finished level's cue).
    engine::WeakPtr<engine::Sprite> finaleButton;
};

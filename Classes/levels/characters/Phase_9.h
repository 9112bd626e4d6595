#pragma once
// The character-care scene of level 9.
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

// The dress-up this level opened; null once it has gone.
extern engine::WeakPtr<Dress_Up> dressup9;

class Phase_9 : public GameLayer<Phase_9> {
public:
    bool init() override;
    void keyBackClicked() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch();

    // What the pop-ups call when their task is done; for now each logs
    // "Phase_9::<operation>".
    void Done_Lice();
    void Done_ClothFit();
    void Done_Injury();

    // The last step once the level's tasks are done: the dress-up finale
    // over the finished scene (isDressup set, z 1000, no tag).
    void DressupOpen();

    engine::WeakPtr<SettingPanel> settingPanel;
    // The stand-in's button for DressupOpen (the finished level's cue).
    engine::WeakPtr<engine::Sprite> finaleButton;
};

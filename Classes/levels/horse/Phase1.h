#pragma once
// The horse-care scene of level 1.
//
// For now a stand-in that does what the shell relies on: its factories, its
// settings fan at z 20 (direction 1, no previous button), its row of Treatment_Donetool cleared, and
// its back key (the pop-up tagged PopupTag first, else the level map). It
// also has what the germ pop-up touches on level 1.

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
}

class ParticleSetup;
class SettingPanel;

class Phase1 : public GameLayer<Phase1> {
public:
    bool init() override;
    void keyBackClicked() override;

    void keyPadTouch();

    // What the germ pop-up touches on level 1. The praise line plays one of
    // "Appreciation_PHASE5_%d.mp3" (1..9); the stand-in starts no completion.
    void Appreciation_Vocal_PHASE1();
    // The task-board sparkle at design (710, 65).
    void Treatment_Partice();

    // Five "P1_Hair_Germ.png" on the mane and the task-board button.
    std::array<engine::WeakPtr<engine::Sprite>, 5> headGerms{};
    engine::WeakPtr<engine::Sprite> treatmentButton;
    engine::WeakPtr<ParticleSetup> particles;

    engine::WeakPtr<SettingPanel> settingPanel;
};

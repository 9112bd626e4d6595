#pragma once
// Level 4's purse pop-up: eight things lie scattered; four belong in the
// basket and four in the purse. A thing dragged onto its own container goes
// in with a squash, a jump and a burst; the wrong container only says so
// and the thing stays in the hand; let go anywhere else it jumps home.
// With all eight in, the scene's floor is cleared (Hide_FloorClothes) and
// the pop-up closes. Its close button ends it early; the scene's back key
// removes it.
//
// Each container's invisible target counts what went in by its opacity:
// 255 empty, 251 full. A loose thing is pickable at opacity 255 and goes to
// 0 once it is in.
//
// The pop-up reaches the scene only through PurseHost, found by a checked
// cast of its parent.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

class HintAnimation;
class ParticleSetup;

namespace engine {
class Layer;
class Sprite;
class Touch;
}  // namespace engine

// What the purse pop-up needs of the scene that opened it.
class PurseHost {
public:
    // All eight sorted: the floor cleared, the purse on the lap, the task counted.
    virtual void Hide_FloorClothes() = 0;
    // An early close: the purse is not on her lap.
    virtual void hideLapPurse() = 0;
    // The purse task was already counted (an early close then leaves the lap alone).
    virtual bool purseTaskDone() const = 0;

protected:
    ~PurseHost() = default;
};

class Phase_4_Clothview : public GameLayer<Phase_4_Clothview> {
public:
    static constexpr int Things = 4;
    static constexpr int BasketCode = 100;
    static constexpr int PurseCode = 200;

    bool init() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // The scene's back key closes the pop-up; its own does nothing.
    void keyBackClicked() override {}

    void StartPhaseVocal();
    void keyPadTouch() { setKeypadEnabled(true); }
    void Random_Appriciation();
    void Vocal_Management() { voiceLock = false; }
    void PhaseComplate();
    void removeFrom();

    engine::WeakPtr<HintAnimation> hint;
    engine::WeakPtr<ParticleSetup> particles;
    engine::WeakPtr<engine::Sprite> dim;
    engine::WeakPtr<engine::Layer> content;
    engine::WeakPtr<engine::Sprite> frame, closeButton, basket, purse, basketTarget, purseTarget;
    // [1..4] each
    std::array<engine::WeakPtr<engine::Sprite>, Things + 1> looseBasket{}, loosePurse{}, draggedBasket{},
        draggedPurse{}, basketContent{}, purseContent{};

    int basketIndex = 1;
    int purseIndex = 1;
    int dragCode = 0;
    int homeX = 0, homeY = 0, homeZ = 0;
    bool voiceLock = false;
    engine::Point touchPoint;  // in the content layer's space

private:
    bool readTouch(const std::vector<engine::Touch*>& touches);
    PurseHost* host() const;
    void pick(bool basketKind, int i);
    // A right drop of thing i of that kind into its container.
    void dropIn(bool basketKind, int i);
    void wrongContainer();
};

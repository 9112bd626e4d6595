#pragma once
// Level 7, the sad horse. No opening act: the panel comes in at once and
// the five tools are live from the start. The necklace (task 1), the
// shower (task 2) and the horseshoe (task 3) work as in level 1 with this
// level's numbers; the tweezers (task 4) pull four thorns out of the horse
// into a plate that slides in from the left, and the scissors (task 5) cut
// down two pairs of trees, one pair a cut. The task board is the only
// pop-up.

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/horse/HorseLevel.h"

class Common_Ending_Story;
class HintAnimation;
class ParticleSetup;
class SettingPanel;
class Treatment_Bord;

class Phase7 : public GameLayer<Phase7, HorseLevel> {
public:
    bool init() override;

    void Appreciation_Vocal_Phase7() { Appreciation_Vocal(); }
    // The held thorn goes into the plate; the tweezers' end after the fourth.
    void Plate_Intersect();
    // End of the tweezers' flight home: icon 3 back at (80, 340).
    void Twizzer_Change();
    void Animation_Scssior();
    // End of the scissors' cut: scissors away, icon 4 at (80, 170), the task 5 check.
    void Scssior_Move_Position();
    void Leave_Particle_Call(engine::Point designAt);

    engine::Sprite* thorn(int k) const { return k >= 1 && k <= 4 ? thorns_[k - 1].get() : nullptr; }
    engine::Sprite* thornArrow(int k) const { return k >= 1 && k <= 4 ? thornArrows_[k - 1].get() : nullptr; }
    engine::Sprite* tree(int k) const { return k >= 1 && k <= 4 ? trees_[k - 1].get() : nullptr; }
    engine::Sprite* treeArrow(int pair) const {
        return pair >= 0 && pair <= 1 ? treeArrows_[pair].get() : nullptr;
    }
    engine::Sprite* tweezers() const { return tweezers_.get(); }
    engine::Sprite* tipBox() const { return tipBox_.get(); }
    engine::Sprite* plate() const { return plate_.get(); }
    engine::Sprite* plateThorn() const { return plateThorn_.get(); }
    engine::Sprite* scissors() const { return scissors_.get(); }

    bool thornHeld = false;
    int lastThorn = 0;              // the thorn taken last (1..4), never cleared
    std::array<bool, 2> pairCut{};  // set when the pair's cut begins

protected:
    bool ownToolBegan(int i) override;
    bool ownToolMoved() override;
    bool ownToolEnded() override;
    void parkOwnTools() override;
    void clearPopupGuards() override;

private:
    bool canCut(int pair) const;
    void cut(int pair);
    void tweezersHome();
    void tweezersMoved();
    void scissorsMoved();

    std::array<engine::WeakPtr<engine::Sprite>, 4> thorns_{}, thornArrows_{}, trees_{};
    std::array<engine::WeakPtr<engine::Sprite>, 2> treeArrows_{};
    engine::WeakPtr<engine::Sprite> tweezers_, tipBox_, plate_, plateThorn_, scissors_;
};

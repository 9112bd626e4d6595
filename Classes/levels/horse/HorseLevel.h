#pragma once
// What levels 1 and 7 share on the level-scene frame: the horse, the
// shower that washes four mud patches off it, the necklace (tool 0) and
// the horseshoe (tool 2) with their two in-scene layers, the idle chain,
// the completion, and the back key that closes a layer before it leaves.
// Phase1 and Phase7 add their own tools (icons 3 and 4, and level 1's horn)
// and give their numbers in a HorseValues.
//
// Guards: every touch handler does nothing while P1_Back_Touch_Manage or
// isLiceOpen is set (a pop-up or the task board is over the scene).

#include <engine/base/ref.h>

#include <array>

#include "levels/LevelScene.h"
#include "levels/horse/HorseToolLayers.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine

class GameSkeleton;
class SkeletonSprite;

struct HorseValues {
    LevelValues frame;
    const char* horseStart = "Sleeping_1";  // looping on track 1 from init
    float dragLift = 70;                    // a dragged icon sits this far above the finger
    float releaseLock = 0.4f;               // tools 0 and 2 released away from their targets
    float showerReleaseLock = 0.45f;
    float hoofRelock = 0;  // a second, no-op Set_touch request after the hoof drop
    // Level 7: the shower's last patch also spins and sparkles when nothing is credited.
    bool showerDoubleCredit = false;
    HorseToolLayers::Values layers;
};

class HorseLevel : public LevelScene {
public:
    // Every 3.0 s: "Idle_EB", "Idle", "Idle" queued on track 1, once the queue has run out.
    void Horse_Animation();
    // Every frame while the shower is over mud: each patch under it loses 5 of opacity.
    void Opacity_Down();
    // End of the shower's flight home.
    void Particle_Stop_Visible_False();
    // The necklace of `colour` (1..4) on the horse.
    void NeckLess_Show(int colour);
    void Tool_Completion_Particle();
    void Hummer_Anchor_Point_Change();

    GameSkeleton* horse() const { return horse_.get(); }
    engine::Sprite* shower() const { return shower_.get(); }
    engine::Sprite* showerHitBox() const { return showerHit_.get(); }
    engine::Sprite* cutNail() const;
    engine::Sprite* mud(int k) const;       // k 1..4
    engine::Sprite* mudArrow(int k) const;  // k 1..4, in the order of their places
    HorseToolLayers& layers() { return layers_; }
    const HorseToolLayers& layers() const { return layers_; }
    unsigned showerSoundId() const { return showerSound_; }
    bool hoofDropPending() const { return hoofPending_; }

    // Slot colour alpha (a miss is logged and skipped).
    void setSlotAlpha(const char* slot, float alpha);
    void setSlotColor(const char* slot, float r, float g, float b, float a);

protected:
    friend class HorseToolLayers;

    // Part of init: the horse (its start animation), the cut nail on "bone24".
    void buildHorse();
    // The shower, its hit box and spray, and the mud patches on the horse.
    void buildShower();
    void buildMud();
    // The four mud arrows (z as given), each jumping in place forever.
    void buildMudArrows(int z);
    // The necklace slots "1".."4" and the hoof slots "Hoof_1".."Hoof_4" hidden.
    void hideNecklaceSlots();
    void hideHoofSlots();

    void setHorseValues(const HorseValues& v) { horseValues_ = v; }
    const HorseValues& horseValues() const { return horseValues_; }

    // Tools may be taken (level 1: only once the horn has faded to 255).
    virtual bool toolsLive() const { return true; }
    // Icons 3 and 4 of the level.
    virtual bool ownToolBegan(int) { return false; }
    virtual bool ownToolMoved() { return false; }
    virtual bool ownToolEnded() { return false; }
    // The level's own tools put away at the completion.
    virtual void parkOwnTools() {}

    // The frame's hooks.
    bool touchGuarded() const override;
    bool toolTakable(int i) const override;
    bool layerBegan(engine::Point p) override;
    bool toolBegan(int i) override;
    void touchMoved() override;
    void touchEnded() override;
    void endForCompletion() override;
    void characterLeaves() override;
    bool closeInSceneLayer() override;

    // The praise line and the completion check of the level.
    virtual void praise() { Appreciation_Vocal(); }

    // The shower.
    void showerBegan();
    void showerMoved();
    void showerEnded();
    void showerDone();
    // Puts the shower away at once (the completion).
    void dropShower();

    void necklaceMoved();
    void hoofMoved();

    HorseValues horseValues_;
    HorseToolLayers layers_{*this};
    engine::WeakPtr<GameSkeleton> horse_;
    engine::WeakPtr<engine::Sprite> cutNail_;
    std::array<engine::WeakPtr<engine::Sprite>, 4> mud_{};
    std::array<engine::WeakPtr<engine::Sprite>, 4> mudArrows_{};
    engine::WeakPtr<engine::Sprite> shower_;
    engine::WeakPtr<engine::Sprite> showerHit_;
    engine::WeakPtr<engine::ParticleSystem> spray_;
    unsigned showerSound_ = 0;
    bool hoofPending_ = false;  // from the hoof drop until its layer opens
    bool hoofFitted_ = false;
};

#pragma once
// Level 9: the girl is awake from the start, sad and dirty beside her dog.
// Five tools, usable at once: suspenders (the lacing pop-up), cotton for two
// bruises (the bruise pop-up), a towel for three groups of mud, a comb for
// the germs (the germ pop-up) and a bag of dog food poured into the bowl,
// which the player then carries to the dog. When all five are done and the
// dog has eaten, the panel leaves, the dog runs off and the dress-up opens.
//
// The invisible boxes keep their task's state in their opacity: 255 to do,
// 254 done, 253 on mud box 1 once all three mud groups are clean.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"
#include "levels/characters/CharacterLevel.h"

class Cloth_Fit_Popup;
class Dress_Up;
class Injury_PopUp;
class Lice_View;
class GameSkeleton;
class SkeletonSprite;

namespace engine {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

// The dress-up and the care pop-ups this level opened; null once gone.
extern engine::WeakPtr<Dress_Up> dressup9;
extern engine::WeakPtr<Cloth_Fit_Popup> ClothFitPop9;
extern engine::WeakPtr<Injury_PopUp> InjuryPop9;
extern engine::WeakPtr<Lice_View> LicePop9;

class Phase_9 : public GameLayer<Phase_9, CharacterLevel> {
public:
    static constexpr int BowlInHand = 50;
    static constexpr int Dropped = 100;

    bool init() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch() { setKeypadEnabled(true); }
    void Vocal_Manage() { voiceLock = false; }
    void Tap_Management() { tapLock = false; }
    void SFXPlayManage() { rubSoundLock = false; }
    void ToolPanel_Come();
    void Normal_animation();
    void Dog_randomAnimation();
    void Appriciation();
    void TapSound();
    void PutSound();
    void Stop_Particle();
    void Treatment_Bord_done();
    void Happy_animation();

    // The drop animations' ends.
    void ClothOpen();
    void InjuryOpen();
    void LiceOpen();

    // The pop-ups' reports.
    void Done_ClothFit();
    void Done_Injury();
    void Done_Lice();

    GameSkeleton* girl9() const { return girl_.get(); }
    GameSkeleton* dog() const { return dog_.get(); }

    int selected = 0;
    bool tapLock = false;
    bool voiceLock = false;
    bool rubSoundLock = false;
    bool dogFed = false;

    std::array<engine::WeakPtr<engine::Sprite>, 6> plates{}, icons{}, tools{}, hitBoxes{};  // [1..5]
    engine::WeakPtr<engine::Sprite> panel, board, bowl, bowlFront, food, dogFood;
    engine::WeakPtr<engine::Sprite> suspendersBox, hairBox, bowlBox, mouthBox;
    std::array<engine::WeakPtr<engine::Sprite>, 3> bruiseBoxes{};  // [1..2]
    std::array<engine::WeakPtr<engine::Sprite>, 4> mudBoxes{};     // [1..3]
    engine::WeakPtr<SkeletonSprite> dirtyHair;
    std::array<engine::WeakPtr<SkeletonSprite>, 3> bruises{};             // [1..2]
    std::array<std::array<engine::WeakPtr<SkeletonSprite>, 3>, 4> mud{};  // group [1..3], three each
    std::array<engine::WeakPtr<SkeletonSprite>, 4> germs{};

protected:
    bool readyToEnd() const override { return dogFed; }
    void toolsOutB() override;
    void dressUpOpened() override;

private:
    void take(int tool);
    void prompt(int tool);
    void dropMoved();
    void rubMud();
    void pourFood();
    void feedDog();
    // A pop-up opener's common part: tool i's box, icon and sprite back home.
    void clearTool(int tool);
    // A report's common tail: burst at the box, praise, box done, and the
    // column credited (board spin 0.4 s later) when `complete` holds.
    void reported(engine::Sprite* box, float burstDelay, int column, bool complete);

    engine::WeakPtr<GameSkeleton> girl_, dog_;
    engine::WeakPtr<engine::ParticleSystem> eating_;
};

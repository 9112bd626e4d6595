#pragma once
// What levels 3 and 6 share on the character-level frame: the same girl
// with her bruises and mud, and three tools that work alike in both (shoes
// with the shoe pop-up, cotton with the bruise pop-up, the towel over the
// mud), driven by a CareToolValues row; and the costume reset at init.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>

#include "levels/characters/CharacterLevel.h"

class SkeletonSprite;

struct CareToolValues {
    int shoes = 1, cotton = 2, towel = 4;  // tool numbers
    int shoesColumn = 1, cottonColumn = 2, towelColumn = 4;
    float shoeFollowY = 50;
    const char* cottonVoice = nullptr;
    const char* towelVoice = "";
    std::array<const char*, 4> mudImages{};
    // Level 6: the fourth patch credits only; the towel stays in the hand.
    bool towelStaysInHand = false;
    // Level 6: every picked icon goes to z 2 when the finger lifts.
    bool endZ2 = false;
    // The look the costume reset shows, and whether shoes built earlier
    // in the run are put on (level 6).
    std::array<const char*, 3> look{};
    int lastHair = 4;
    bool earlierShoes = false;
};

class GirlCareLevel : public CharacterLevel {
public:
    // The pop-ups' results (Phase_3 / Phase_6 forward their own names here).
    void shoeChange();
    void injuryRemove();

    void Open_Shoose_PopUp();
    void Open_Injury_PopUp();
    void Towel_Play() { rubSound = true; }
    // The costume reset (HideSlot / Hide_Slot).
    void costumeReset();

    int mudCount = 0;
    int bruiseInTreatment = 0;
    bool rubSound = true;

    std::array<engine::WeakPtr<SkeletonSprite>, 3> bruises{};  // [1], [2]
    std::array<engine::WeakPtr<SkeletonSprite>, 5> mud{};      // [1..4]
    engine::WeakPtr<engine::Sprite> shoeTarget, cottonInUse, towelInUse, towelPad;
    std::array<engine::WeakPtr<engine::Sprite>, 3> bruiseTargets{};
    std::array<engine::WeakPtr<engine::Sprite>, 5> mudTargets{};

protected:
    void setCareValues(const CareToolValues& values) { care_ = values; }
    const CareToolValues& care() const { return care_; }
    // The bruises and mud riding the girl (after buildGirl).
    void buildRiders();
    // The tools' sprites and hit areas.
    void buildCareTools();
    // The three shared tools; false when `tool` is none of them.
    bool careBegan(int tool);
    bool careMoved(int tool);
    bool careEnded(int tool);
    // The rub sound once per 0.7 s while the towel or broom moves.
    void rubOnce(const char* sound);
    // One rub step over `target`'s sprite `patch`: true when the patch just finished.
    bool rub(engine::Sprite* patch, engine::Sprite* target, int arrow, int& count, const char* logFormat);

private:
    CareToolValues care_;
};

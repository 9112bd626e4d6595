#pragma once
// Level 6: the girl slides in asleep and snoring, with mud, two bruises and
// a torn bag. A bucket of water wakes her with wet hair. Six tools: shoes,
// a hair dryer, a needle for the bag (whose stitch opens the painting
// pop-up; the pattern tool then takes its place), a towel for the mud and
// cotton for the bruises. Then the dress-up.

#include <engine/base/ref.h>

#include "kit/GameLayer.h"
#include "levels/characters/GirlCareLevel.h"
#include "levels/characters/PaintedSurface.h"
#include "painting/PaintHost.h"

namespace engine {
class ParticleSystem;
}

class Phase_6 : public GameLayer<Phase_6, GirlCareLevel>, public PaintHost {
public:
    bool init() override;

    void KeyPadEnable() { setKeypadEnabled(true); }
    void Come_Bucket();
    void Split_Animation();
    void Sleep_TO_WackUp();
    void Ideal_SadEB();
    void Ideal_SadEXP();
    void Hide_Slot() { costumeReset(); }
    void Wet_Hair_Opacity() { dryingLock = false; }
    void Cloth_Strech_issue();
    void Open_Paint_PopUp();
    void Manage_Multi() { surface.Manage_Multi(); }

    void Shoose_Change() {
        logResult("Shoose_Change");
        shoeChange();
    }
    void Injury_Remove() {
        logResult("Injury_Remove");
        injuryRemove();
    }

    void BurnColorSet() override;
    void BurnRND() override;
    void Change_Wall_Paint() override;

    PaintedSurface surface{6};
    int sleepId = 0;
    int dryingSteps = 0;
    float wetAlpha = 1.0f;
    bool dryingLock = false;
    bool blowerSound = true;
    engine::WeakPtr<engine::Sprite> bag, tear, tray, bucket, water, splash, drop, bucketTarget;
    engine::WeakPtr<engine::Sprite> dryerInUse, nozzle, hairTarget, needleInUse, needleTip, tearTarget,
        patternInUse;
    engine::WeakPtr<engine::ParticleSystem> air;

protected:
    void unlockTouch() override;
    bool sceneBegan(engine::Point p) override;
    void pickTool(int tool) override;
    void levelMoved() override;
    void levelEnded() override;
    void beforeToolsOut() override;
    void afterToolsOut() override;
};

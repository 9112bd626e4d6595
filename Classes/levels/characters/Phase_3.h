#pragma once
// Level 3: the girl asleep in an untidy room. A tray brings a bucket; the
// hammer strikes it over her and she wakes, sad. Five tools: shoes (the
// shoe pop-up), cotton for two bruises (the bruise pop-up), a brush that
// opens the painting pop-up for the wall, a towel for four mud patches and
// a broom for seven bits of trash. Then the dress-up.

#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/characters/GirlCareLevel.h"
#include "levels/characters/PaintedSurface.h"
#include "painting/PaintHost.h"

namespace engine {
class ParticleSystem;
}

class Phase_3 : public GameLayer<Phase_3, GirlCareLevel>, public PaintHost {
public:
    bool init() override;

    void keyPadTouch() { setKeypadEnabled(true); }
    void Come_Bucket();
    void Color_Animation();
    void WekeUp_EXP();
    void Back_bucket();
    void Sad_Ideal();
    void Sad_IdealEB();
    void HideSlot() { costumeReset(); }
    void Table_Particle();
    void Open_Paint_PopUp();
    void Manage_Multi() { surface.Manage_Multi(); }

    // The pop-ups' callbacks.
    void Shoose_Change() {
        logResult("Shoose_Change");
        shoeChange();
    }
    void Injury_Remove() {
        logResult("Injury_Remove");
        injuryRemove();
    }

    // PaintHost.
    void BurnColorSet() override;
    void BurnRND() override;
    void Change_Wall_Paint_effect() override;
    void Change_Wall_Paint() override;

    PaintedSurface surface{3};
    int trashCount = 0;
    engine::WeakPtr<engine::Layer> surfaceLayer;
    engine::WeakPtr<engine::Sprite> greyWall, wallCover, tray, bucket, hammer, splash, bucketTarget;
    engine::WeakPtr<engine::Sprite> brushInUse, brushTip, broomInUse, broomHead;
    std::array<engine::WeakPtr<engine::Sprite>, 9> floorObjects{};  // [1..8]
    engine::WeakPtr<engine::ParticleSystem> colourParticle;

protected:
    bool sceneBegan(engine::Point p) override;
    void pickTool(int tool) override;
    void levelMoved() override;
    void levelEnded() override;
    void unlockTouch() override;
    void beforeToolsOut() override;
};

#pragma once
// Level 2: a girl asleep on a chair beside a table with a torn cloth. The
// player pours a bucket of water over her; she wakes sad and wet. Five
// tools: a needle for three tears (then the painting pop-up paints the
// table, and the pattern tool takes the needle's slot), a plate for the
// feeding pop-up and then feeding her, a dress for the lacing pop-up, a
// hair dryer and tweezers for six bits of dirt. Each task makes her happy
// for a moment; then the dress-up.

#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/characters/CharacterLevel.h"
#include "levels/characters/PaintedSurface.h"
#include "painting/PaintHost.h"

namespace engine {
class ParticleSystem;
}

class Phase_2 : public GameLayer<Phase_2, CharacterLevel>, public PaintHost {
public:
    bool init() override;

    void Come_Table();
    void Strech_Show();
    void Come_Bucket();
    void Split_Animation();
    void Sleep_TO_WackUp();
    void Ideal_EB();
    void Ideal_EXP();
    void Ideal_SadEB();
    void Ideal_SadEXP();
    void Happy_EXP();
    void Eating_EXP();
    void Table_Particle();
    void Wet_Hair_Opacity() { dryerLock = false; }
    void Hide_Slot();
    void Cloth_Strech_issue(int tear);
    void Strech_done();
    void Open_Paint_PopUp();
    void Open_Food_PopUp();
    void Open_Cloth_PopUp();
    void Empty_Plate();
    void Manage_Multi() { surface.Manage_Multi(); }

    // The pop-ups' callbacks.
    void Food_Change();
    void Change_Cloth();

    void BurnColorSet() override;
    void BurnRND() override;
    void Change_Wall_Paint_effect() override;
    void Change_Wall_Paint() override;

    PaintedSurface surface{2};
    bool awake = false;
    int stitchCount = 0;
    bool foodOnPlate = false, itemInHand = false;
    int handItem = 0, eatenCount = 0;
    float wetAlpha = 1.0f;
    int dryerSteps = 0;
    bool dryerLock = false, blowerSound = true;
    bool holding = false;
    int pieceHeld = 0, pickedCount = 0;

    engine::WeakPtr<engine::Sprite> chair, table, tablePlate, bucketStand, bucket, bucketWater, bucketShadow,
        splash, drops;
    std::array<engine::WeakPtr<engine::Sprite>, 4> tableTears{}, looseTears{};  // [1..3]
    std::array<engine::WeakPtr<engine::Sprite>, 3> foodStains{};                // [1], [2]
    std::array<std::array<engine::WeakPtr<engine::Sprite>, 5>, 5> food{};       // [plate 1..4][item 1..4]
    engine::WeakPtr<engine::Sprite> needleInUse, patternInUse, plateInUse, dryerInUse, tweezers, tweezerHand;
    std::array<engine::WeakPtr<engine::Sprite>, 7> heldPieces{}, fallingDirt{}, platePieces{}, dirtTargets{};
    std::array<engine::WeakPtr<engine::Sprite>, 7> ridingDirt{};
    engine::WeakPtr<engine::Sprite> dirtPlate;
    engine::WeakPtr<engine::Sprite> needleTip, plateSpot, mouth, body, dryerAir, hair, tweezersTip,
        plateOpening, head;
    engine::WeakPtr<engine::ParticleSystem> airParticles, eatingParticles, colourParticle;
    engine::WeakPtr<engine::Layer> surfaceLayer;
    engine::WeakPtr<engine::Sprite> greyTable, tableCover, paintedTable;

protected:
    void unlockTouch() override;
    bool sceneBegan(engine::Point p) override;
    bool toolPickable(int i) const override;
    void pickTool(int tool) override;
    void levelMoved() override;
    void levelEnded() override;
    void endingBegins() override;
    void afterToolsOut() override;

private:
    int plateItems() const { return Selected_Plate == 3 ? 4 : 3; }
    void applyWetLook();
    void moveBucket();
};

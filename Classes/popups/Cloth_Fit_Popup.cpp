/*
 * Lets the player tie six laces by tapping them. buildContent places a hidden tied picture, a
 * visible loose one and two invisible tap areas for each lace, all placed from LaceTable.
 * touchBegan looks for the area under the finger and hands its lace to tie, which swaps the
 * pictures, retires the areas and counts in tapCount. The sixth tie completes the pop-up.
 */
#include "popups/Cloth_Fit_Popup.h"

#include <engine/audio/audio_engine.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/DesignSprite.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

struct LaceRow {
    Point tied;
    Point loose;
    bool flipped;
    float rotation;
    Point area[2];
};

// Laces 1..6: odd laces tie to "p2_cloth_Set_1.png", even ones to "p2_cloth_Set_2.png".
constexpr LaceRow LaceTable[6] = {
    {{389, 737}, {365, 741}, false, 25, {{258, 770}, {521, 683}}},
    {{374, 732}, {398, 722}, true, 150, {{520, 794}, {286, 645}}},
    {{386, 512}, {359, 476}, false, 35, {{254, 537}, {447, 411}}},
    {{378, 496}, {397, 524}, true, 155, {{507, 564}, {246, 430}}},
    {{364, 274}, {357, 269}, false, 35, {{280, 299}, {500, 179}}},
    {{388, 283}, {387, 234}, true, 155, {{520, 302}, {279, 177}}},
};

// Where areas of different laces overlap, the earlier entry wins, so changing this order changes
// which lace a tap there ties.
constexpr int SearchOrder[6] = {2, 4, 6, 1, 3, 5};

const char* tiedImage(int lace) { return lace % 2 ? "p2_cloth_Set_1.png" : "p2_cloth_Set_2.png"; }

}  // namespace

bool Cloth_Fit_Popup::buildContent() {
    if (HintAnimation* hint = HintAnimation::create()) {
        addChild(hint, 100);
        Cloth_Hint = hint;
    }
    const float fx = designFactorX(), fy = designFactorY();
    for (int k = 1; k <= 6; ++k) {
        const LaceRow& row = LaceTable[k - 1];
        Sprite* tied = designSprite("p2_lace_" + std::to_string(k) + ".png", row.tied);
        tied->setVisible(false);
        contentLayer->addChild(tied);
        tiedLace[k - 1] = tied;
    }
    // A second loop, so that at equal z the loose laces are drawn above the tied ones added before
    // them.
    for (int k = 1; k <= 6; ++k) {
        const LaceRow& row = LaceTable[k - 1];
        Sprite* loose = designSprite("p2_Lace_Use.png", row.loose);
        loose->setFlipX(row.flipped);
        // Flipping on both axes amounts to a half turn of the picture.
        loose->setFlipY(row.flipped);
        loose->setRotation(row.rotation);
        if (k == 6) loose->setScaleX(0.9f * fx);
        contentLayer->addChild(loose);
        looseLace[k - 1] = loose;
    }
    // These sprites are never shown; they borrow the tied picture for its size and serve only as
    // tap areas.
    for (int k = 1; k <= 6; ++k)
        for (int a = 0; a < 2; ++a) {
            Sprite* area = designSprite(tiedImage(k), LaceTable[k - 1].area[a]);
            area->setScale(0.3f * fx, 0.42f * fy);
            area->setRotation(k % 2 ? -15.0f : 15.0f);
            area->setVisible(false);
            contentLayer->addChild(area);
            // Lace 1 owns entries 0 and 1, lace 6 entries 10 and 11; touchBegan and tie use the
            // same formula.
            laceHitArea[2 * (k - 1) + a] = area;
        }
    clothStrap = designSprite("p2_cloth_patti.png", {382, 504});
    contentLayer->addChild(clothStrap);
    // The close control above the dress.
    if (closeButton) contentLayer->reorderChild(closeButton, 1);
    if (HintAnimation* hint = Cloth_Hint.get()) hint->BlinkHint(designPoint(531, 723), 1.1f);
    return true;
}

void Cloth_Fit_Popup::touchBegan(Point p) {
    if (hits(closeButton, p) && !leaving()) {
        if (HintAnimation* hint = Cloth_Hint.get()) hint->HideHint();
        pressClose();
    }
    // Also covers a close accepted just above, so that tap cannot tie a lace as well.
    if (leaving()) return;
    for (int k : SearchOrder)
        for (int a = 0; a < 2; ++a)
            if (hits(laceHitArea[2 * (k - 1) + a], p)) {
                tie(k);
                return;
            }
}

void Cloth_Fit_Popup::tie(int k) {
    Audio::instance().playEffect("thread tap.mp3");
    if (HintAnimation* hint = Cloth_Hint.get()) hint->HideHint();
    ++tapCount;
    setTouchEnabled(false);
    // Moving both areas far off screen is what prevents a lace from being tied and counted twice.
    for (int a = 0; a < 2; ++a)
        if (Sprite* area = laceHitArea[2 * (k - 1) + a].get()) area->setPosition(10000, 10000);
    if (Sprite* loose = looseLace[k - 1].get()) loose->setVisible(false);
    if (Sprite* tied = tiedLace[k - 1].get()) {
        tied->setVisible(true);
        // The tied picture keeps the lace's own rectangle.
        tied->setTexture(TextureCache::getInstance().addImage(tiedImage(k)));
    }
    // tapCount was raised above, so 6 is the last lace; returning here skips the SetTouch timer
    // below.
    if (tapCount > 5) {
        // Touch stays off through the exit.
        if (ParticleSetup* particles = Cloth_particle.get())
            particles->ResetParticle(false, designPoint(384, 512), 0.1f);
        completePopup();
        return;
    }
    scheduleOnce(
        "SetTouch", [this](float) { SetTouch(); }, 0.2f);
}

/*
 * A rub passes from touchBegan, which takes hold of the pad, through touchMoved, which meters
 * sound and fading with two separate timers, to Mark_Opacity, which does one step and ends the
 * game when the wound is faint enough. The flag holdingItem ties them together: without a held
 * pad, moves and releases do nothing.
 */
#include "popups/Injury_PopUp.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include <algorithm>

#include "kit/DesignSprite.h"
#include "kit/ParticleSetup.h"
#include "shell/Globals.h"

using namespace engine;

bool Injury_PopUp::buildContent() {
    wound = designSprite("p3_injury_Injury.png", {384, 512});
    contentLayer->addChild(wound);
    rubTarget = designSprite("Paint_Close.png", {370, 513});
    rubTarget->setVisible(false);
    contentLayer->addChild(rubTarget);
    buildProgress(contentLayer, {388, 823});
    cottonPad = designSprite("p3_injury_Cotton.png", padHome());
    contentLayer->addChild(cottonPad, 10);
    cottonDirt = Sprite::create("p3_Cotton_Dirt.png");
    // The dirt is a child of the pad, so this place is in the pad's own space and the stain
    // travels with it.
    cottonDirt->setPosition(44, 41);
    cottonDirt->setOpacity(0);
    cottonPad->addChild(cottonDirt);
    // The close control comes last of the content; the pad (z 10) passes over it.
    if (closeButton) contentLayer->reorderChild(closeButton, 0);
    return true;
}

void Injury_PopUp::touchBegan(Point p) {
    Sprite* pad = cottonPad.get();
    // A pad still gliding home has a running action and cannot be grabbed until it arrives.
    if (!holdingItem && hits(pad, p) && pad->getNumberOfRunningActions() == 0) {
        Audio::instance().playEffect("tap button.mp3");
        holdingItem = true;
    }
    if (hits(closeButton, p)) pressClose();
}

void Injury_PopUp::touchMoved(Point p) {
    if (!holdingItem) return;
    Sprite* pad = cottonPad.get();
    Sprite* w = wound.get();
    if (!pad || !w) return;
    pad->setPosition(p.x, p.y + 70);
    if (rubSoundReady && hits(w, p)) {
        rubSoundId = Audio::instance().playEffect("cotton rub.mp3");
        rubSoundReady = false;
        scheduleOnce(
            "Rubbing_Stop", [this](float) { Rubbing_Stop(); }, 0.55f);
    }
    // A faded wound takes no more steps, so the ending in Mark_Opacity runs once.
    if (w->getOpacity() < 11) return;
    if (rubAllowed && pad->boundingBox().intersectsRect(rubTarget->boundingBox())) {
        rubAllowed = false;
        Mark_Opacity();
        scheduleOnce(
            "Allow_Opacity", [this](float) { Allow_Opacity(); }, 0.3f);
    }
}

void Injury_PopUp::Mark_Opacity() {
    Sprite* w = wound.get();
    if (!w || leaving()) return;
    // The steps grow: from 255 the wound loses 1, then 2, then 3. After 21 steps it stands at 24,
    // and the 22nd leaves 2, which ends the rub.
    ++rubCount;
    // Both saturate: a long rub never wraps the wound back to full.
    w->setOpacity(std::max(0, w->getOpacity() - rubCount));
    if (cottonDirt) cottonDirt->setOpacity(std::min(255, cottonDirt->getOpacity() + 10));
    log("Setopacity ==%d", rubCount);
    if (rubCount % 2 == 0) {
        progressValue += 10;
        progressTo(static_cast<float>(std::min(100, progressValue)), 0.2f);
    }
    if (w->getOpacity() > 10) return;

    Audio::instance().stopEffect(rubSoundId);
    setTouchEnabled(false);
    if (cottonPad) cottonPad->runAction(MoveTo::create(0.2f, designPoint(padHome().x, padHome().y)));
    // With the hold dropped here, the finger's later release does not start a second move home.
    holdingItem = false;
    if (ParticleSetup* particles = Injury_particle.get())
        particles->ResetParticle(false, designPoint(363, 530), 0.1f);
    completePopup();
    callParent();
}

void Injury_PopUp::touchEnded(Point) {
    if (!holdingItem) return;
    holdingItem = false;
    if (Sprite* pad = cottonPad.get()) {
        pad->stopAllActions();
        pad->runAction(MoveTo::create(0.2f, designPoint(padHome().x, padHome().y)));
    }
    Audio::instance().stopEffect(rubSoundId);
}

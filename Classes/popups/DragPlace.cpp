/*
 * Plays a choose-then-drag game on four bases, driven by the values in drag_. The flow is
 * touchBegan to Big_Plates, then Items_random once the chosen base has come forward, and only then
 * can items be picked. chosenBase and heldIndex count from 1, with chosenBase 0 meaning no choice
 * yet, while the arrays count from 0. Each touch handler first refreshes baseTouch, because items
 * and markers live in the space of their base, which moves and scales.
 */
#include "popups/DragPlace.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include <algorithm>

#include "kit/DesignSprite.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "shell/Globals.h"

using namespace engine;

bool DragPlace::buildContent() {
    const float fx = designFactorX(), fy = designFactorY();
    // The two x values differ by 1000, which puts the sliding bar off to the right until
    // Items_random brings it in.
    const Point progressAt{drag_.progressSlidesIn ? 1388.0f : 388.0f, 823};
    if (!drag_.progressOverBases) buildProgress(contentLayer, progressAt);
    for (int b = 0; b < 4; ++b) {
        const DragPlaceBase& row = drag_.bases[b];
        Sprite* s = designSprite(drag_.baseImage, row.place);
        s->setScale(drag_.baseScale * fx, drag_.baseScale * fy);
        contentLayer->addChild(s);
        base[b] = s;
        if (!row.shadow.empty()) {
            Sprite* shadow = Sprite::create(row.shadow);
            shadow->setPosition(row.shadowAt);
            s->addChild(shadow);
        }
        for (int i = 0; i < row.items; ++i) {
            Sprite* part = Sprite::create(row.item[i]);
            part->setPosition(row.itemPlace[i]);
            // Z 1 keeps the item above its marker and the base's shadow, which are added at the
            // default 0.
            s->addChild(part, 1);
            item[b][i] = part;
            Sprite* marker = Sprite::create("close.png");
            marker->setPosition(row.itemPlace[i]);
            marker->setScale(drag_.markerScale);
            marker->setVisible(false);
            s->addChild(marker);
            itemTarget[b][i] = marker;
        }
    }
    if (drag_.progressOverBases) buildProgress(contentLayer, progressAt);
    return true;
}

void DragPlace::Tap_SND() { Audio::instance().playEffect("tap button.mp3"); }

void DragPlace::storeBaseTouches(Point p) {
    const Point world = convertToWorldSpace(p);
    for (int b = 0; b < 4; ++b)
        if (Sprite* s = base[b].get()) baseTouch[b] = s->convertToNodeSpace(world);
}

void DragPlace::touchBegan(Point p) {
    storeBaseTouches(p);
    // chosenBase is set at once but platePicked only after the base has moved, so both tests are
    // needed to refuse a second choice in between.
    if (!platePicked && chosenBase == 0) {
        for (int b = 0; b < 4; ++b) {
            Sprite* s = base[b].get();
            if (!hits(s, p) || s->getOpacity() != 255) continue;
            Tap_SND();
            chosenBase = b + 1;
            if (drag_.choice) *drag_.choice = chosenBase;
            Big_Plates();
            break;
        }
    }
    if (hits(closeButton, p) && pressClose()) return;
    // The touch that chooses a base stops here, since platePicked is still false about 0.7 s
    // longer. A second touch cannot take another item while one is held.
    if (!platePicked || holdingItem || chosenBase == 0) return;
    const int b = chosenBase - 1;
    for (int i = 0; i < drag_.bases[b].items; ++i) {
        Sprite* part = item[b][i].get();
        if (!hits(part, baseTouch[b]) || part->getOpacity() != 255) continue;
        Tap_SND();
        holdingItem = true;
        // Taken in flight (spilling out, or going home after a drop): the finger has it now.
        part->stopAllActions();
        part->setPosition(baseTouch[b]);
        part->getParent()->reorderChild(part, drag_.liftZ);
        heldIndex = i + 1;
        log("Item=%d", heldIndex);
        break;
    }
}

void DragPlace::touchMoved(Point p) {
    storeBaseTouches(p);
    if (!holdingItem || chosenBase == 0) return;
    const int b = chosenBase - 1, i = heldIndex - 1;
    Sprite* part = item[b][i].get();
    Sprite* marker = itemTarget[b][i].get();
    if (!part || !marker) return;
    part->setPosition(baseTouch[b].x, baseTouch[b].y + drag_.liftOffset);
    // Item and marker are children of the same base, so their boxes can be compared directly.
    // Placement happens during the drag, without waiting for the finger to lift.
    if (part->boundingBox().intersectsRect(marker->boundingBox())) place(i);
}

// Clearing holdingItem ends the drag, so the touchEnded that follows does not send the item home,
// and opacity 254 keeps touchBegan from picking it again.
void DragPlace::place(int i) {
    const int b = chosenBase - 1;
    Sprite* part = item[b][i].get();
    const Point at = itemTarget[b][i]->getPosition();
    ++placedCount;
    holdingItem = false;
    part->setOpacity(254);
    part->stopAllActions();
    if (drag_.placedGrows) {
        part->getParent()->reorderChild(part, i + 1);
        part->setScale(1.1f);
        part->runAction(
            Sequence::create(MoveTo::create(0.1f, at), JumpBy::create(0.2f, {0, 0}, 20, 1), nullptr));
    } else {
        part->runAction(MoveTo::create(0.2f, at));
    }
    const PopupValues& v = values();
    if (v.particles)
        if (ParticleSetup* particles = v.particles->get())
            particles->ResetParticle(false, designPoint(389, 595), 0.2f);
    progressTo(progressFor(placedCount), 0.2f);
    placed();
    // The items of the chosen base alone decide the end; those of the other three are never
    // counted.
    if (placedCount >= drag_.bases[b].items) {
        setTouchEnabled(false);
        completePopup();
    }
}

// The cap absorbs steps that do not divide 100 evenly: with a step of 34, three placements give
// 34, 68 and then 100 instead of 102.
float DragPlace::progressFor(int placed) const {
    const int step = chosenBase ? drag_.bases[chosenBase - 1].progressStep : 25;
    return static_cast<float>(std::min(100, step * placed));
}

void DragPlace::touchEnded(Point p) {
    storeBaseTouches(p);
    if (!holdingItem || chosenBase == 0) return;
    const int b = chosenBase - 1, i = heldIndex - 1;
    holdingItem = false;
    if (drag_.putSoundOnDrop) Audio::instance().playEffect("put sound.mp3");
    if (Sprite* part = item[b][i].get()) {
        // Only an item that never met its marker gets here. touchBegan stops this move if the item
        // is caught on its way back.
        part->runAction(MoveTo::create(0.2f, drag_.bases[b].itemStart[i]));
        part->getParent()->reorderChild(part, 1);
    }
}

void DragPlace::Big_Plates() {
    const float fx = designFactorX(), fy = designFactorY();
    for (int b = 0; b < 4; ++b) {
        Sprite* s = base[b].get();
        if (!s) continue;
        // Any value below 255 closes the base to choosing; this covers the chosen base too.
        s->setOpacity(244);
        if (b + 1 == chosenBase) {
            // The move and scaling share 0.5 s and a pause of 0.2 s follows, so the items spill
            // about 0.7 s after the tap, when the base is at rest.
            s->runAction(Sequence::create(
                Spawn::create(ScaleTo::create(0.5f, drag_.chosenScale * fx, drag_.chosenScale * fy),
                              MoveTo::create(0.5f, designPoint(drag_.chosenAt.x, drag_.chosenAt.y)), nullptr),
                DelayTime::create(0.2f), CallFunc::create([this] { Items_random(); }), nullptr));
        } else {
            s->setScale(0);
            s->setPosition(10000, 10000);
        }
    }
}

void DragPlace::Items_random() {
    if (chosenBase == 0) return;
    if (drag_.progressSlidesIn) {
        const Point at = designPoint(388, 823);
        if (progressPanel) progressPanel->runAction(EaseBackOut::create(MoveTo::create(0.2f, at)));
        if (progressCover) progressCover->runAction(EaseBackOut::create(MoveTo::create(0.2f, at)));
    }
    // Set as the spill starts, so items can be caught in flight; touchBegan stops their motion
    // when that happens.
    platePicked = true;
    const int b = chosenBase - 1;
    for (int i = 0; i < drag_.bases[b].items; ++i)
        if (Sprite* part = item[b][i].get())
            part->runAction(Spawn::create(MoveTo::create(0.16f, drag_.bases[b].itemStart[i]),
                                          SoundAction::create("Tool entry.mp3", 0.16f), nullptr));
}

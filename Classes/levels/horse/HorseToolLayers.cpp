/*
 * Runs two choose-then-play layers over a horse scene: in one, five beads are dragged back to
 * their places, in the other a hammer is moved over eight nails. Opening brings a parked layer to
 * the origin in state Choosing; a tap on one of four buttons builds the items and starts Playing;
 * moves then add progress until a finish method schedules the removal. Opacity doubles as state: a
 * bead can be lifted at 255 and is placed at 254, and the hammer follows the finger at 255 alone.
 * Both layers share progress, choice and targets, so they must not be open together.
 */
#include "levels/horse/HorseToolLayers.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/layer.h>
#include <engine/scene/menu.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>

#include "kit/EntryEffects.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "levels/horse/HorseLevel.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Places in design units, going round the square rather than row by row: the third choice shares x
// 530 with the second. Index k belongs to choice k + 1.
const Point kChoicePlaces[4] = {{240, 695}, {530, 695}, {530, 375}, {240, 375}};

// Necklace part places by colour (rows: part 0..5, columns: colour 1..4).
const Point kBeadPlaces[6][4] = {
    {{384, 500}, {384, 500}, {384, 500}, {384, 500}}, {{387, 375}, {384, 435}, {385, 411}, {383, 395}},
    {{197, 576}, {163, 535}, {219, 549}, {187, 564}}, {{255, 499}, {239, 493}, {309, 472}, {266, 485}},
    {{515, 501}, {529, 494}, {459, 471}, {501, 485}}, {{571, 576}, {605, 536}, {551, 550}, {580, 564}},
};

// A nail's place in design units, its turn in degrees, and whether the picture is flipped left to
// right.
struct NailPlace {
    Point at;
    float rotation;
    bool mirrored;
};
// Entries 4 to 7 answer entries 0 to 3 on the other side of the shoe, with the angle negated and
// the picture flipped: 18 degrees at x 574 becomes -18 at x 173. Index i is nail i + 1 in
// looseNail, drivenNail and targets.
const NailPlace kNails[8] = {
    {{504, 672}, 0, false}, {{555, 603}, 7, false}, {{574, 517}, 18, false}, {{558, 431}, 30, false},
    {{245, 671}, 0, true},  {{192, 603}, -7, true}, {{173, 518}, -18, true}, {{188, 432}, -30, true},
};

// Hoof tints of the four horseshoes.
const int kHoofColours[4][3] = {{107, 109, 51}, {237, 63, 99}, {150, 115, 0}, {153, 115, 4}};

// Turns a design-space box into screen space with a separate factor for each axis. The point given
// is the corner of the box, not its centre, so a target zone reaches from its point towards larger
// x and y.
Rect designRect(float x, float y, float w, float h) {
    const float fx = designFactorX(), fy = designFactorY();
    return {x * fx, y * fy, w * fx, h * fy};
}

Sprite* sprite(const std::string& file, Point at, bool perAxis, Node* parent, int z = 0) {
    return LevelScene::placeSprite(file, at, perAxis, parent, z);
}

// Fills a file name pattern with one or two numbers; a pattern with a single %d ignores the
// second. A name longer than 95 characters would be cut off by snprintf.
std::string numbered(const char* format, int a, int b = 0) {
    char name[96];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// A missing sprite counts as not hit. The bounding box is in the parent's space, which matches the
// touch point because an open layer lies at (0, 0) with scale 1.
bool hits(const Sprite* s, Point p) { return s && s->boundingBox().containsPoint(p); }
// A button with a running action is still playing its press, so callers use this to ignore a
// second tap.
bool idle(const Node* n) { return n && n->getNumberOfRunningActions() == 0; }

// Shows the choice buttons again, fading back in after 0.5 s.
void fadeBackIn(Sprite* s) {
    if (!s) return;
    s->setVisible(true);
    s->setOpacity(0);
    // The fade has length 0, so the button jumps to full opacity as soon as the half second is
    // over.
    s->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(0, 255), nullptr));
}

void hide(Sprite* s) {
    if (s) s->setVisible(false);
}
}  // namespace

// --- building

HorseToolLayers::Progress HorseToolLayers::buildProgress(Layer* layer) {
    Progress p;
    Sprite* panel = sprite("p5_ProgressPanel.png", {370, 800}, false, layer);
    // Panel and cover stay hidden until a choice is made and showProgress slides them in.
    panel->setVisible(false);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("p5_ProgressProgress.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // With the midpoint on the left edge and a change rate along x alone, the bar grows from left
    // to right.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition({211, 30});
    // As a child of the panel the bar moves and hides with it, and its position is in the panel's
    // own space. The cover below is a sibling added later, so it draws over the bar and must be
    // shown and hidden on its own.
    panel->addChild(bar);
    Sprite* cover = sprite("p5_Progress_upper.png", {370, 800}, true, layer);
    cover->setVisible(false);
    p.panel = panel;
    p.bar = bar;
    p.cover = cover;
    return p;
}

void HorseToolLayers::buildNecklace(const Values& values) {
    // The horseshoe layer reads these values too, for the fan, the hint and the credit, so they
    // have to be set before it is used.
    values_ = values;
    Layer* layer = Layer::create();
    // Scale 0 and the parking point keep the layer out of sight and out of reach until openLayer
    // undoes both.
    layer->setScale(0);
    layer->setPosition(LevelScene::parkingPoint());
    scene_.addChild(layer, 20);
    // The scene owns the layer through addChild; the member is a weak pointer and becomes null if
    // the scene drops it.
    necklace_ = layer;

    sprite("P3_IPAD_Transparent.png", {384, 512}, values_.necklaceBackdropPerAxis, layer);
    sprite("P2_Pop_up.png", {384, 512}, false, layer);
    for (int k = 0; k < 4; ++k) {
        // The button is what the touch test looks at; the picture is added after it at the same
        // place and so lies on top.
        colourButtons_[k] = sprite("NeckLess_Back_Button.png", kChoicePlaces[k], false, layer);
        colourPictures_[k] =
            sprite(numbered("P1_Ready_Neckless_%d.png", k + 1), kChoicePlaces[k], false, layer);
    }
    necklaceClose_ = sprite("P5_Poup_Close.png", {650, 890}, false, layer, 10);
    necklaceProgress_ = buildProgress(layer);
}

void HorseToolLayers::buildHoof() {
    Layer* layer = Layer::create();
    layer->setScale(0);
    layer->setPosition(LevelScene::parkingPoint());
    scene_.addChild(layer, 20);
    hoof_ = layer;

    sprite("P3_IPAD_Transparent.png", {384, 512}, true, layer);
    sprite("P2_Pop_up.png", {384, 512}, false, layer);
    for (int k = 0; k < 4; ++k)
        hoofButtons_[k] = sprite(numbered("P1_Hoof_Selection_%d.png", k + 1), kChoicePlaces[k], false, layer);
    hoofProgress_ = buildProgress(layer);
    hoofClose_ = sprite("P5_Poup_Close.png", {650, 890}, false, layer, 10);

    Sprite* hammer = sprite("P1_Hammer.png", {0, 0}, false, layer, 10);
    // The anchor sits near the lower left corner, so the finger holds the hammer there and the
    // rest of it reaches up and to the right.
    hammer->setAnchorPoint({0.05f, 0.05f});
    // 254 means at rest. Moves are ignored until the opacity is exactly 255.
    hammer->setOpacity(254);
    hammer->setPosition(LevelScene::parkingPoint());
    hammer_ = hammer;
    // This sprite is never seen: it lends its bounding box, at 0.3 of the usual scale, as the
    // striking area that hoofMoved tests against the nails.
    Sprite* hit = sprite("P5_Panel_Button.png", {0, 0}, false, layer, 10);
    hit->setScale(designFactorUniform() * 0.3f);
    hit->setPosition(LevelScene::parkingPoint());
    hit->setVisible(false);
    hammerHit_ = hit;
}

// --- opening and closing

void HorseToolLayers::openLayer(Layer* layer, const char* voice) {
    if (SettingPanel* fan = scene_.settings()) {
        // The fan's menu is switched off so that it takes no touches beneath the open layer;
        // closeLayer switches it on again.
        if (fan->panelMenu) fan->panelMenu->setEnabled(false);
        if (values_.hideFan) fan->HideSettingPanel();
    }
    // A sound with a length is an action and needs a node to run on, so the background carries it.
    if (Sprite* bg = scene_.background()) bg->runAction(SoundAction::create("PopUp Window Entry.mp3", 0.5f));
    play(voice);
    // The layer leaves the parking point before it grows, and with a duration of 0 it reaches full
    // size at once.
    layer->setPosition({0, 0});
    layer->runAction(EaseBackInOut::create(ScaleTo::create(0, 1, 1)));
}

void HorseToolLayers::closeLayer(Layer* layer) {
    // The fan is restored before the null check, so the settings come back even when the layer
    // itself is gone.
    if (SettingPanel* fan = scene_.settings()) {
        if (fan->panelMenu) fan->panelMenu->setEnabled(true);
        fan->ShowSettingPanel();
    }
    if (!layer) return;
    // Shrinking comes first and parking second; openLayer expects to find the layer at scale 0.
    layer->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0, 0, 0)),
                                      Place::create(LevelScene::parkingPoint()), nullptr));
}

void HorseToolLayers::showProgress(Progress& p, float delay) {
    // The bar needs no entry of its own because it travels inside the panel.
    for (Sprite* s : {p.panel.get(), p.cover.get()}) {
        if (!s) continue;
        EntryEffects::EntryAction(s, 0.5f, delay, FromLeft);
        s->setVisible(true);
    }
}

void HorseToolLayers::resetProgress(Progress& p) {
    hide(p.panel.get());
    hide(p.cover.get());
    if (ProgressTimer* bar = p.bar.get()) {
        // Any action still running on the bar would go on changing it after the reset to 0.
        bar->stopAllActions();
        bar->setPercentage(0);
    }
    progress = 0;
}

// Plays the press and closes the layer when it ends, 0.3 s after the tap. The button returns to
// scale u, its normal size, so it can be pressed again at the next opening.
void HorseToolLayers::pressClose(Sprite* button, bool necklace) {
    const float u = designFactorUniform();
    button->runAction(Sequence::create(ScaleTo::create(0.15f, u * 0.85f), ScaleTo::create(0.15f, u),
                                       CallFunc::create([this, necklace] {
                                           // The flag is read again when the press ends, since a
                                           // scheduled finish may have closed the layer in the
                                           // meantime; a second removal would replay the exit
                                           // sound and the fade-in.
                                           if (necklace && necklaceOpen) Tool1_Layer_Remove();
                                           if (!necklace && hoofOpen) Tool3_Layer_Remove();
                                       }),
                                       nullptr));
    scene_.lockTouch(1.0f);
}

void HorseToolLayers::Tool1_Layer_Create() {
    // Nothing changes on refusal: the state, the counters and the layer keep their values.
    if (anyOpen() || scene_.hoofDropPending() || !necklace_) {
        log("%s", "Tool1_Layer_Create: another layer is open");
        return;
    }
    openLayer(necklace_.get(), "CHOOSE A COLLOR _phase1.mp3");
    layerMode = 1;
    necklaceOpen = true;
    necklaceState = Choosing;
    // With -1 the accessor bead() returns null, which is how the touch methods learn that no bead
    // is in hand.
    selectedBead = -1;
    // A new number makes a removal scheduled during an earlier opening recognise that it is out of
    // date.
    ++necklaceOpenings_;
    if (Sprite* bg = scene_.background())
        bg->runAction(
            Sequence::create(DelayTime::create(0.5f), SoundAction::create("Tool entry.mp3", 0.2f), nullptr));
}

void HorseToolLayers::Tool1_Layer_Remove() {
    necklaceOpen = false;
    necklaceState = Closed;
    selectedBead = -1;
    play("PopUp Window Exit.mp3");
    // Part 0 exists once a colour has been chosen, in this opening or an earlier one. Before that
    // the buttons were never hidden, so there is nothing to bring back. The parts are merely
    // hidden here; the next choice deletes them.
    if (bead(0)) {
        for (int i = 0; i <= 5; ++i) hide(bead(i));
        for (int k = 0; k < 4; ++k) {
            fadeBackIn(colourButtons_[k].get());
            fadeBackIn(colourPictures_[k].get());
        }
    }
    resetProgress(necklaceProgress_);
    closeLayer(necklace_.get());
}

void HorseToolLayers::Tool3_Layer_Create() {
    if (anyOpen() || !hoof_) {
        log("%s", "Tool3_Layer_Create: another layer is open");
        return;
    }
    openLayer(hoof_.get(), "CHOOSE A HORSE SHOE _phase1.mp3");
    layerMode = 2;
    hoofOpen = true;
    hoofState = Choosing;
    ++hoofOpenings_;
}

void HorseToolLayers::Tool3_Layer_Remove() {
    hoofOpen = false;
    hoofState = Closed;
    play("PopUp Window Exit.mp3");
    // The horseshoe plays the same role as part 0 of the necklace: it shows that a choice was made
    // and that the buttons were hidden.
    if (hoofItem()) {
        hide(hoofItem());
        for (int i = 1; i <= 8; ++i) {
            hide(looseNail(i));
            hide(drivenNail(i));
        }
        for (int k = 0; k < 4; ++k) fadeBackIn(hoofButtons_[k].get());
    }
    resetProgress(hoofProgress_);
    // The hammer waits parked for the next choice.
    if (Sprite* h = hammer()) {
        // A swing or the flight back to the resting place may still be running and would move the
        // hammer away from the parking point.
        h->stopAllActions();
        h->setVisible(false);
        h->setOpacity(254);
        h->setRotation(0);
        h->setPosition(LevelScene::parkingPoint());
    }
    // Parking the striking area keeps it from lying over a nail when the layer is next used.
    if (Sprite* hit = hammerHitBox()) hit->setPosition(LevelScene::parkingPoint());
    if (HintAnimation* hint = scene_.hint()) {
        if (values_.removeHidesHint) hint->HideHint();
        // A choice raised the hint to z 30, above the layer at 20; here it returns to the level's
        // usual order.
        scene_.reorderChild(hint, scene_.values().hintZ);
    }
    closeLayer(hoof_.get());
}

// Moves the layers away without touching the open flags, the states or the progress, so it is no
// substitute for the two remove methods.
void HorseToolLayers::park() {
    for (Layer* l : {necklace_.get(), hoof_.get()})
        if (l) l->setPosition(LevelScene::parkingPoint());
}

// --- the choices

void HorseToolLayers::clearNecklaceItems() {
    for (auto& b : beads_) {
        // Removing a part from its parent lets the scene release it; the weak pointer is then
        // cleared so that bead() gives null until a new part is stored.
        if (Sprite* s = b.get()) s->removeFromParent();
        b.reset();
    }
}

void HorseToolLayers::clearHoofItems() {
    if (Sprite* s = hoofItem_.get()) s->removeFromParent();
    hoofItem_.reset();
    for (auto* list : {&looseNails_, &drivenNails_})
        for (auto& n : *list) {
            if (Sprite* s = n.get()) s->removeFromParent();
            n.reset();
        }
}

// Builds the six parts at their finished places, notes those places as targets, and then lets the
// five beads drop away from them. The parts start hidden; necklaceBegan shows them right after
// this returns.
void HorseToolLayers::Tool1_Click_on_BG_Items() {
    Layer* layer = necklace_.get();
    // The colour picks the column as colour - 1 and is part of the file name, so a value outside 1
    // to 4 is turned away before either is used.
    if (!layer || necklaceColour < 1 || necklaceColour > 4) return;
    clearNecklaceItems();
    const int c = necklaceColour - 1;
    for (int i = 0; i <= 5; ++i) {
        Sprite* part = sprite(numbered("P1_make_Neckless_%d_item_%d.png", necklaceColour, i),
                              kBeadPlaces[i][c], i == 0, layer);
        part->setVisible(false);
        beads_[i] = part;
        // Targets stay in design units and are scaled where they are used. Slot 0 is left alone
        // because part 0 is not dragged.
        if (i >= 1) targets[i] = kBeadPlaces[i][c];
    }
    // Bead 1 drops 195 and the others 220. In colour 2, bead 1 goes from (384, 435) to (384, 240).
    bead(1)->runAction(Sequence::create(
        DelayTime::create(0.3f), EaseBackOut::create(MoveBy::create(0.3f, designPoint(0, -195))), nullptr));
    // The drop time grows with the index, from 0.4 s for bead 2 to 1.0 s for bead 5, so the beads
    // land one after another.
    for (int i = 2; i <= 5; ++i)
        bead(i)->runAction(Sequence::create(
            DelayTime::create(0.3f),
            EaseBackOut::create(MoveBy::create(0.2f * static_cast<float>(i), designPoint(0, -220))),
            nullptr));
    if (Sprite* bg = scene_.background())
        bg->runAction(Sequence::create(DelayTime::create(0.3f),
                                       Repeat::create(SoundAction::create("Tool entry.mp3", 0.18f), 5),
                                       nullptr));
    showProgress(necklaceProgress_, 0.8f);
}

void HorseToolLayers::Tool3_Click_on_BG_Items() {
    Layer* layer = hoof_.get();
    if (!layer || hoofChoice < 1 || hoofChoice > 4) return;
    clearHoofItems();
    Sprite* item = sprite(numbered("P1_Hoof_Use_%d.png", hoofChoice), {373, 460}, true, layer);
    item->setVisible(false);
    hoofItem_ = item;
    // Both pictures of a nail are made at the same place and angle. Driving a nail swaps which one
    // is visible, and that visibility is the record of what is done.
    for (int i = 0; i < 8; ++i) {
        Sprite* loose = sprite("P1_Nail_1.png", kNails[i].at, true, layer);
        loose->setRotation(kNails[i].rotation);
        loose->setFlipX(kNails[i].mirrored);
        loose->setVisible(false);
        looseNails_[i] = loose;
        Sprite* driven = sprite("P1_Nail_2.png", kNails[i].at, false, layer);
        driven->setRotation(kNails[i].rotation);
        driven->setFlipX(kNails[i].mirrored);
        driven->setVisible(false);
        drivenNails_[i] = driven;
        // Nails count from 1, so entry i goes to slot i + 1. This overwrites slots the necklace
        // uses as well; each choice writes its own targets afresh.
        targets[i + 1] = kNails[i].at;
    }
    play("USE THE HAMMER _phase1.mp3");
    if (Sprite* h = hammer()) {
        h->stopAllActions();
        h->setPosition(designPoint(311, 407));
        EntryEffects::EntryAction(h, 0.5f, 0.5f, FromRight);
        // When this second is over the hammer stands at 255 and counts as held, so the next move
        // brings it to the finger without a touch on it first.
        h->runAction(FadeTo::create(1.0f, 255));
        h->setVisible(true);
    }
    if (HintAnimation* hint = scene_.hint()) {
        // The hand travels from the hammer's resting place to a point beside the first nail at
        // (504, 672).
        hint->OneWayHintAnimation(1.0f, 311, 407, 515, 675, -1, 1);
        // The layer is at z 20, so the hint has to go above it to be seen.
        scene_.reorderChild(hint, 30);
    }
    showProgress(hoofProgress_, 1.0f);
    if (Sprite* bg = scene_.background())
        bg->runAction(Sequence::create(DelayTime::create(0.45f),
                                       Repeat::create(SoundAction::create("Tool entry.mp3", 0.3f), 2),
                                       nullptr));
}

// --- touches

bool HorseToolLayers::began(Point p) {
    if (necklaceOpen) return necklaceBegan(p);
    if (hoofOpen) return hoofBegan(p);
    return false;
}

bool HorseToolLayers::moved(Point p) {
    if (necklaceOpen) {
        necklaceMoved(p);
        return true;
    }
    if (hoofOpen) {
        hoofMoved(p);
        return true;
    }
    return false;
}

bool HorseToolLayers::ended() {
    if (necklaceOpen) {
        // A bead that reached its place has already cleared selectedBead, so lifting the finger
        // sends back only one that is still in hand.
        if (Sprite* b = bead(selectedBead)) {
            if (SettingPanel* fan = scene_.settings()) fan->ShowSettingPanel();
            if (b->getParent()) b->getParent()->reorderChild(b, 1);
            b->setPosition(beadHome_);
            selectedBead = -1;
            play("Tool entry.mp3");
        }
        return true;
    }
    if (hoofOpen) {
        Sprite* h = hammer();
        // After the last nail hoofFinished has set 254, so this release does not interfere with
        // the hammer's flight home.
        if (h && h->getOpacity() == 255) {
            if (SettingPanel* fan = scene_.settings()) fan->ShowSettingPanel();
            h->setPosition(designPoint(311, 407));
            // Any value but 255 ends the hold; from here on the hammer must be touched again
            // before it moves.
            h->setOpacity(250);
            play("Tool entry.mp3");
        }
        return true;
    }
    return false;
}

bool HorseToolLayers::necklaceBegan(Point p) {
    Sprite* close = necklaceClose();
    if (hits(close, p) && idle(close)) {
        pressClose(close, true);
        return true;
    }
    // The tap that chooses does not also lift a bead: this branch returns before the Playing part
    // is reached.
    if (necklaceState == Choosing) {
        for (int k = 1; k <= 4; ++k) {
            if (!hits(colourButton(k), p)) continue;
            necklaceState = Playing;
            play("tap button_phase1.mp3");
            choice = necklaceColour = k;
            Tool1_Click_on_BG_Items();
            for (int i = 0; i <= 5; ++i)
                if (Sprite* b = bead(i)) b->setVisible(true);
            for (int j = 0; j < 4; ++j) {
                hide(colourButtons_[j].get());
                hide(colourPictures_[j].get());
            }
            break;
        }
        return true;
    }
    if (necklaceState == Playing) {
        for (int i = 1; i <= 5; ++i) {
            Sprite* b = bead(i);
            // Placed beads are at 254 and are passed over, so they cannot be pulled off again.
            if (!hits(b, p) || b->getOpacity() != 255) continue;
            play("tap button_phase1.mp3");
            if (b->getParent()) b->getParent()->reorderChild(b, 10);
            selectedBead = i;
            // The place where the bead lay when lifted is kept, and ended() puts it back there.
            beadHome_ = b->getPosition();
            // The bead rides 80 design units above the finger so that the finger does not cover
            // it.
            b->setPosition(p + designPoint(0, 80));
            log("which_item_select => %d", choice);
            break;
        }
    }
    // An open layer claims the touch even when it hits nothing, so the scene beneath does not
    // react.
    return true;
}

void HorseToolLayers::necklaceMoved(Point p) {
    if (necklaceState != Playing) return;
    Sprite* b = bead(selectedBead);
    if (!b) return;
    b->setPosition(p + designPoint(0, 80));
    const Point target = targets[selectedBead];
    // The zone is 10 by 10 design units from the target point. Bead 1 of colour 1 snaps as soon as
    // its box overlaps x 387 to 397 and y 375 to 385.
    if (!b->boundingBox().intersectsRect(designRect(target.x, target.y, 10, 10))) return;
    if (SettingPanel* fan = scene_.settings()) fan->ShowSettingPanel();
    scene_.lockTouch(0.2f);
    if (ParticleSetup* particles = scene_.particles())
        particles->ResetParticle(false, designPoint(target.x, target.y), 0.35f);
    b->stopAllActions();
    b->runAction(JumpTo::create(0.3f, designPoint(target.x, target.y), 50 * designFactorY(), 1));
    // Five beads at 20 each fill the bar to 100.
    progress += 20;
    if (ProgressTimer* bar = necklaceBar()) bar->setPercentage(progress);
    // The mark for placed: it stops the bead from being lifted again and is what the loop below
    // counts.
    b->setOpacity(254);
    // The bead leaves the hand here, so further moves of the same touch do not drag it off its
    // target.
    selectedBead = -1;
    log("%s", "Yes...Intersect.......");
    for (int i = 1; i <= 5; ++i)
        if (!bead(i) || bead(i)->getOpacity() != 254) return;
    necklaceFinished();
}

// Needs part 0 to exist, which holds because its caller runs only after a choice. The necklace is
// shown at 1.6 s and the layer removed at 1.7 s, so the horse already wears it when the layer
// goes.
void HorseToolLayers::necklaceFinished() {
    if (ParticleSetup* particles = scene_.particles())
        particles->ResetParticle(false, bead(0)->getPosition(), 1.5f);
    const unsigned opening = necklaceOpenings_;
    scene_.scheduleOnce(
        "Tool1_Layer_Remove",
        [this, opening](float) {
            if (necklaceOpen && necklaceOpenings_ == opening) Tool1_Layer_Remove();
        },
        1.7f);
    // The colour is copied into the callback, so a later choice cannot change what is shown.
    const int colour = necklaceColour;
    scene_.scheduleOnce(
        "NeckLess_Show", [this, colour](float) { scene_.NeckLess_Show(colour); }, 1.6f);
    const bool credited = scene_.markDone(1);
    if (credited) {
        scene_.praise();
        scene_.sparkleAfter(values_.necklaceSparkle);
    }
    // The spin may come without credit if the level asks for it; praise and sparkle may not.
    if (credited || values_.necklaceSpinsAlways)
        scene_.spinBoard(values_.necklaceSpinDelay, values_.necklaceSpinTurn, values_.necklaceSpinTail);
}

bool HorseToolLayers::hoofBegan(Point p) {
    Sprite* close = hoofClose();
    if (hits(close, p) && idle(close)) {
        if (HintAnimation* hint = scene_.hint()) {
            hint->HideHint();
            scene_.reorderChild(hint, scene_.values().hintZ);
        }
        pressClose(close, false);
        return true;
    }
    Sprite* h = hammer();
    // Tested before the choices. While choosing, the hammer is parked away from the buttons.
    if (hits(h, p)) {
        h->setOpacity(255);
        play("tap button_phase1.mp3");
        return true;
    }
    if (hoofState == Choosing) {
        for (int k = 1; k <= 4; ++k) {
            if (!hits(hoofButton(k), p)) continue;
            hoofState = Playing;
            play("tap button_phase1.mp3");
            choice = hoofChoice = k;
            Tool3_Click_on_BG_Items();
            if (Sprite* item = hoofItem()) item->setVisible(true);
            for (int i = 1; i <= 8; ++i)
                if (Sprite* n = looseNail(i)) n->setVisible(true);
            for (auto& b : hoofButtons_) hide(b.get());
            break;
        }
    }
    return true;
}

void HorseToolLayers::hoofMoved(Point p) {
    Sprite* h = hammer();
    if (!h || h->getOpacity() != 255) return;
    if (HintAnimation* hint = scene_.hint()) hint->HideHint();
    h->setPosition(p);
    Sprite* hit = hammerHitBox();
    if (!hit) return;
    // The striking area leads the finger by 110 on both axes: a finger at (394, 562) puts it at
    // (504, 672), on nail 1.
    hit->setPosition(p + designPoint(110, 110));
    for (int i = 1; i <= 8; ++i) {
        Sprite* loose = looseNail(i);
        const Point t = targets[i];
        // A driven nail's loose picture is hidden and is skipped here, so staying over it adds no
        // more progress.
        if (!loose || !loose->isVisible() || !hit->boundingBox().intersectsRect(designRect(t.x, t.y, 15, 15)))
            continue;
        if (ParticleSetup* particles = scene_.particles())
            particles->ResetParticle(false, designPoint(t.x, t.y), 0);
        log("Intersect Nail -> %d", i);
        loose->setVisible(false);
        if (Sprite* driven = drivenNail(i)) driven->setVisible(true);
        // Eight nails at 12.5 each make 100.
        progress += 12.5f;
        if (ProgressTimer* bar = hoofBar()) bar->setPercentage(progress);
        if (Sprite* bg = scene_.background())
            bg->runAction(Repeat::create(SoundAction::create("hammer_phase1.mp3", 0.2f), 2));
        // Two swings of 0.2 s each, ending upright again.
        h->runAction(Repeat::create(
            Sequence::create(RotateTo::create(0.1f, 50), RotateTo::create(0.1f, 0), nullptr), 2));
    }
    // Checked after every blow, so the eighth nail finishes in the same move.
    for (int i = 1; i <= 8; ++i)
        if (!drivenNail(i) || !drivenNail(i)->isVisible()) return;
    hoofFinished();
}

void HorseToolLayers::hoofFinished() {
    Sprite* h = hammer();
    // Besides marking rest, this makes hoofMoved return early, so further moves of the same touch
    // do not finish the layer a second time.
    h->setOpacity(254);
    h->runAction(
        Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, designPoint(311, 407)), nullptr));
    // The lock of 2.0 s outlasts the removal at 1.8 s, so no touch reaches the layer while it
    // waits to close.
    scene_.lockTouch(2.0f);
    const unsigned opening = hoofOpenings_;
    scene_.scheduleOnce(
        "Tool3_Layer_Remove",
        [this, opening](float) {
            if (hoofOpen && hoofOpenings_ == opening) Tool3_Layer_Remove();
        },
        1.8f);
    if (scene_.markDone(3)) {
        scene_.praise();
        if (values_.hoofCreditSpins) {
            scene_.spinBoard(0, 0.8f, 0.5f);
            scene_.sparkleNow();
        }
    }
    log("which_hoof_select => %d", choice);
    scene_.scheduleOnce(
        "Tool_Completion_Particle", [this](float) { scene_.Tool_Completion_Particle(); }, 2.5f);
    scene_.spinBoard(2.5f, 0.8f, 0.5f);
    scene_.sparkleAfter(2.5f);
    // A finish is reached only after a choice from 1 to 4, so the index lies within the table. The
    // tint is divided by 255 because the slots take 0 to 1: 107 becomes about 0.42.
    const int* c = kHoofColours[hoofChoice - 1];
    for (const char* slot : {"Hoof_1", "Hoof_2", "Hoof_3", "Hoof_4"})
        scene_.setSlotColor(slot, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
    // Phase1::Horse_Eye_Open reads this flag and then leaves the hoof slots visible.
    scene_.hoofFitted_ = true;
    layerMode = -1;
    if (Sprite* nail = scene_.cutNail()) nail->setVisible(false);
}

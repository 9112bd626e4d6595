/*
 * Builds the horse with its nail, mud and shower, and turns touches into tool work. A press goes
 * to toolBegan, moves to touchMoved and the release to touchEnded, which pick a handler by the
 * selected tool. The necklace and horseshoe drags end on a target and open a layer in layers_,
 * while the shower fades the mud through the scheduled Opacity_Down until showerDone finds none
 * left. Progress lives in sprite opacity: a patch at 0 is clean, and a shower at 254 has finished
 * its task. buildHorse must run before buildMud, which hands the horse to its patches.
 */
#include "levels/horse/HorseLevel.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>

#include <cstdio>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Scales x and width by one factor and y and height by the other, so a design rectangle stays over
// the same part of the stretched scene.
Rect designRect(float x, float y, float w, float h) {
    const float fx = designFactorX(), fy = designFactorY();
    return {x * fx, y * fy, w * fx, h * fy};
}

// The rectangles are fixed in design space and do not follow the bone, so a new offset or horse
// position needs a new corner and burst as well.
struct MudPatch {
    const char* bone;
    Point offset;
    bool scaling;
    Point corner;  // test rect 50 x 50, wash rect 100 x 100
    Point burst;
    int arrow;  // index of its arrow (arrows in the order of their places)
};
// The order here fixes the image number: entry 0 uses P1_Horse_Mud_1.png. The last number links a
// patch to its arrow, so entry 1, with its burst at (599, 429), uses arrow 3 at (602, 480).
const MudPatch kMud[4] = {
    {"Body", {10, 16}, true, {150, 287}, {267, 287}, 0},
    {"bone35", {-20, -90}, true, {400, 429}, {599, 429}, 3},
    {"bone29", {-15, -110}, true, {300, 463}, {418, 463}, 1},
    {"EB_R", {90, -115}, false, {450, 724}, {657, 724}, 2},
};
const Point kMudArrows[4] = {{262, 295}, {430, 455}, {660, 750}, {602, 480}};
}  // namespace

// --- building

void HorseLevel::buildHorse() {
    GameSkeleton* horse = GameSkeleton::createWithFile("Horse.json", "Horse.atlas", 1.0f);
    horse->setPosition(designPoint(469, -66));
    horse->setScale(designFactorX(), designFactorY());
    addChild(horse, 0);
    horse->setAnimation(1, horseValues_.horseStart, true);
    horse_ = horse;

    // The nail is optional: if the sprite cannot be made, cutNail_ stays null and cutNail()
    // returns null.
    if (SkeletonSprite* nail = SkeletonSprite::create("P1_Tool2_Cut_Nail.png", horse)) {
        nail->AttachBone("bone24", 7, -13);
        cutNail_ = nail;
    }
}

void HorseLevel::buildMud() {
    for (int k = 0; k < 4; ++k) {
        char file[40];
        std::snprintf(file, sizeof file, "P1_Horse_Mud_%d.png", k + 1);
        SkeletonSprite* patch = SkeletonSprite::create(file, horse());
        // A patch that could not be created leaves its entry null. The washing loops skip it and
        // showerDone counts it as clean, so the task can still be finished.
        if (!patch) continue;
        patch->CanUpdateRotation(false);
        patch->CanUpdateScaling(kMud[k].scaling);
        patch->AttachBone(kMud[k].bone, kMud[k].offset.x, kMud[k].offset.y);
        mud_[k] = patch;
    }
}

void HorseLevel::buildShower() {
    Sprite* shower = placeSprite("P1_Shower_Use.png", {175, 508}, true, this, 0);
    shower->setVisible(false);
    shower_ = shower;

    // Never shown: only its bounding box matters, as the area that washes. It waits at the parking
    // point and is brought to the finger by showerMoved.
    Sprite* hit = placeSprite("P5_Panel_Button.png", parkingPoint(), false, this, 0);
    hit->setScale(designFactorX() * 1.2f, designFactorY() * 1.2f);
    hit->setPosition(parkingPoint());
    hit->setVisible(false);
    showerHit_ = hit;

    ParticleSystem* spray = ParticleSystem::create("shower_view1_particle.plist");
    const Size size = shower->getContentSize();
    // The spray is a child of the shower, so it moves and hides with it. Its place is measured in
    // the shower image, 45 in from the right edge and 35 below the top.
    spray->setPosition({size.width - 45, size.height - 35});
    // Stopped at once, so that no water runs before showerBegan resets the system.
    spray->stopSystem();
    shower->addChild(spray);
    spray_ = spray;
}

void HorseLevel::buildMudArrows(int z) {
    for (int k = 0; k < 4; ++k) {
        Sprite* arrow = placeSprite("Common_hint_Arrow.png", kMudArrows[k], false, this, z);
        arrow->setScale(designFactorUniform() * 0.6f);
        arrow->setRotation(30);
        // The arrows jump from the start but stay transparent; showerBegan raises their opacity
        // and the release drops it to 0 again.
        arrow->setOpacity(0);
        arrow->runAction(RepeatForever::create(JumpBy::create(1.5f, {0, 0}, 30 * designFactorY(), 1)));
        mudArrows_[k] = arrow;
    }
}

void HorseLevel::setSlotColor(const char* slot, float r, float g, float b, float a) {
    skeleton::Slot* s = horse() ? horse()->findSlot(slot) : nullptr;
    if (!s) {
        log("Horse: no slot %s", slot);
        return;
    }
    s->color = Color4F{r, g, b, a};
}

// Changes alpha alone and keeps the slot's red, green and blue, unlike setSlotColor. A horse that
// is gone is logged in the same way as a missing slot.
void HorseLevel::setSlotAlpha(const char* slot, float alpha) {
    skeleton::Slot* s = horse() ? horse()->findSlot(slot) : nullptr;
    if (!s) {
        log("Horse: no slot %s", slot);
        return;
    }
    s->color.a = alpha;
}

void HorseLevel::hideNecklaceSlots() {
    for (const char* slot : {"1", "2", "3", "4"}) setSlotAlpha(slot, 0);
}

void HorseLevel::hideHoofSlots() {
    for (const char* slot : {"Hoof_1", "Hoof_2", "Hoof_3", "Hoof_4"}) setSlotAlpha(slot, 0);
}

Sprite* HorseLevel::cutNail() const { return cutNail_.get(); }
Sprite* HorseLevel::mud(int k) const { return k >= 1 && k <= 4 ? mud_[k - 1].get() : nullptr; }
// Counts places, not patches: mudArrow(2) is the arrow of mud(3), because the third patch carries
// arrow index 1.
Sprite* HorseLevel::mudArrow(int k) const { return k >= 1 && k <= 4 ? mudArrows_[k - 1].get() : nullptr; }

// --- timed operations

void HorseLevel::Horse_Animation() {
    // Uses the same track as the start animation, so the idle chain follows it instead of blending
    // over it. As a call adds three entries only when none is waiting, repeated timer calls never
    // leave more than three in the queue.
    GameSkeleton* h = horse();
    if (!h) return;
    // Queued only behind the last entry: an unplayed chain is not piled up.
    skeleton::TrackEntry* current = h->getCurrent(1);
    if (current && current->getNext()) return;
    h->addAnimation(1, "Idle_EB", false, 0);
    h->addAnimation(1, "Idle", false, 0);
    h->addAnimation(1, "Idle", false, 0);
}

void HorseLevel::NeckLess_Show(int colour) {
    if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(535, 550), 0.2f);
    setSlotAlpha("Neck_Up", 0);
    hideNecklaceSlots();
    // By now "Neck_Up" and all four necklaces are hidden, so a colour outside 1..4 leaves the
    // horse without any. The check also keeps the slot name to one digit: colour 3 gives "3".
    if (colour < 1 || colour > 4) return;
    const char name[2] = {static_cast<char>('0' + colour), 0};
    setSlotAlpha(name, 1);
}

void HorseLevel::Tool_Completion_Particle() {
    play("particle 1.mp3");
    ParticleSystem* burst = ParticleSystem::create("ToolCompleteParticle1.plist");
    burst->setScale(designFactorX(), designFactorY());
    burst->setPosition(designPoint(540, 130));
    addChild(burst, 10000);
}

void HorseLevel::Hummer_Anchor_Point_Change() {
    // Undoes the corner anchor that hoofMoved sets for the hammering, so the icon sits centred on
    // its position again.
    if (Sprite* icon = toolIcon(2)) icon->setAnchorPoint({0.5f, 0.5f});
}

// --- the frame's hooks

bool HorseLevel::touchGuarded() const { return P1_Back_Touch_Manage || isLiceOpen; }

bool HorseLevel::toolTakable(int i) const {
    Sprite* icon = toolIcon(i);
    if (!icon) return false;
    // A moving icon is refused only while the shower is moving too; either one at rest, or no
    // shower at all, lets the tool be taken.
    return icon->getNumberOfRunningActions() == 0 || !shower() || shower()->getNumberOfRunningActions() == 0;
}

bool HorseLevel::layerBegan(Point p) { return layers_.began(p); }

bool HorseLevel::toolBegan(int i) {
    // From the hoof drop until its layer opens no tool is taken, so the two layers never meet.
    if (!toolsLive() || hoofPending_) return false;
    switch (i) {
        case 0:
            // Done flags count from 1 and tools from 0, so tool 0 checks flag 1 and tool 2 checks
            // flag 3. A finished tool can still be picked up, but no longer brings up the hint
            // arrow.
            if (!isDone(1) && hint()) hint()->Arrow_hint(designPoint(530, 570), 1.0f, 30);
            setTarget({528, 562, 30, 30});
            takeTool(0, true);
            return true;
        case 1:
            showerBegan();
            return true;
        case 2:
            setTarget({610, 120, 20, 20});
            if (!isDone(3) && hint()) hint()->Arrow_hint(designPoint(615, 130), 1.0f, 30);
            takeTool(2, true);
            return true;
        default:
            return ownToolBegan(i);
    }
}

void HorseLevel::touchMoved() {
    // An open layer gets the move first; if it uses the move, no tool follows the finger.
    if (layers_.moved(touchPoint)) return;
    if (selectedTool() < 0 || !toolsLive()) {
        // The level's own hook also gets moves when no tool is selected or the tools are not live,
        // so it must check its own state.
        ownToolMoved();
        return;
    }
    switch (selectedTool()) {
        case 0:
            necklaceMoved();
            break;
        case 1:
            showerMoved();
            break;
        case 2:
            hoofMoved();
            break;
        default:
            ownToolMoved();
    }
}

void HorseLevel::touchEnded() {
    // The level's own tools come first, and a true result ends the handling here. The layers hear
    // of the release only when no tool is selected.
    if (ownToolEnded()) return;
    if (selectedTool() >= 0 && toolsLive()) {
        switch (selectedTool()) {
            case 0:
            case 2:
                flyHome(horseValues_.releaseLock);
                return;
            case 1:
                showerEnded();
                return;
            default:
                break;
        }
    }
    if (selectedTool() < 0) layers_.ended();
}

// --- the necklace and horseshoe tools

void HorseLevel::necklaceMoved() {
    followFinger({0, horseValues_.dragLift});
    if (!onTarget()) return;
    Sprite* icon = toolIcon(0);
    dropTool();
    icon->setPosition(designPoint(528, 562));
    layers_.Tool1_Layer_Create();
    // The layer opens at once, while the icon rests on the horse for 0.4 s before it is put back
    // home.
    icon->runAction(Sequence::create(DelayTime::create(0.4f), Place::create(homePoint()), nullptr));
    // Asked again while the drop's call is pending: the 0.5 s stands.
    lockTouch(0.6f);
}

void HorseLevel::hoofMoved() {
    followFinger({0, horseValues_.dragLift});
    if (!onTarget()) return;
    Sprite* icon = toolIcon(2);
    dropTool();
    icon->setPosition(designPoint(540, 110));
    // Moves the pivot to the lower left corner, so the icon swings like a hammer instead of
    // turning about its middle. The two swings take 2 x (0.2 + 0.2) = 0.8 s.
    icon->setAnchorPoint({0.01f, 0.01f});
    icon->runAction(
        Repeat::create(Sequence::create(RotateTo::create(0.2f, 50), RotateTo::create(0.2f, 0), nullptr), 2));
    if (Sprite* bg = background())
        bg->runAction(Repeat::create(SoundAction::create("hammer_phase1.mp3", 0.34f), 2));
    // Set before the 2 s wait and cleared just before the layer is created; toolBegan refuses
    // every tool in between.
    hoofPending_ = true;
    scheduleOnce(
        "Tool3_Layer_Create",
        [this](float) {
            hoofPending_ = false;
            layers_.Tool3_Layer_Create();
        },
        2.0f);
    // Runs beside the swing and ends 0.8 s after the layer opens. The anchor is restored before
    // the icon is placed, so it lands centred on its home point.
    icon->runAction(Sequence::create(DelayTime::create(2.8f),
                                     CallFunc::create([this] { Hummer_Anchor_Point_Change(); }),
                                     Place::create(homePoint()), nullptr));
    // A bare delay changes nothing on the button except that it has a running action for 3 s,
    // slightly longer than the icon's 2.8 s trip.
    if (Sprite* b = boardButton()) b->runAction(DelayTime::create(3.0f));
    if (horseValues_.hoofRelock > 0) lockTouch(horseValues_.hoofRelock);
}

// --- the shower

void HorseLevel::showerBegan() {
    Sprite* icon = toolIcon(1);
    Sprite* s = shower();
    if (!icon || !s) return;
    icon->setVisible(false);
    // Cancels a flight home still under way from the last release. Its closing call would
    // otherwise stop the spray and hide the shower while it is in use.
    s->stopAllActions();
    s->setVisible(true);
    s->setPosition(touchPoint - designPoint(242, 632.1f));
    reorderChild(s, 10);
    if (ParticleSystem* spray = spray_.get()) spray->resetSystem();
    play("tap button_phase1.mp3");
    // The sound loops, so an earlier one has to be stopped before its id is overwritten; after
    // that nothing here could stop it.
    Audio::instance().stopEffect(showerSound_);
    showerSound_ = Audio::instance().playEffect("shower_phase1.mp3", true);
    // Arrows of washed patches do not come back, since Opacity_Down made them invisible and this
    // changes only opacity.
    for (auto& a : mudArrows_)
        if (Sprite* arrow = a.get()) arrow->setOpacity(255);
    takeTool(1, true, true);
}

void HorseLevel::showerMoved() {
    Sprite* hit = showerHitBox();
    Sprite* s = shower();
    if (!hit || !s) return;
    hit->setPosition(touchPoint + designPoint(80, 80));
    s->setPosition(touchPoint - designPoint(242, 632.1f));
    if (SettingPanel* fan = settings()) fan->HideSettingPanel();
    for (int k = 0; k < 4; ++k) {
        Sprite* patch = mud_[k].get();
        if (!patch || patch->getOpacity() == 0) continue;
        // Washing starts on the 50 x 50 rectangle but goes on within 100 x 100 from the same
        // corner. For the first patch that is x 150 to 200 to start and 150 to 250 to continue, so
        // small slips of the finger do not interrupt it.
        if (hit->boundingBox().intersectsRect(designRect(kMud[k].corner.x, kMud[k].corner.y, 50, 50))) {
            // Moves arrive many times during one wash, so the timer is started only if it is not
            // running. It keeps running when the finger leaves the mud, and simply finds no
            // overlap until the box returns.
            if (!isScheduled("Opacity_Down"))
                schedule(
                    "Opacity_Down", [this](float) { Opacity_Down(); }, 0);
        }
    }
    showerDone();
}

// Works from the timer rather than from moves, so mud also fades under a finger held still. The
// pace follows the frame rate, and overlapping patches fade together.
void HorseLevel::Opacity_Down() {
    Sprite* hit = showerHitBox();
    if (!hit) return;
    for (int k = 0; k < 4; ++k) {
        Sprite* patch = mud_[k].get();
        if (!patch || patch->getOpacity() == 0) continue;
        if (!hit->boundingBox().intersectsRect(designRect(kMud[k].corner.x, kMud[k].corner.y, 100, 100)))
            continue;
        // A patch starting at 255 reaches 15 after 48 calls, and the check below then sets it
        // straight to 0. The subtraction therefore stays above zero and the mask never wraps it
        // round to a high value.
        const int opacity = (patch->getOpacity() - 5) & 0xFF;
        patch->setOpacity(opacity);
        if (opacity > 15) continue;
        if (ParticleSetup* p = particles())
            p->ResetParticle(false, designPoint(kMud[k].burst.x, kMud[k].burst.y), 0);
        patch->setOpacity(0);
        if (Sprite* arrow = mudArrows_[kMud[k].arrow].get()) {
            arrow->stopAllActions();
            arrow->setVisible(false);
            arrow->setPosition(parkingPoint());
        }
    }
    // The last patch may vanish between two moves of the finger.
    showerDone();
}

void HorseLevel::showerDone() {
    Sprite* s = shower();
    // Both showerMoved and Opacity_Down call this, so the finish must count once. The shower's
    // opacity is the flag: 254 looks the same as 255 but turns back every later call.
    if (!s || s->getOpacity() != 255) return;
    for (auto& m : mud_)
        if (m.get() && m->getOpacity() != 0) return;
    unschedule("Opacity_Down");
    s->setOpacity(254);
    if (markDone(2)) {
        praise();
        if (horseValues_.showerDoubleCredit) {
            spinBoard(0, 0.8f, 0.5f);
            sparkleNow();
        } else {
            sparkleAfter(1.5f);
            spinBoard(0.5f, 1.0f, 0);
        }
    }
    // Runs whether or not markDone credited the task, so with this option a credited finish
    // sparkles and spins the board twice.
    if (horseValues_.showerDoubleCredit) {
        sparkleNow();
        spinBoard(0.5f, 1.0f, 0);
    }
}

void HorseLevel::showerEnded() {
    // Parking the box takes it off the mud at once, while the shower itself still needs 0.3 s to
    // fly away.
    if (Sprite* hit = showerHitBox()) hit->setPosition(parkingPoint());
    if (Sprite* s = shower())
        s->runAction(Sequence::create(MoveTo::create(0.3f, designPoint(-192, -126)),
                                      CallFunc::create([this] { Particle_Stop_Visible_False(); }), nullptr));
    play("Tool entry.mp3");
    // The icon travels home unseen, in the same 0.3 s as the shower, and is shown by
    // Particle_Stop_Visible_False when the flight ends.
    if (Sprite* icon = toolIcon(1)) icon->runAction(MoveTo::create(0.3f, homePoint()));
    clearSelection();
    Audio::instance().stopEffect(showerSound_);
    showerSound_ = 0;
    unschedule("Opacity_Down");
    for (auto& a : mudArrows_)
        if (Sprite* arrow = a.get()) arrow->setOpacity(0);
    // The fan was hidden while the shower moved.
    if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
    lockTouch(horseValues_.showerReleaseLock);
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
}

void HorseLevel::Particle_Stop_Visible_False() {
    if (ParticleSystem* spray = spray_.get()) spray->stopSystem();
    if (Sprite* s = shower()) s->setVisible(false);
    if (Sprite* icon = toolIcon(1)) icon->setVisible(true);
}

// Does the work of showerEnded without the flight, so nothing is left to a later callback. Hiding
// and parking the shower sprite itself is left to endForCompletion.
void HorseLevel::dropShower() {
    Audio::instance().stopEffect(showerSound_);
    showerSound_ = 0;
    unschedule("Opacity_Down");
    if (ParticleSystem* spray = spray_.get()) spray->stopSystem();
    for (auto& a : mudArrows_)
        if (Sprite* arrow = a.get()) arrow->setOpacity(0);
    if (Sprite* icon = toolIcon(1)) {
        icon->setVisible(true);
        icon->setPosition(homePoint());
    }
}

// --- the completion and the back key

void HorseLevel::endForCompletion() {
    if (selectedTool() == 1) dropShower();
    // Completion can come while the finger still holds the shower. showerMoved has then hidden the
    // panel, and the usual release that shows it again has not run.
    if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    layers_.park();
    for (Sprite* s : {shower(), showerHitBox()}) {
        if (!s) continue;
        // Also drops the closing call of a flight home, which is why the shower is hidden directly
        // below.
        s->stopAllActions();
        s->setPosition(parkingPoint());
    }
    if (Sprite* s = shower()) s->setVisible(false);
    parkOwnTools();
}

void HorseLevel::characterLeaves() {
    if (GameSkeleton* h = horse())
        h->runAction(Spawn::create(MoveTo::create(0.4f, designPoint(165, 30)),
                                   ScaleTo::create(0.4f, designFactorUniform() * 0.65f), nullptr));
}

bool HorseLevel::closeInSceneLayer() {
    // Closes one layer per call, the necklace first. The false at the end tells the caller that no
    // layer was open.
    if (layers_.necklaceOpen) {
        layers_.Tool1_Layer_Remove();
        return true;
    }
    if (layers_.hoofOpen) {
        if (HintAnimation* h = hint()) h->HideHint();
        layers_.Tool3_Layer_Remove();
        return true;
    }
    return false;
}

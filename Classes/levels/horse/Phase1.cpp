/*
 * Runs a level that opens with a sleeping horse and tools that do not respond until a horn has
 * been dragged to it. The landing of the horn starts a timed chain: the horse wakes, the tool
 * panel arrives, and the horn fades from 254 to 255, the value toolsLive tests. After that the
 * comb leads to one pop-up and tool 4 to another, or to serving soup once the dishes are out.
 * Touches pass through propBegan or ownToolBegan, then ownToolMoved and ownToolEnded, which share
 * hornInHand_, the selected tool and touchPoint.
 */
#include "levels/horse/Phase1.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/random.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <cstdio>

#include "kit/EntryEffects.h"
#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "levels/horse/Phase1_Tool_5.h"
#include "popups/Lice_View.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Scales a design-space box separately on each axis. The point is a corner, so the contact zones
// below reach from it towards larger x and y.
Rect designRect(float x, float y, float w, float h) {
    const float fx = designFactorX(), fy = designFactorY();
    return {x * fx, y * fy, w * fx, h * fy};
}

HorseValues levelOne() {
    HorseValues v;
    LevelValues& f = v.frame;
    f.level = 1;
    f.analyticsName = "Phase1";
    f.startVoice = "STARTING VOCAL_phase1.mp3";
    f.settingsDirection = 1;
    f.withPrevious = false;
    // The frame is given addresses, so it works with the live globals and not with copies of their
    // present values.
    f.particleGlobal = &P1_Particle;
    f.boardGlobal = &P1_TB;
    f.endingGlobal = &P1_Ending_Stroy;
    f.iconImages = {"P1_Tool_Panel_0.png", "P1_Tool_Panel_1.png", "P1_Tool_Panel_2.png",
                    "P1_Tool_Panel_3.png", "P1_Tool_Panel_4.png"};
    // Only P1 keeps the tools dead under the board; the board and the back key clear both.
    f.boardGuard = &P1_Back_Touch_Manage;
    v.horseStart = "Sleeping_1";
    v.dragLift = 70;
    v.releaseLock = 0.4f;
    v.showerReleaseLock = 0.45f;
    return v;
}

struct GermBone {
    const char* bone;
    Point offset;
};
// The bones belong to the horse's skeleton, and the pair is the offset handed to AttachBone. One
// germ is made for each row.
const GermBone kGerms[5] = {{"Hair", {10, 30}},
                            {"bone9", {-10, 25}},
                            {"bone10", {-15, 15}},
                            {"bone11", {-10, 5}},
                            {"bone5", {-45, -30}}};

// Gives 3.5 to 5.5 s: the 32-bit random number is divided by its largest value, so a draw in the
// middle yields about 4.5.
float wobbleTime() { return 3.5f + 2.0f * static_cast<float>(random32() / 4294967295.0); }
}  // namespace

bool Phase1::init() {
    const HorseValues values = levelOne();
    setHorseValues(values);
    // Nothing is built when the opening fails, and the failure is passed on to the caller.
    if (!beginOpening(values.frame)) return false;

    buildBackground("P1_IPAD_Background.png");
    buildPanel();
    buildBoardButton(false);
    buildHorse();

    ParticleSystem* sleep = ParticleSystem::create("Sleep_Plist.plist");
    sleep->setPosition(designPoint(633, 674));
    sleep->setScale(designFactorUniform());
    addChild(sleep, 0);
    sleepSparkle_ = sleep;

    Sprite* plate = placeSprite("P1_Hand_Plate.png", {175, 508}, true, this, 0);
    plate->setFlipX(true);
    plate_ = plate;
    Sprite* horn = placeSprite("P1_Horn.png", {125, 492}, true, this, 0);
    // The anchor near the lower left corner is the point the horn turns about and the point that a
    // drag places.
    horn->setAnchorPoint({0.1f, 0.15f});
    horn->setRotation(5);
    // One step below 255 looks the same on screen but keeps toolsLive false.
    horn->setOpacity(254);
    horn_ = horn;

    buildMud();
    for (int k = 0; k < 5; ++k) {
        SkeletonSprite* g = SkeletonSprite::create("P1_Hair_Germ.png", horse());
        // A germ that cannot be made is skipped and its slot is left unset.
        if (!g) continue;
        g->CanUpdateRotation(false);
        g->AttachBone(kGerms[k].bone, kGerms[k].offset.x, kGerms[k].offset.y);
        // Two separate random times per germ keep the five from swinging in step. They are drawn
        // once, so a germ repeats its own rhythm.
        const float d1 = wobbleTime(), d2 = wobbleTime();
        g->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(d1, 70), RotateTo::create(d2, -80), nullptr)));
        germs_[k] = g;
    }
    buildShower();
    for (int k = 0; k < 3; ++k) {
        char file[48];
        std::snprintf(file, sizeof file, "Tool5_Panel_Soup_Ready_%d.png", k + 1);
        // The three dishes take z 6, 7 and 8, so the second lies between the first and the third.
        Sprite* s = placeSprite(file, parkingPoint(), false, this, 6 + k);
        s->setScale(designFactorUniform() * 0.9f);
        s->setPosition(parkingPoint());
        s->setVisible(false);
        // The middle picture stands on its bottom edge, which is why its places elsewhere are 35
        // units lower than those of the other two.
        if (k == 1) s->setAnchorPoint({0.5f, 0});
        soups_[k] = s;
    }
    buildMudArrows(0);
    layers_.buildNecklace(values.layers);
    layers_.buildHoof();
    // The necklace and the horseshoes are slots of the horse itself and stay hidden until they
    // have been earned.
    hideNecklaceSlots();
    hideHoofSlots();

    // The hand shows the horn its way before the horn slides in.
    if (HintAnimation* h = hint())
        h->OneWayHintAnimation(1.1f, horn->getPositionX(), horn->getPositionY(), 500, 735, -1, 1);
    // The hint has read the horn's position by now, so its path does not depend on what the slide
    // does to it.
    EntryEffects::EntryAction(horn, 0.6f, 1.0f, FromLeft);
    EntryEffects::EntryAction(plate, 0.6f, 1.0f, FromLeft);

    finishOpening();
    return true;
}

// --- the horn and the waking

bool Phase1::toolsLive() const { return horn() && horn()->getOpacity() == 255; }

// The base class brings in the panel first. The opacity reaches 255 when the fade ends, so the
// tools start to respond 1.5 s after this call.
void Phase1::Panel_Object_Comes() {
    LevelScene::Panel_Object_Comes();
    // The horn turning 255 is what switches the tools on.
    if (Sprite* h = horn()) h->runAction(FadeTo::create(1.5f, 255));
}

bool Phase1::propBegan(Point p) {
    Sprite* h = horn();
    if (!h || !h->boundingBox().containsPoint(p)) return false;
    play("tap button_phase1.mp3");
    if (h->getNumberOfRunningActions() > 0) {
        // Taken while it slides in: its resting place is home, and the slide stops pulling it.
        h->stopAllActions();
        h->setPosition(designPoint(125, 492));
    }
    // A release short of the horse returns the horn here, and so does the end of the wiggle in
    // hornLands.
    hornHome_ = h->getPosition();
    hornInHand_ = true;
    if (HintAnimation* hint = this->hint()) hint->HideHint();
    return true;
}

// Sets off the whole waking sequence by fixed delays, so the times below depend on one another. It
// expects the horn to exist and hornHome_ to be set by propBegan.
void Phase1::hornLands() {
    Sprite* h = horn();
    if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
    if (HintAnimation* hint = this->hint()) hint->HideHint();
    setTouchEnabled(false);

    const float fx = designFactorX(), fy = designFactorY();
    h->setPosition(designPoint(360, 650));
    auto* wiggle = Sequence::create(
        Spawn::create(ScaleTo::create(0.15f, fx * 1.15f, fy * 1.05f), RotateTo::create(0.15f, 0), nullptr),
        Spawn::create(ScaleTo::create(0.15f, fx, fy), RotateTo::create(0.15f, 5), nullptr), nullptr);
    // Seven wiggles of 0.3 s take 2.1 s and the way home 0.4 s, so the horn rests at 2.5 s, just
    // before its exit at 2.6 s.
    h->runAction(Sequence::create(Repeat::create(wiggle, 7), MoveTo::create(0.4f, hornHome_), nullptr));

    if (Sprite* bg = background())
        bg->runAction(Sequence::create(Repeat::create(SoundAction::create("Horn_phase1.mp3", 1.2f), 2),
                                       DelayTime::create(0.5f), SoundAction::create("Tool entry.mp3", 0.3f),
                                       nullptr));
    runAction(
        Sequence::create(DelayTime::create(1.0f), SoundAction::create("Horse_Happy.mp3", 1.41f), nullptr));

    // This one repeats every 3 s, unlike the one-time calls around it.
    schedule(
        "Horse_Animation", [this](float) { Horse_Animation(); }, 3.0f);
    // The sleep particles are not destroyed but moved off the screen after a second.
    if (Node* sleep = sleepSparkle_.get())
        sleep->runAction(Sequence::create(DelayTime::create(1.0f), Place::create(parkingPoint()), nullptr));

    ParticleSystem* sparkle = ParticleSystem::create("Horse_Horn_Particle.plist");
    sparkle->setScale(designFactorUniform());
    sparkle->setPosition(designPoint(515, 740));
    addChild(sparkle);

    reorderChild(h, 1);
    // The drag ends here, so later moves do not land the horn twice and the release does not snap
    // it home in the middle of the wiggle.
    hornInHand_ = false;
    clearSelection();

    scheduleOnce(
        "Horse_Eye_Open", [this](float) { Horse_Eye_Open(); }, 1.5f);
    // The lock runs a little past the arrival of the panel at 3.0 s.
    lockTouch(3.2f);
    scheduleOnce(
        "Panel_Object_Comes", [this](float) { Panel_Object_Comes(); }, 3.0f);

    if (Sprite* b = boardButton()) {
        b->setPosition(designPoint(values().boardButtonPlace.x, values().boardButtonPlace.y));
        // The board button enters at 3.5 s, after the panel.
        EntryEffects::EntryAction(b, 0.5f, 3.5f, FromRight);
    }
    EntryEffects::EntryAction(h, 0.5f, 2.6f, ToLeft);
    if (Sprite* plate = handPlate()) EntryEffects::EntryAction(plate, 0.5f, 2.6f, ToLeft);
}

void Phase1::Horse_Eye_Open() {
    GameSkeleton* h = horse();
    if (!h) return;
    // The pose reset also restores slots that had been hidden, so the hiding further down has to
    // come after it.
    h->setToSetupPose();
    // Starts the waking animation on track 1 and queues the rest behind it; the last Idle loops,
    // so the horse does not freeze when the queue is used up.
    h->setAnimation(1, "Sleeping_2", false);
    for (const char* name : {"Idle", "Sad", "Sad", "Idle_EB"}) h->addAnimation(1, name, false, 0);
    h->addAnimation(1, "Idle", true, 0);
    hideNecklaceSlots();
    // The setup pose brings the hoof slots back; they stay hidden until fitted.
    if (!hoofFitted_) hideHoofSlots();
}

// --- the comb and the food

bool Phase1::ownToolBegan(int i) {
    if (i == 3) {
        // The target is given in design units; ownToolMoved asks onTarget about it during the
        // drag.
        setTarget({415, 760, 50, 50});
        if (HintAnimation* h = hint()) h->Arrow_hint(designPoint(410, 720), 1.0f, 20);
        takeTool(3, true);
        return true;
    }
    // Other tools are not handled here, and false tells the caller so.
    if (i != 4) return false;
    Sprite* icon = toolIcon(4);
    // The icon tells the two uses of tool 4 apart: visible, it opens the pop-up; hidden, the
    // dishes are out and can be picked up.
    if (icon->isVisible()) {
        Phase1_Tool_5* popup = Phase1_Tool_5::create();
        if (!popup) return true;
        popup->setScale(0);
        addChild(popup, 100, PopupTag);
        popup->runAction(EaseBackOut::create(ScaleTo::create(0.8f, 1)));
        // The flag stays up while the pop-up is in use; clearPopupGuards is one place that lowers
        // it.
        P1_Back_Touch_Manage = true;
        lockTouch(1.0f);
        play("tap button_phase1.mp3");
        // Nothing stays selected under the pop-up.
        takeTool(4, false, true);
        clearSelection();
        return true;
    }
    if (!soupsShown()) return false;
    play("tap button_phase1.mp3");
    if (HintAnimation* h = hint()) h->HideHint();
    takeTool(4, false, true);
    return true;
}

// A dish counts as shown when it is visible and left of x 1000, a limit in plain screen units
// without the design factors. Methods that use the dishes without a null check rely on this test.
bool Phase1::soupsShown() const {
    Sprite* s = soup(1);
    return s && s->isVisible() && s->getPositionX() < 1000;
}

bool Phase1::ownToolMoved() {
    // The horn comes before the toolsLive test because the tools are still off while it is
    // dragged.
    if (hornInHand_) {
        Sprite* h = horn();
        h->setPosition(touchPoint + designPoint(10, 30));
        if (SettingPanel* fan = settings()) fan->HideSettingPanel();
        // The zone starts at (500, 735), the same point the hint hand moved to.
        if (h->boundingBox().intersectsRect(designRect(500, 735, 20, 20))) hornLands();
        return true;
    }
    if (!toolsLive()) return false;
    if (selectedTool() == 3) {
        followFinger({0, 70});
        if (!onTarget()) return true;
        Sprite* icon = toolIcon(3);
        dropTool();
        play("p1_Comb Drag.mp3");
        // The comb strokes from y 810 to 530 in 0.5 s, waits 1.0 s and then jumps home. The pop-up
        // has grown over the scene by 0.8 s, before that jump.
        icon->setPosition(designPoint(422, 810));
        icon->runAction(Sequence::create(MoveTo::create(0.5f, designPoint(420, 530)), DelayTime::create(1.0f),
                                         Place::create(homePoint()), nullptr));
        Lice_View* popup = Lice_View::create();
        if (popup) {
            popup->setScale(0);
            addChild(popup, 100, PopupTag);
            popup->runAction(Sequence::create(DelayTime::create(0.5f),
                                              EaseBackOut::create(ScaleTo::create(0.3f, 1)), nullptr));
            // The flags are raised only when the pop-up exists; without one they would stay up
            // with nothing on screen to close.
            isLiceOpen = true;
            P1_Back_Touch_Manage = true;
        }
        lockTouch(1.0f);
        if (Sprite* bg = background())
            bg->runAction(Sequence::create(DelayTime::create(1.0f),
                                           SoundAction::create("KILL THE GERMS _phase1.mp3", 1.2f), nullptr));
        return true;
    }
    if (selectedTool() == 4 && soupsShown()) {
        // The three dishes move as one. The 35 units between the second and the others match its
        // bottom anchor and the resting places.
        soup(1)->setPosition(touchPoint + designPoint(0, 50));
        soup(2)->setPosition(touchPoint + designPoint(0, 15));
        soup(3)->setPosition(touchPoint + designPoint(0, 50));
        if (SettingPanel* fan = settings()) fan->HideSettingPanel();
        if (soup(1)->boundingBox().intersectsRect(designRect(620, 670, 50, 50))) eat();
        return true;
    }
    return false;
}

// Plays one serving. The caller has checked soupsShown, so the dishes are used without null
// checks.
void Phase1::eat() {
    const float u = designFactorUniform();
    play("put sound_phase1.mp3");
    soup(1)->setPosition(designPoint(635, 615));
    soup(3)->setPosition(designPoint(635, 615));
    soup(2)->setPosition(designPoint(635, 575));
    // Three steps of 0.3 s lift the soup while it shrinks to 0.7, 0.25 and then 0 of the normal
    // scale, as if it were drunk.
    soup(2)->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, designPoint(630, 610)), ScaleTo::create(0.3f, u * 0.7f), nullptr),
        Spawn::create(MoveTo::create(0.3f, designPoint(620, 635)), ScaleTo::create(0.3f, u * 0.25f), nullptr),
        Spawn::create(MoveTo::create(0.3f, designPoint(610, 660)), ScaleTo::create(0.3f, 0), nullptr),
        nullptr));
    play("sip_phase1.mp3");
    if (GameSkeleton* h = horse()) {
        h->setAnimation(1, "Eating_2_a2_D", false);
        h->addAnimation(1, "Idle_EB", false, 0);
        h->addAnimation(1, "Idle", false, 0);
    }
    if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(625, 687), 0.7f);
    soup(1)->runAction(
        Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.2f, designPoint(80, 170)), nullptr));
    soup(2)->runAction(
        Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.2f, designPoint(80, 135)), nullptr));
    // The callback hangs on one dish alone so that it runs once, at 1.0 s, when the dishes have
    // made their way back.
    soup(3)->runAction(Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.2f, designPoint(80, 170)),
                                        CallFunc::create([this] { Tool5_Show(); }), nullptr));
    lockTouch(2.0f);
    // Every serving once the soup is cooked: praise and a spin.
    if (isDone(5)) {
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
        Appreciation_Vocal_PHASE1();
        sparkleNow();
        spinBoard(0.5f, 1.0f, 0);
    }
    // With nothing selected, further moves do not start another serving and the release does not
    // run soupsHome against the moves above.
    clearSelection();
}

void Phase1::soupsHome(float seconds) {
    soup(1)->runAction(MoveTo::create(seconds, designPoint(80, 170)));
    soup(2)->runAction(MoveTo::create(seconds, designPoint(80, 135)));
    soup(3)->runAction(MoveTo::create(seconds, designPoint(80, 170)));
}

// Puts the dishes away and brings the icon back, so the next tap on tool 4 opens the pop-up again.
void Phase1::Tool5_Show() {
    for (auto& s : soups_) {
        if (!s) continue;
        s->setPosition(parkingPoint());
        s->setVisible(false);
    }
    if (Sprite* icon = toolIcon(4)) {
        icon->setVisible(true);
        icon->setScale(0);
        icon->runAction(EaseBackOut::create(ScaleTo::create(0.1f, designFactorUniform())));
    }
}

bool Phase1::ownToolEnded() {
    if (hornInHand_) {
        // Reached only when the horn was let go short of the horse, because hornLands clears the
        // flag.
        horn()->setPosition(hornHome_);
        hornInHand_ = false;
        play("Tool entry.mp3");
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
        return true;
    }
    if (!toolsLive()) return false;
    if (selectedTool() == 3) {
        flyHome(0.4f);
        return true;
    }
    if (selectedTool() == 4) {
        // The dishes glide back and stay out, so they can be picked up again.
        if (soupsShown()) soupsHome(0.2f);
        clearSelection();
        play("Tool entry.mp3");
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
        return true;
    }
    return false;
}

// --- the completion and the back key

void Phase1::parkOwnTools() {
    // Dishes in hand are set straight on their resting places, with their actions stopped so that
    // no earlier move carries them on.
    if (selectedTool() == 4 && soupsShown()) {
        for (auto& s : soups_) s->stopAllActions();
        soup(1)->setPosition(designPoint(80, 170));
        soup(2)->setPosition(designPoint(80, 135));
        soup(3)->setPosition(designPoint(80, 170));
    }
}

void Phase1::dishLeaves() {
    // Dishes that are parked or hidden get the exit as well; only missing ones are passed over.
    for (auto& s : soups_)
        if (Sprite* soupSprite = s.get()) EntryEffects::EntryAction(soupSprite, 0.5f, 1.5f, ToLeft);
}

// Lowers the pop-up flags together, including the one for P5, so none is left standing to block
// later input.
void Phase1::clearPopupGuards() {
    isLiceOpen = false;
    isTreatment = false;
    P1_Back_Touch_Manage = false;
    P5_Back_Touch_Manage = false;
}

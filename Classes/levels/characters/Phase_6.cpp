/*
 * Plays a care level in two acts, told apart by toolsIn. First a bucket slides in, sceneBegan
 * grabs it, levelMoved pours it over the sleeping girl, and the chain Split_Animation,
 * Sleep_TO_WackUp, ComeTool wakes her and brings the tools. From then on pickTool, levelMoved and
 * levelEnded offer a drag to the shared care helpers first and handle the dryer, needle and
 * pattern themselves. The stitch and the pattern both lead to the paint pop-up, and
 * Change_Wall_Paint turns the chosen paint into the bag's texture. The handlers are tied together
 * by dragging and selectedTool.
 */
#include "levels/characters/Phase_6.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/store/file_utils.h>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
unsigned play(const char* file, bool loop = false) { return Audio::instance().playEffect(file, loop); }

const IdlePair kSad{{"Ideal_SadEB", "Idle_sad2"}, {"Ideal_SadEXP", "Idle_sad"}};

// The values index icons and homes in levelValues, whose entry 0 is a filler. homes lists no place
// for Pattern, so its flights back use home(Needle).
enum Tool { Shoes = 1, Dryer = 2, Needle = 3, Towel = 4, Cotton = 5, Pattern = 6 };

// The dryer's air is switched off by moving the particle system to this spot, far outside the
// screen, rather than by stopping it.
const Point kAirParked{4545, 564564};

CharacterValues levelValues() {
    CharacterValues v;
    v.level = 6;
    v.analyticsName = "Phase_6";
    v.startVoice = "STARTING VOCAL6.mp3";
    v.particles = &Phase6_particle;
    v.hints = &Phase6_hint[1];
    v.settings = &Phase6_Setting;
    v.touchGuards = {&isShoosePopUp, &isTreatment, &isInjurtyPopUp, &isPaintPopUp};
    v.backFlags = {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment};
    v.captureGuard = false;
    v.skeleton = "Girl_game_coman_character";
    v.skeletonScale = 1.15f;
    // x 1435 lies right of the design area, whose background is centred on 384; init then slides
    // her in to x 435.
    v.girlAt = {1435, 12};
    v.twinOffset = {3, -5};
    v.twinOpacity = 80;
    v.icons = {nullptr,
               "p3_pnl_Shoes.png",
               "p2_pnl_tool_blower.png",
               "p2_pnl_tool_nail.png",
               "p3_pnl_Towel.png",
               "p3_pnl_Cream.png",
               "p2_pnl_tool_Pattern_Tool.png"};
    v.homes = {Point(), {75, 343}, {75, 657}, {75, 180}, {75, 815}, {75, 497}};
    v.exitStart = 0.2f;
    v.exitStep = 0.1f;
    v.endingVoice = "IN THE END6.mp3";
    v.toolsOutAfter = 4.5f;
    v.handOverAfter = 1.5f;
    return v;
}

CareToolValues careValues() {
    CareToolValues c;
    c.shoes = Shoes;
    c.cotton = Cotton;
    c.towel = Towel;
    // The care tools use columns 4, 3 and 1, the dryer credits 2 and the paint 5, so no two tasks
    // share a column. The needle has none, since its stitch leads on to the paint.
    c.shoesColumn = 4;
    c.cottonColumn = 3;
    c.towelColumn = 1;
    c.shoeFollowY = 20;
    c.cottonVoice = "USE THE COTTON TO CLEAN UP .mp3";
    c.towelVoice = "USE THE CLOTH  TO CLEAN UP .mp3";
    c.mudImages = {"p6_char_Mud_1.png", "p6_char_Mud_2.png", "p6_On_Body.png", "p6_On_Leg.png"};
    c.towelStaysInHand = true;
    c.endZ2 = true;
    c.look = {"Hair/Hair_3", "Dress/dress_3", "Crown/Crown_11"};
    c.lastHair = 5;
    c.earlierShoes = true;
    return c;
}

void restartHand(HintAnimation* h, float delay) {
    if (!h) return;
    const Point from = designPoint(190, 482), to = designPoint(503, 702);
    h->OneWayHintAnimation(delay, from.x, from.y, to.x, to.y, 100000, 1);
}
}  // namespace

bool Phase_6::init() {
    if (!openCharacterLevel(levelValues())) return false;
    setCareValues(careValues());
    dragging = false;
    blowerSound = true;
    mudCount = 0;
    rubSound = true;
    wetAlpha = 1.0f;

    sprite("p6_Background.png", {384, 512}, true, this, 0);
    buildGirl();
    if (GameSkeleton* g = girl())
        g->runAction(Sequence::create(DelayTime::create(0.16f),
                                      Spawn::create(MoveTo::create(0.16f, designPoint(435, 12)),
                                                    SoundAction::create("Tool entry.mp3", 0.16f), nullptr),
                                      nullptr));
    sleepId = static_cast<int>(play("Girl_Sleeping.mp3", true));
    if (SkeletonSprite* b = SkeletonSprite::create("p6_Bag.png", girl())) {
        b->CanUpdateScaling(false);
        b->CanUpdateRotation(false);
        b->setScale(0.8f);
        b->AttachBone("Hand_Uper_Arm_R", 75, -145);
        Sprite* t = Sprite::create("p6_Bag_Tear.png");
        const Size s = b->getContentSize();
        t->setPosition(Point(s.width / 2, s.height / 2));
        b->addChild(t, 1);
        tear = t;
        bag = b;
    }
    buildRiders();
    Hide_Slot();
    buildBoardButton();
    buildPanel();

    buildCareTools();
    Sprite* dryer = sprite("p2_dryerUse.png", parked(), true, this, 12);
    if (dryer) dryer->setPosition(parked());
    dryerInUse = dryer;
    // The nozzle and the needle tip are hit areas apart from the drawn tools, so a tool works at
    // its tip and not with its whole picture. levelMoved has to carry them along.
    nozzle = hitArea({470, 533}, 0.8f);
    hairTarget = hitArea({429, 823}, 1.4f);
    if (ParticleSystem* ps = ParticleSystem::create("drier.plist")) {
        ps->setScale(designFactorX(), designFactorY());
        ps->setRotation(120);
        ps->setPosition(kAirParked);
        addChild(ps, 1010);
        air = ps;
    }
    Sprite* needle = sprite("p2_Use_needle.png", parked(), true, this, 10);
    if (needle) {
        needle->setRotation(-120);
        needle->setAnchorPoint({1, 0.4f});
        needle->setPosition(parked());
    }
    needleInUse = needle;
    needleTip = hitArea(parked(), 0.4f);
    if (needleTip) needleTip->setPosition(parked());
    // The visible tear is a child of the bag and has its box in the bag's space, so this separate
    // area stands in for it when the needle tip is tested.
    tearTarget = hitArea({645, 374}, 1.0f, "p6_Bag_Tear.png");
    Sprite* pattern = sprite("p2_Use_Pattern_1.png", parked(), true, this, 10);
    if (pattern) pattern->setPosition(parked());
    patternInUse = pattern;

    Sprite* t = sprite("p3_Hand_Plate.png", {-250, 475}, true, this, 8);
    if (t) t->setFlipX(true);
    tray = t;
    Sprite* b = sprite("p2_Use_Bucket.png", {-213, 518}, true, this, 9);
    bucket = b;
    if (b) {
        Sprite* w = Sprite::create("p2_Use_Water.png");
        w->setPosition(Point(67, 74));
        b->addChild(w, 1);
        water = w;
    }
    splash = sprite("p2_Split_1.png", {400, 753}, true, this, 11);
    drop = sprite("p2_Split_4.png", {445, 803}, true, this, 11);
    for (Sprite* s : {splash.get(), drop.get()})
        if (s) {
            s->setScale(0.8f * designFactorX(), 0.8f * designFactorY());
            s->setVisible(false);
        }
    bucketTarget = hitArea({440, 800}, 1.5f);
    surface.addBrushes(this);

    finishCharacterOpening();
    after("Come_Bucket", 10.1f, [this] { Come_Bucket(); });
    return true;
}

// blowerSound is true while the blower may start: levelMoved clears it when the loop begins, and
// setting it here lets the next dryer drag start the loop anew.
void Phase_6::unlockTouch() {
    blowerSound = true;
    Audio::instance().stopEffect(static_cast<unsigned>(loopId));
}

// --- the water act

void Phase_6::Come_Bucket() {
    play("LET'S PUT WATER TO WAKE HER UP .mp3");
    if (Sprite* t = tray.get())
        t->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, designPoint(126, 475)), nullptr));
    if (Sprite* b = bucket.get())
        b->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, designPoint(137, 518)), nullptr));
    // At 1.6 s the hand starts just after the bucket's arrival at 1.0 + 0.5 s. At z 10 its layer
    // covers the tray at 8 and the bucket at 9.
    if (HintAnimation* h = hintLayer(1)) {
        reorderChild(h, 10);
        restartHand(h, 1.6f);
    }
}

// Takes a touch in the water act alone and answers false otherwise. A bucket with a running action
// is refused, so it cannot be grabbed while it slides in, flies home or pours.
bool Phase_6::sceneBegan(Point p) {
    if (toolsIn) return false;
    Sprite* b = bucket.get();
    if (!b || b->getNumberOfRunningActions() > 0 || !b->boundingBox().containsPoint(p)) return false;
    if (SettingPanel* f = fan()) f->HideSettingPanel();
    Tap_SND();
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
    dragging = true;
    b->setPosition(p + designPoint(0, 50));
    if (HintAnimation* h = hintLayer(1); h && bucketTarget)
        h->Arrow_hint1(bucketTarget->getPosition(), 0.1f, 30, 20, 0);
    return true;
}

void Phase_6::Split_Animation() {
    if (Sprite* s = splash.get()) {
        s->setVisible(true);
        s->runAction(Animate::create(
            Animation::createWithFiles({"p2_Split_1.png", "p2_Split_2.png", "p2_Split_3.png"}, 0.1f, 1)));
    }
    after("Sleep_TO_WackUp", 0.3f, [this] { Sleep_TO_WackUp(); });
    play("water splash.mp3");
}

void Phase_6::Sleep_TO_WackUp() {
    if (Sprite* w = water.get()) w->setVisible(false);
    // These slots are what the dryer later takes away: it fades Hair_5 step by step, hides Hair/3
    // from step 5 and Hair/2 at the end.
    for (const char* slot : {"Hair/Hair_5", "Hair/2", "Hair/3"}) showSlot(slot);
    Audio::instance().stopEffect(static_cast<unsigned>(sleepId));
    sleepId = static_cast<int>(play("Girl_Sleeping_TO_Wakeup.mp3"));
    // Bucket and tray leave together: the bucket spends 0.2 s straightening, 0.2 s going back and
    // 0.1 s resting, which equals the tray's delay of 0.5 s. ComeTool follows at 0.7 s, when the
    // tray is out.
    if (Sprite* b = bucket.get())
        b->runAction(Sequence::create(RotateTo::create(0.2f, 0), MoveTo::create(0.2f, designPoint(137, 518)),
                                      DelayTime::create(0.1f), MoveTo::create(0.2f, designPoint(-213, 518)),
                                      nullptr));
    if (Sprite* t = tray.get())
        t->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, designPoint(-250, 475)),
                                      CallFunc::create([this] { ComeTool(); }), nullptr));
    if (Sprite* s = splash.get()) s->setVisible(false);
    if (Sprite* d = drop.get()) {
        d->setVisible(true);
        d->runAction(Sequence::create(MoveBy::create(0.5f, designPoint(0, -500)), Hide::create(), nullptr));
        d->runAction(FadeTo::create(0.4f, 0));
        d->runAction(ScaleTo::create(0.5f, 0));
    }
    for (const char* z : {"Z", "Z2", "Z3"}) hideSlot(z);
    setAnimation("Sleeping_To_WakeUp", false);
    after("Ideal_SadEB", 1.0f, [this] { Ideal_SadEB(); });
}

void Phase_6::Ideal_SadEB() { idleTick(kSad, true); }
void Phase_6::Ideal_SadEXP() { idleTick(kSad, false); }

// --- the tools

void Phase_6::pickTool(int tool) {
    Sprite* icon = toolIcon(tool);
    if (icon) reorderChild(icon, 10);
    // A true answer means that a care tool has taken the pick, and the switch below is skipped.
    // The icon is raised before this, so that holds for care tools too; levelEnded lowers it to 2.
    if (careBegan(tool)) return;
    HintAnimation* arrow = hintLayer(1);
    switch (tool) {
        case Dryer:
            voiceId = static_cast<int>(play("USE A HAIR DRYER .mp3"));
            if (icon) icon->setOpacity(0);
            if (Sprite* d = dryerInUse.get()) {
                // An earlier flight home may still be running and would pull the dryer out of the
                // hand.
                d->stopAllActions();
                d->setOpacity(255);
                d->setPosition(touchPoint + designPoint(-80, -350));
            }
            if (arrow && hairTarget && hairTarget->isVisible())
                arrow->Arrow_hint1(designPoint(470, 900), 0.1f, 30, 0, 0);
            break;
        case Needle:
            voiceId = static_cast<int>(play("LET'S STITCH THE TORN REST .mp3"));
            if (icon) icon->setOpacity(0);
            if (Sprite* n = needleInUse.get()) {
                n->stopAllActions();
                n->setPosition(touchPoint);
                n->setOpacity(255);
            }
            play("thread tap.mp3");
            if (arrow && tearTarget && tearTarget->isVisible())
                arrow->Arrow_hint1(tearTarget->getPosition(), 0.1f, 30, 20, 20);
            break;
        case Pattern:
            Tap_SND();
            if (icon) icon->setOpacity(0);
            if (Sprite* p = patternInUse.get()) {
                p->stopAllActions();
                p->setOpacity(255);
                p->setPosition(touchPoint);
            }
            // Here the arrow is the target as well: levelMoved opens the paint when the pattern
            // meets hintArrow's box, so where it points decides where the pattern works.
            if (arrow) arrow->Arrow_hint1(designPoint(642, 355), 0.1f, 30, 0, 0);
            break;
        default:
            break;
    }
}

void Phase_6::levelMoved() {
    if (!dragging) return;
    if (!toolsIn) {
        Sprite* b = bucket.get();
        if (!b) return;
        b->setPosition(touchPoint + designPoint(0, 50));
        // Touches go off and dragging ends before the pour, so neither a move nor the lift can
        // pull the bucket out of its animation. Four steps of 0.2 s bring it over her, tilt it to
        // 50 degrees and shake it; the splash follows at 0.8 s.
        if (meets(b, bucketTarget.get())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            setTouchEnabled(false);
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            dragging = false;
            b->runAction(Sequence::create(
                MoveTo::create(0.2f, designPoint(241, 624)), RotateTo::create(0.2f, 50),
                MoveTo::create(0.2f, designPoint(216, 611)), MoveTo::create(0.2f, designPoint(241, 624)),
                CallFunc::create([this] { Split_Animation(); }), nullptr));
        }
        return;
    }
    if (careMoved(selectedTool)) return;
    HintAnimation* arrow = hintLayer(1);
    if (selectedTool == Dryer) {
        // Dryer, nozzle area and air have their own offsets from the finger and must move
        // together, or the air would blow somewhere other than where drying is tested.
        if (Sprite* d = dryerInUse.get()) d->setPosition(touchPoint + designPoint(-80, -450));
        if (Sprite* n = nozzle.get()) n->setPosition(touchPoint + designPoint(200, 60));
        if (ParticleSystem* a = air.get()) a->setPosition(touchPoint + designPoint(180, 50));
        if (blowerSound) {
            loopId = static_cast<int>(play("blower.mp3", true));
            blowerSound = false;
        }
        if (!meets(nozzle.get(), hairTarget.get()) || !hairTarget->isVisible()) return;
        if (arrow) arrow->Hide_Arrow_hint();
        // Without the lock each move over the hair would count as a step, and a restless finger
        // would dry it in an instant. Wet_Hair_Opacity is due 0.5 s after a step.
        if (dryingLock) return;
        dryingLock = true;
        // Whole steps: the look changes at step 5 and the task ends at 10.
        ++dryingSteps;
        // Step 3 gives 0.7, step 5 gives 0.5 and step 10 about 0, when Hair_5 has faded out.
        wetAlpha = 1.0f - 0.1f * static_cast<float>(dryingSteps);
        setSlotAlpha("Hair/Hair_5", wetAlpha, true);
        if (dryingSteps >= 5) {
            showSlot("Hair/2");
            hideSlot("Hair/3");
        }
        after("Wet_Hair_Opacity", 0.5f, [this] { Wet_Hair_Opacity(); });
        if (dryingSteps < 10) return;
        if (credit(2)) Treatment_Bord_done();
        if (ParticleSystem* a = air.get()) a->setPosition(kAirParked);
        returnTo(dryerInUse.get(), home(Dryer) + Point(-80, -350), Dryer);
        hideSlot("Hair/2");
        hideSlot("Hair/3");
        if (Sprite* h = hairTarget.get()) {
            h->setVisible(false);
            h->setPositionY(2000);
        }
        if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(442, 809), 0.1f);
    } else if (selectedTool == Needle) {
        if (Sprite* n = needleInUse.get()) n->setPosition(touchPoint);
        Sprite* tip = needleTip.get();
        if (tip) tip->setPosition(touchPoint + designPoint(-50, -130));
        // Hiding the target makes the stitch a one-time event, as later needle drags fail the
        // isVisible test. With dragging cleared, the lift leaves the needle to the animation in
        // Cloth_Strech_issue.
        if (tearTarget && tearTarget->isVisible() && meets(tip, tearTarget.get())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            tearTarget->setVisible(false);
            Cloth_Strech_issue();
            dragging = false;
            setTouchEnabled(false);
            if (arrow) arrow->Hide_Arrow_hint();
        }
    } else if (selectedTool == Pattern) {
        Sprite* p = patternInUse.get();
        if (!p) return;
        p->setPosition(touchPoint + designPoint(0, 50));
        if (arrow && arrow->hintArrow && p->boundingBox().intersectsRect(arrow->hintArrow->boundingBox())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            dragging = false;
            setTouchEnabled(false);
            returnTo(p, home(Needle), Pattern);
            Open_Paint_PopUp();
            arrow->Hide_Arrow_hint();
        }
    }
}

void Phase_6::levelEnded() {
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    // With one of these flags set, a lift brings back the settings fan and leaves the drag state
    // alone.
    if (isShoosePopUp || isInjurtyPopUp || isTreatment || isPaintPopUp) return;
    if (!dragging) return;
    // A lift short of the girl sends the bucket back to the tray and starts the hint hand afresh.
    // After a pour dragging is already false, so this is not reached.
    if (!toolsIn) {
        restartHand(hintLayer(1), 0.2f);
        Put_SND();
        dragging = false;
        if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
        if (Sprite* b = bucket.get()) b->runAction(MoveTo::create(0.2f, designPoint(137, 518)));
        return;
    }
    // Copied before endDrag, so the steps after it do not depend on what that call does to
    // selectedTool.
    const int tool = selectedTool;
    if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 2);
    endDrag();
    if (careEnded(tool)) return;
    switch (tool) {
        case Dryer:
            if (ParticleSystem* a = air.get()) a->setPosition(kAirParked);
            returnTo(dryerInUse.get(), home(Dryer) + Point(-80, -350), Dryer);
            break;
        case Needle:
            returnTo(needleInUse.get(), home(Needle) + Point(100, 0), Needle, 0.3f);
            if (Sprite* tip = needleTip.get()) tip->setPosition(parked());
            break;
        case Pattern:
            returnTo(patternInUse.get(), home(Needle), Pattern);
            break;
        default:
            break;
    }
}

// Needle and tear keep time: the needle moves for 0.2 s and swings four times at 0.1 s, while the
// tear waits 0.2 s and shrinks for 0.4 s, so both end at 0.6 s. The tear's sequence then opens the
// paint.
void Phase_6::Cloth_Strech_issue() {
    if (Sprite* n = needleInUse.get()) {
        auto stitch = [](float angle) {
            return Spawn::create(RotateTo::create(0.1f, angle), SoundAction::create("needle sound.mp3", 0.1f),
                                 nullptr);
        };
        n->runAction(Sequence::create(MoveTo::create(0.2f, designPoint(711, 494)), stitch(-110), stitch(-120),
                                      stitch(-110), stitch(-120), nullptr));
    }
    if (Sprite* t = tear.get())
        t->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.4f, 0), Hide::create(),
                                      Place::create(parked()),
                                      CallFunc::create([this] { Open_Paint_PopUp(); }), nullptr));
}

// Reached from the finished stitch and from the pattern tool, so the bag can be painted again
// without another tear.
void Phase_6::Open_Paint_PopUp() { openPatternPaint(surface, needleInUse.get(), Needle, Pattern); }

// --- the bag

void Phase_6::BurnColorSet() { surface.BurnColorSet(this); }
void Phase_6::BurnRND() { surface.BurnRND(this); }

// Makes the bag's new look in two files: the tinted grey bag with its pattern tiles is rendered to
// the first, then masked with the bag's shape into the second, which becomes the texture. If
// either step fails the bag keeps its old texture, and the task is credited all the same.
void Phase_6::Change_Wall_Paint() {
    if (exiting()) return;
    Sprite* grey = sprite("p6_BagGray.png", {366, 135}, true, this, 0);
    if (grey) {
        grey->setOpacity(255);
        grey->setColor(paletteColor(selected_Color_Bord));
    }
    // The first removal clears tiles left from before, so they are not laid twice; the one after
    // the render takes the new ones off the screen again.
    surface.removeTiles(this);
    surface.layTiles(this);
    log("Done Image Save");
    const bool saved = surface.render(grey, this);
    // The grey bag served the render only.
    if (grey) grey->removeFromParent();
    if (saved) log("Done LayerImage Save");
    surface.removeTiles(this);

    if (saved) {
        Sprite* picture = Sprite::create(surface.filePath);
        Sprite* mask = sprite("p6_BagGray.png", {366, 135}, true, nullptr, 0);
        Sprite* masked = surface.maskedSpriteWithSprite(picture, mask, 0, 0);
        (void)masked;  // only its file is kept
        if (surface.maskSaved()) {
            surface.filePath = PaintedSurface::writable("Photo_click_2.png");
            // The file name is the same each time and the cache goes by path, so without this the
            // bag would get the picture of an earlier painting.
            TextureCache::getInstance().removeTextureForKey(surface.filePath);
            Texture2D* photo = TextureCache::getInstance().addImage(surface.filePath);
            if (Sprite* b = bag.get(); b && photo) {
                b->setTexture(photo);
                // Swapping the texture does not fit the rect to it, so it is set to the photo's
                // full size; a rect of another size would crop the picture.
                b->setTextureRect(Rect(Point(0, 0), photo->getContentSize()));
            }
        }
    }
    if (credit(5)) Treatment_Bord_done();
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(650, 364), 0.1f);
}

void Phase_6::beforeToolsOut() {
    if (Sprite* b = boardButtonSprite()) b->setPosition(parked());
}

// Sends the pattern icon out past the left edge, to x -125, once panelDelay has passed. Its
// running actions are stopped first, as they could compete with the exit for its position.
void Phase_6::afterToolsOut() {
    if (Sprite* pattern = toolIcon(Pattern)) {
        pattern->stopAllActions();
        pattern->runAction(Sequence::create(DelayTime::create(panelDelay),
                                            EaseBackOut::create(MoveTo::create(0.2f, designPoint(-125, 343))),
                                            nullptr));
    }
}

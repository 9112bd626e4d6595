/*
 * Sets up the level on the shared horse scene and adds two tools of its own, the tweezers (3) and
 * the scissors (4). The ownTool methods answer for those two and return false for other tools. The
 * tweezers carry thorns one by one to a plate that slides in, and the fourth credits task 4; the
 * scissors cut two pairs of trees, and the second cut credits task 5. Progress is kept in thorn
 * opacity (255 on the horse, 254 delivered), in pairCut, and in arrows that are parked once used.
 * Each tool's return shows its panel icon again, partly through action callbacks.
 */
#include "levels/horse/Phase7.h"

#include <engine/actions/actions.h>
#include <engine/actions/animate.h>
#include <engine/audio/audio_engine.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <cstdio>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Scales x and width by one factor, y and height by the other, so the pick and cut zones keep
// their place on screens of another shape.
Rect designRect(float x, float y, float w, float h) {
    const float fx = designFactorX(), fy = designFactorY();
    return {x * fx, y * fy, w * fx, h * fy};
}

HorseValues levelSeven() {
    HorseValues v;
    // f, like l further down, refers into v, so what is set through it is part of the returned
    // value.
    LevelValues& f = v.frame;
    f.level = 7;
    f.analyticsName = "Phase7";
    f.startVoice = "STARTING VOCAL_phase7.mp3";
    f.settingsDirection = 3;
    f.particleGlobal = &P7_Particle;
    f.boardGlobal = &P7_TB;
    f.endingGlobal = &P7_Ending_Stroy;
    f.settingsGlobal = &P7_Setting;
    f.hintGlobal = &P7_Indication;
    f.iconImages = {"P1_Tool_Panel_0.png", "P1_Tool_Panel_1.png", "P1_Tool_Panel_2.png",
                    "P7_Tool_Panel_3.png", "P7_Tool_Panel_4.png"};
    f.boardGuard = &P1_Back_Touch_Manage;
    f.backCloseSound = "Panel Entry.mp3";
    v.horseStart = "Sad";
    v.dragLift = 50;
    v.releaseLock = 0.42f;
    v.showerReleaseLock = 0.35f;
    // Asked while the drop's Set_touch is pending: it changes nothing.
    v.hoofRelock = 2.1f;
    v.showerDoubleCredit = true;
    HorseToolLayers::Values& l = v.layers;
    l.necklaceBackdropPerAxis = true;
    l.hideFan = true;
    l.removeHidesHint = true;
    l.necklaceSpinsAlways = false;
    l.necklaceSpinDelay = 1.0f;
    l.necklaceSpinTurn = 0.8f;
    l.necklaceSpinTail = 0.5f;
    l.necklaceSparkle = 1.5f;
    l.hoofCreditSpins = true;
    return v;
}

// The bone and offset place the thorn on the moving skeleton, while pick (a lower-left corner) and
// arrow are fixed design points. Change one and the others must be matched by hand, because
// picking never looks at the thorn's own box.
struct ThornPlace {
    const char* bone;
    Point offset;
    bool scaling;
    Point pick;  // 40 x 40
    Point arrow;
};
const ThornPlace kThorns[4] = {
    {"EB_R", {15, -100}, false, {560, 720}, {587, 778}},
    {"bone4", {-20, -20}, true, {440, 675}, {459, 718}},
    {"Leg_4", {-30, 20}, true, {320, 385}, {330, 430}},
    {"bone35", {-45, -170}, true, {532, 373}, {572, 385}},
};
const Point kTrees[4] = {{422, 330}, {304, 279}, {587, 324}, {488, 437}};

// The two pairs of trees: left (trees 1, 2) and right (trees 3, 4).
struct TreePair {
    // The lower-left corner, in design units.
    Point cutRect;  // 50 x 50
    // Tree numbers count from 1, here and in trees; canCut reads this one's scale to see whether
    // the pair still stands.
    int testTree;
    int trees[2];
    float sink[2];  // delay before each tree sinks
    Point path[3];  // the scissors' snips
    Point leaves;
};
// The snips last 2.7 s in all, so delays of 1.6 to 2.2 s let the trees start sinking while the
// scissors are still at work.
const TreePair kPairs[2] = {
    {{360, 350}, 1, {1, 2}, {1.6f, 2.2f}, {{430, 320}, {390, 240}, {370, 280}}, {350, 370}},
    {{540, 370}, 3, {3, 4}, {2.2f, 1.7f}, {{630, 320}, {590, 360}, {510, 300}}, {535, 410}},
};

// The arrow hops even while hidden. A jump by (0, 0) ends where it began, so repeating it forever
// does not make it drift.
Sprite* makeArrow(Point at, Node* parent) {
    Sprite* arrow = LevelScene::placeSprite("Common_hint_Arrow.png", at, false, parent, 3);
    arrow->setScale(designFactorUniform() * 0.6f);
    arrow->setRotation(30);
    arrow->setVisible(false);
    arrow->runAction(RepeatForever::create(JumpBy::create(1.5f, {0, 0}, 30 * designFactorY(), 1)));
    return arrow;
}

// Being parked doubles as the mark of a used arrow: the code that shows arrows skips those at or
// beyond the parking x.
bool parked(const Node* n) { return n->getPositionX() >= LevelScene::parkingPoint().x; }
}  // namespace

bool Phase7::init() {
    const HorseValues values = levelSeven();
    setHorseValues(values);
    if (!beginOpening(values.frame)) return false;

    layers_.buildNecklace(values.layers);
    buildBackground("Story_Background_Ipad_Level_7.png");
    buildHorse();
    layers_.buildHoof();
    buildPanel();
    buildMud();
    // The horse must be built by now, since each thorn is created on its skeleton. A thorn that
    // cannot be created stays null, and the picking loop passes over it.
    for (int k = 0; k < 4; ++k) {
        SkeletonSprite* t = SkeletonSprite::create("P7_Horse_Thron.png", horse());
        if (!t) continue;
        t->CanUpdateRotation(false);
        t->CanUpdateScaling(kThorns[k].scaling);
        t->AttachBone(kThorns[k].bone, kThorns[k].offset.x, kThorns[k].offset.y);
        thorns_[k] = t;
    }
    hideNecklaceSlots();
    buildShower();

    Sprite* tweezers = placeSprite("P7_T4_Twizzer_1.png", {175, 508}, true, this, 0);
    tweezers->setVisible(false);
    tweezers_ = tweezers;
    // Stays hidden: it is there for its small bounding box, which stands for the point of the
    // tweezers when thorns are picked.
    Sprite* tip = placeSprite("P5_Panel_Button.png", parkingPoint(), false, this, 10);
    tip->setScale(designFactorUniform() * 0.3f);
    // Set again directly because placeSprite takes design coordinates, while the parking point is
    // used as it is.
    tip->setPosition(parkingPoint());
    tip->setVisible(false);
    tipBox_ = tip;

    buildBoardButton(true);
    hideHoofSlots();

    Sprite* scissors = placeSprite("Animation_Scssior_1.png", parkingPoint(), false, this, 10);
    scissors->setPosition(parkingPoint());
    scissors->setVisible(false);
    scissors_ = scissors;
    for (int k = 0; k < 4; ++k) {
        char file[24];
        std::snprintf(file, sizeof file, "P7_Tree_%d.png", k + 1);
        trees_[k] = placeSprite(file, kTrees[k], false, this, 2);
    }

    Panel_Object_Comes();

    // Waits beyond the left edge, at x -275, and slides in to x 190 when a thorn is picked.
    Sprite* plate = placeSprite("P1_Hand_Plate.png", {-275, 220}, true, this, 5);
    plate->setFlipX(true);
    plate_ = plate;
    // A child of the plate, centred by the plate's own content size, so it travels with the plate
    // without being moved itself.
    Sprite* plateThorn = Sprite::create("P7_Horse_Thron.png");
    plateThorn->setPosition({plate->getContentSize().width / 2, plate->getContentSize().height / 2});
    plateThorn->setRotation(90);
    plateThorn->setVisible(false);
    plate->addChild(plateThorn, 5);
    plateThorn_ = plateThorn;
    buildMudArrows(3);
    treeArrows_[0] = makeArrow({350, 305}, this);
    treeArrows_[1] = makeArrow({520, 350}, this);
    for (int k = 0; k < 4; ++k) thornArrows_[k] = makeArrow(kThorns[k].arrow, this);

    schedule(
        "Horse_Animation", [this](float) { Horse_Animation(); }, 3.0f);
    finishOpening();
    return true;
}

// --- taking the tools

bool Phase7::ownToolBegan(int i) {
    if (i == 3) {
        play("tap button_phase1.mp3");
        toolIcon(3)->setVisible(false);
        Sprite* t = tweezers();
        // A return still under way would end in Twizzer_Change and hide the tweezers just taken.
        t->stopAllActions();
        t->setVisible(true);
        reorderChild(t, 10);
        t->setPosition(touchPoint);
        // Only thorns never taken show their arrows.
        for (auto& a : thornArrows_)
            if (Sprite* arrow = a.get(); arrow && !parked(arrow)) arrow->setVisible(true);
        takeTool(3, true, true);
        return true;
    }
    if (i == 4) {
        play("tap button_phase1.mp3");
        toolIcon(4)->setVisible(false);
        Sprite* s = scissors();
        s->setVisible(true);
        reorderChild(s, 10);
        takeTool(4, true, true);
        return true;
    }
    return false;
}

bool Phase7::ownToolMoved() {
    if (selectedTool() == 3) {
        tweezersMoved();
        return true;
    }
    if (selectedTool() == 4) {
        scissorsMoved();
        return true;
    }
    return false;
}

bool Phase7::ownToolEnded() {
    // Covers a release with the tool still selected. After the fourth thorn or a cut the selection
    // is already cleared, so lifting the finger then does not send the tool home a second time.
    if (selectedTool() == 3) {
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
        toolIcon(3)->runAction(MoveTo::create(0.3f, homePoint()));
        play("Tool entry.mp3");
        // A thorn still in the tweezers goes back on the horse; with none held nothing changes.
        if (thornHeld)
            if (Sprite* t = thorn(lastThorn); t && t->getOpacity() == 255) t->setVisible(true);
        // Must follow the thorn check above, because it clears thornHeld. The tweezers arrive
        // after 0.35 s, within the 0.42 s touch lock set below.
        tweezersHome();
        for (auto& a : thornArrows_)
            if (Sprite* arrow = a.get()) arrow->setVisible(false);
        if (Sprite* p = plate()) p->runAction(MoveTo::create(0.2f, designPoint(-275, 220)));
        clearSelection();
        lockTouch(0.42f);
        if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
        return true;
    }
    if (selectedTool() == 4) {
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
        Sprite* icon = toolIcon(4);
        icon->runAction(MoveTo::create(0.3f, homePoint()));
        play("Tool entry.mp3");
        // Unlike the tweezers, the scissors vanish at once and their icon makes the trip home, so
        // no callback is needed to swap them.
        scissors()->setPosition(designPoint(80, 170));
        scissors()->setVisible(false);
        icon->setVisible(true);
        clearSelection();
        for (auto& a : treeArrows_)
            if (Sprite* arrow = a.get()) arrow->setVisible(false);
        lockTouch(0.42f);
        if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
        return true;
    }
    return false;
}

// --- the tweezers

void Phase7::tweezersHome() {
    Sprite* t = tweezers();
    t->setDisplayFrameWithFile("P7_T4_Twizzer_1.png");
    // The icon is shown by the callback on arrival, so tweezers and icon are not seen together.
    // Stopping this action also cancels that swap.
    t->runAction(Sequence::create(MoveTo::create(0.35f, designPoint(80, 320)),
                                  CallFunc::create([this] { Twizzer_Change(); }), nullptr));
    tipBox()->setPosition(designPoint(80, 320));
    thornHeld = false;
}

void Phase7::tweezersMoved() {
    reorderChild(toolIcon(3), 1);
    if (SettingPanel* fan = settings()) fan->HideSettingPanel();
    Sprite* t = tweezers();
    Sprite* tip = tipBox();
    // The tip lies twice as far from the finger as the tweezers' centre. With factors of 1, a
    // touch at (510, 560) puts the tweezers at (420, 480) and the tip at (330, 400), inside the
    // zone of thorn 3, which spans 320 to 360 by 385 to 425.
    t->setPosition(touchPoint - designPoint(90, 80));
    tip->setPosition(touchPoint - designPoint(180, 160));
    if (!thornHeld) {
        for (int k = 1; k <= 4; ++k) {
            Sprite* th = thorn(k);
            const Point pick = kThorns[k - 1].pick;
            // Delivered thorns are at 254 and drop out here. A picked thorn is merely hidden and
            // keeps its 255, which lets a release put it back on the horse.
            if (!th || th->getOpacity() != 255) continue;
            if (!designRect(pick.x, pick.y, 40, 40).intersectsRect(tip->boundingBox())) continue;
            play("P7_thorn pick.mp3");
            thornHeld = true;
            lastThorn = k;
            t->setDisplayFrameWithFile("P7_T4_Twizzer_2.png");
            th->setVisible(false);
            if (Sprite* arrow = thornArrow(k)) {
                // Its jump would carry it back.
                arrow->stopAllActions();
                arrow->setVisible(false);
                arrow->setPosition(parkingPoint());
            }
            if (Sprite* p = plate()) {
                // The plate may still be waiting to leave after the previous thorn; that move
                // would work against this one.
                p->stopAllActions();
                p->runAction(MoveTo::create(0.3f, designPoint(190, 220)));
            }
            return;
        }
        return;
    }
    // Here the whole tweezers count, not just the tip. The test runs on later moves, never on the
    // one that picked the thorn.
    if (Sprite* p = plate(); p && t->boundingBox().intersectsRect(p->boundingBox())) {
        Plate_Intersect();
        thornHeld = false;
    }
}

void Phase7::Plate_Intersect() {
    if (Sprite* pt = plateThorn()) {
        // The plate has one thorn sprite for all deliveries. The last run may be unfinished or may
        // have left it at scale 0, so it is stopped and set back to full size.
        pt->stopAllActions();
        pt->setVisible(true);
        pt->setScale(1);
        pt->runAction(Sequence::create(JumpBy::create(0.5f, {0, 0}, 150, 1), ScaleTo::create(0, 0), nullptr));
    }
    play("P7_put in plate.mp3");
    tweezers()->setDisplayFrameWithFile("P7_T4_Twizzer_1.png");
    // The 0.5 s wait lets the thorn finish its hop before the plate slides out.
    if (Sprite* p = plate())
        p->runAction(
            Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, designPoint(-275, 220)), nullptr));
    if (Sprite* t = thorn(lastThorn)) t->setOpacity(254);
    // All four must exist and be delivered. With opacities 254, 254, 255, 254 the third ends the
    // method, and the player keeps the tweezers.
    for (int k = 1; k <= 4; ++k)
        if (!thorn(k) || thorn(k)->getOpacity() != 254) return;
    // The fourth thorn: the tweezers go home by themselves (sent first, so a
    // completion started by the credit puts them away for good).
    tweezersHome();
    lockTouch(2.0f);
    clearSelection();
    if (markDone(4)) {
        Appreciation_Vocal_Phase7();
        spinBoard(0, 0.8f, 0.5f);
        sparkleNow();
        if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(480, 420), 0.5f);
        if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
    }
}

void Phase7::Twizzer_Change() {
    if (Sprite* icon = toolIcon(3)) {
        icon->setVisible(true);
        icon->setPosition(designPoint(80, 340));
    }
    if (Sprite* t = tweezers()) t->setVisible(false);
}

// --- the scissors

bool Phase7::canCut(int pair) const {
    // Both tests matter: a cut tree keeps its full size until its sink delay is over, so the scale
    // alone would let the pair be cut again. With a uniform factor of 1.2, the scale must be above
    // 0.3.
    const Sprite* test = tree(kPairs[pair].testTree);
    return !pairCut[pair] && test && test->getScaleX() > 0.25f * designFactorUniform();
}

void Phase7::scissorsMoved() {
    if (SettingPanel* fan = settings()) fan->HideSettingPanel();
    Sprite* s = scissors();
    s->setPosition(touchPoint + designPoint(0, 50));
    reorderChild(s, 10);
    for (auto& a : treeArrows_)
        if (Sprite* arrow = a.get(); arrow && !parked(arrow)) arrow->setVisible(true);
    // The left pair is tried first, and the return allows one cut per move even if the scissors'
    // box reaches both zones.
    for (int pair = 0; pair < 2; ++pair) {
        const Point r = kPairs[pair].cutRect;
        if (s->boundingBox().intersectsRect(designRect(r.x, r.y, 50, 50)) && canCut(pair)) {
            cut(pair);
            return;
        }
    }
}

void Phase7::cut(int pair) {
    const TreePair& p = kPairs[pair];
    // Set before any animation starts, so canCut refuses this pair from now on.
    pairCut[pair] = true;
    auto* snips = Sequence::create(MoveTo::create(0.45f, designPoint(p.path[0].x, p.path[0].y)),
                                   MoveTo::create(0.45f, designPoint(p.path[1].x, p.path[1].y)),
                                   MoveTo::create(0.45f, designPoint(p.path[2].x, p.path[2].y)), nullptr);
    // Two rounds of three 0.45 s snips take 2.7 s; with the way back and the pause,
    // Scssior_Move_Position runs at 3.15 s.
    scissors()->runAction(Sequence::create(
        Repeat::create(snips, 2), MoveTo::create(0.25f, designPoint(80, 170)), DelayTime::create(0.2f),
        CallFunc::create([this] { Scssior_Move_Position(); }), nullptr));
    if (SettingPanel* fan = settings()) fan->ShowSettingPanel();
    for (auto& a : treeArrows_)
        if (Sprite* arrow = a.get()) arrow->setVisible(false);
    if (Sprite* bg = background())
        bg->runAction(Repeat::create(SoundAction::create("P7_scissor cut.mp3", 0.5f), 6));
    if (Sprite* arrow = treeArrow(pair)) {
        arrow->stopAllActions();
        arrow->setPosition(parkingPoint());
    }
    // Outlasts both the scissors' 3.15 s and the slowest tree, which is gone at 2.2 + 1.5 = 3.7 s.
    // Clearing the selection stops a finger still down from dragging the scissors off their path.
    lockTouch(3.8f);
    clearSelection();
    Leave_Particle_Call(p.leaves);
    for (int j = 0; j < 2; ++j) {
        Sprite* t = tree(p.trees[j]);
        if (!t) continue;
        // The tree falls below the screen in 1.2 s while it shrinks for 1.5 s, keeping its x. Tree
        // 1 starts at 1.6 s and is gone at 3.1 s.
        t->runAction(Sequence::create(
            DelayTime::create(p.sink[j]),
            Spawn::create(ScaleTo::create(1.5f, 0),
                          MoveTo::create(1.2f, Point(t->getPositionX(), -300 * designFactorY())), nullptr),
            nullptr));
    }
    scheduleOnce(
        "Animation_Scssior", [this](float) { Animation_Scssior(); }, 0.1f);
}

// Takes design units and scales them here. At z 20 the leaves fly in front of the scissors at z
// 10.
void Phase7::Leave_Particle_Call(Point designAt) {
    ParticleSystem* leaves = ParticleSystem::create("leaves.plist");
    leaves->setScale(designFactorUniform());
    leaves->setPosition(designPoint(designAt.x, designAt.y));
    addChild(leaves, 20);
}

void Phase7::Animation_Scssior() {
    Animation* frames =
        Animation::createWithFiles({"Animation_Scssior_1.png", "Animation_Scssior_2.png"}, 0.25f);
    // Six rounds of two 0.25 s frames last 3 s. Started 0.1 s after the cut, they end just before
    // the scissors are put away.
    if (Sprite* s = scissors()) s->runAction(Repeat::create(Animate::create(frames), 6));
}

void Phase7::Scssior_Move_Position() {
    if (Sprite* s = scissors()) {
        // Ends whatever is left of the blade animation before the scissors are hidden.
        s->stopAllActions();
        s->setPosition(designPoint(80, 170));
        s->setVisible(false);
    }
    if (Sprite* icon = toolIcon(4)) {
        icon->setVisible(true);
        icon->setPosition(designPoint(80, 170));
    }
    // After the first pair one flag is still false, so no credit is asked for. It takes both cuts,
    // in either order.
    if (pairCut[0] && pairCut[1] && markDone(5)) {
        Appreciation_Vocal_Phase7();
        spinBoard(0, 0.8f, 0.5f);
        sparkleNow();
        if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(434, 330), 0.3f);
    }
}

// --- the completion and the back key

void Phase7::parkOwnTools() {
    for (Sprite* s : {tweezers(), tipBox(), scissors()}) {
        if (!s) continue;
        // Also drops pending callbacks, so a return cut short here cannot bring a tool or icon
        // back into place later.
        s->stopAllActions();
        s->setPosition(parkingPoint());
    }
    tweezers()->setVisible(false);
    scissors()->setVisible(false);
    thornHeld = false;
    // Those dropped callbacks would have shown the icons again, so it is done here instead.
    for (int i : {3, 4})
        if (Sprite* icon = toolIcon(i)) icon->setVisible(true);
}

void Phase7::clearPopupGuards() {
    isTreatment = false;
    P1_Back_Touch_Manage = false;
}

/*
 * Runs a care level in which a girl is treated with five tools and a dog is fed from a bowl. A
 * touch picks a tool from the side panel, a drag carries its sprite together with a hidden hit
 * box, and contact with a target box starts the work. Some tools open a pop-up whose result comes
 * back through a Done_ method; the others finish on the scene itself. Target boxes are invisible,
 * and their opacity doubles as progress: 255 means still to do, lower means done. The field
 * `selected` drives the touch handlers, while the pop-up flags shut them off until the matching
 * Done_ method clears them.
 */
#include "levels/characters/Phase_9.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>

#include <string>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "levels/characters/BoneRider.h"
#include "popups/CharacterSlots.h"
#include "popups/Cloth_Fit_Popup.h"
#include "popups/Dress_Up.h"
#include "popups/Injury_PopUp.h"
#include "popups/Lice_View.h"
#include "shell/Globals.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

// These point at pop-ups that the scene holds as children. They are set when a pop-up opens, and
// being weak they do not keep a closed one alive.
engine::WeakPtr<Dress_Up> dressup9;
engine::WeakPtr<Cloth_Fit_Popup> ClothFitPop9;
engine::WeakPtr<Injury_PopUp> InjuryPop9;
engine::WeakPtr<Lice_View> LicePop9;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// The numbers index the plate, icon, sprite and hit box arrays, build the image names, and are
// also the columns passed to credit. Changing one means changing the tables, the artwork names and
// the credit calls together. Slot 0 is left empty in the tables.
enum Tool { Suspenders = 1, Cotton = 2, Towel = 3, Comb = 4, Bag = 5 };

// Resting places of the plates in design units, 159 apart from top to bottom. They must go through
// design() before use as scene positions.
constexpr Point kHome[6] = {{}, {75, 827}, {75, 668}, {75, 509}, {75, 350}, {75, 191}};
// Positions inside the plate, since the icons are children of the plates and move with them.
constexpr Point kIconAt[6] = {{}, {75, 80}, {72, 80}, {73, 70}, {75, 80}, {75, 80}};
// Offsets from the finger while dragging: the tool sprite, then its hit box.
constexpr Point kToolOffset[6] = {{}, {0, 65}, {0, 65}, {0, 100}, {20, 65}, {15, 100}};
// The hit box need not sit on the sprite's centre: the towel's box is 20 above it (120 against
// 100) and the bag's is 15 below it (85 against 100).
constexpr Point kHitOffset[6] = {{}, {0, 65}, {0, 65}, {0, 120}, {20, 65}, {15, 85}};
// The bowl's resting place, to which both a release and a finished meal return it.
constexpr Point kBowlAt{511, 48};

CharacterValues levelValues() {
    CharacterValues v;
    v.level = 9;
    v.group = CharacterGroup::B;
    v.analyticsName = "Phase_9";
    v.startVoice = "STARTING VOCAL9.mp3";
    v.particles = &Part9_call[1];
    v.particleCount = 5;
    v.hints = &Hint9_call[1];
    v.hintCount = 5;
    v.settings = &Sett9_call;
    // The same four flags are tested by hand in the touch handlers here, so a new pop-up needs its
    // flag in both lists and in those tests.
    v.touchGuards = {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment};
    v.backFlags = {&isClothPopUp, &isLiceOpen, &isInjurtyPopUp, &isTreatment};
    v.endingVoice = "IN THE END9.mp3";
    v.handOverAfter = 4.0f;
    return v;
}

// The four MoveBy wiggle of the cotton and the comb, then `then`.
Action* wiggle(std::function<void()> then) {
    // The moves cancel out, so the tool ends where it was dropped. The callback comes after 4 x
    // 0.2 + 0.2 = 1.0 second.
    return Sequence::create(MoveBy::create(0.2f, Point(15, 0)), MoveBy::create(0.2f, Point(-15, 0)),
                            MoveBy::create(0.2f, Point(15, 0)), MoveBy::create(0.2f, Point(-15, 0)),
                            DelayTime::create(0.2f), CallFunc::create(std::move(then)), nullptr);
}
}  // namespace

// A failed base opening returns before anything of this level is built. After that the order
// matters: the skeleton must exist before the sprites that ride on its bones.
bool Phase_9::init() {
    if (!openCharacterLevel(levelValues())) return false;
    dogFed = false;
    selected = 0;
    tapLock = voiceLock = rubSoundLock = false;
    const float u = designFactorUniform();

    sprite("9Background.png", {384, 512}, true, this, 0);
    Sprite* b = sprite("9Bowl.png", kBowlAt, true, this, 0);
    bowl = b;
    if (b) {
        auto child = [b](const char* image, Point at, int z) {
            Sprite* s = Sprite::create(image);
            s->setPosition(at);
            b->addChild(s, z);
            return s;
        };
        // The pouring food lies at the back, the heap above it and the bowl's front rim on top, so
        // the heap looks as if it sits inside. As children of the bowl they follow it during a
        // drag.
        dogFood = child("Phase9_DogFood.png", {73, 53}, 0);
        food = child("9Food.png", {73, 72}, 1);
        bowlFront = child("9Bowl_Front.png", {73, 53}, 2);
        dogFood->setVisible(false);
        food->setScale(1.2f);
        // The heap's visibility also records whether the bowl is full: only a full bowl can be
        // picked up, and only an empty one can be filled.
        food->setVisible(false);
    }
    board = sprite("treatment_boardTool.png", {715, 59}, true, this, 50);
    panel = sprite("Phase4_Panel.png", {-196, 515}, true, this, 0);
    for (int i = 1; i <= ToolCount; ++i) {
        // Plates start 200 to the left of home, and ToolPanel_Come slides them in.
        Sprite* plate = sprite("Phase4_PanelToolback.png", kHome[i] - Point(200, 0), false, this, 0);
        plates[i] = plate;
        const std::string icon = "Phase9_Panel_Tool" + std::to_string(i) + ".png";
        if (plate) {
            Sprite* s = Sprite::create(icon);
            s->setPosition(kIconAt[i]);
            plate->addChild(s, 1);
            icons[i] = s;
        }
        const std::string use = "Phase9_Use_Tool" + std::to_string(i) + ".png";
        Sprite* t = sprite(use.c_str(), parked(), false, this, 2000);
        if (t) {
            t->setPosition(parked());
            t->setVisible(false);
        }
        tools[i] = t;
    }
    // The bag rests tilted at -40; pourFood turns it by 70 to +30 and then sets it back.
    if (Sprite* bag = tools[Bag].get()) bag->setRotation(-40);
    ToolPanel_Come();

    GameSkeleton* g = createCharacter("Phase_02");
    g->setScale(1.02f * designFactorX(), 1.02f * designFactorY());
    g->setPosition(designPoint(408, 166));
    addChild(g, 10);
    g->setAnimation(1, "Idle_sad", false);
    girl_ = g;
    GameSkeleton* d = createCharacter("Dog1");
    // The negative x scale mirrors the dog.
    d->setScale(-2 * designFactorX(), 2 * designFactorY());
    d->setPosition(designPoint(633, 74));
    addChild(d, 10);
    d->setAnimation(1, "Idle", false);
    dog_ = d;
    // The idles do not loop. This one-second tick, and the dog's below, keep them going by queuing
    // the next one.
    schedule(
        "Normal_animation", [this](float) { Normal_animation(); }, 1.0f);
    schedule(
        "Dog_randomAnimation", [this](float) { Dog_randomAnimation(); }, 1.0f);

    dirtyHair = ride(g, {"p2_durty_hair.png", "Face", {-5, 45}, 0.9f, 0, false, true});
    // The bruise index must match bruiseBoxes, because Done_Injury uses one number for both.
    bruises[1] = ride(g, {"9bruise.png", "Face", {-55, 35}, 1, 0, true, true});
    bruises[2] = ride(g, {"9bruise.png", "bone12", {-10, 0}, 1, 0, true, true});
    const BoneRider left[3] = {{"Phase9_Char_Mud5.png", "Hand_uper_arm_L", {-35, -20}, 1, 15, true, false},
                               {"Phase9_Char_Mud2.png", "Hand_uper_arm_L", {12, 0}, 1, 0, true, false},
                               {"Phase9_Char_Mud3.png", "Hand_uper_arm_L", {-25, -35}, 1, 8, true, false}};
    const BoneRider right[3] = {{"Phase9_Char_Mud1.png", "Hand_Uper_Arm_R", {10, 0}, 1, -20, true, false},
                                {"Phase9_Char_Mud4.png", "Hand_Uper_Arm_R", {5, -20}, 1, -14, true, false},
                                {"Phase9_Char_Mud6.png", "Hand_Uper_Arm_R", {42, -40}, 1, 0, true, false}};
    const BoneRider chest[3] = {{"Phase9_Char_Mud6.png", "bone10", {10, 12}, 0.8f, 0, true, false},
                                {"Phase9_Char_Mud6.png", "bone10", {10, 40}, 0.8f, 0, true, false},
                                {"Phase9_Char_Mud6.png", "bone10", {45, 25}, 0.8f, 0, true, false}};
    // The first index of mud must match mudBoxes: rubbing box k fades the three spots in mud[k].
    // So 1 is the chest group, 2 the left arm and 3 the right arm.
    for (int n = 0; n < 3; ++n) {
        mud[2][n] = ride(g, left[n]);
        mud[3][n] = ride(g, right[n]);
        mud[1][n] = ride(g, chest[n]);
    }
    const Point germAt[4] = {{-70, 130}, {-40, 190}, {20, 180}, {95, 125}};
    const float germTurn[4] = {15, 0, 8, -20};
    for (int n = 0; n < 4; ++n)
        germs[n] = ride(g, {"9Char_HeadGerms.png", "Face", germAt[n], 1, germTurn[n], true, true});

    if (ParticleSystem* ps = ParticleSystem::create("eating_particale.plist")) {
        ps->setScale(designFactorX(), designFactorY());
        ps->setPosition(designPoint(611, 179));
        addChild(ps, 10000);
        // The effect is stopped at once and kept ready; feedDog restarts it when the dog eats.
        ps->stopSystem();
        eating_ = ps;
    }

    // Makes an invisible box that serves only for its position, its area and its opacity flag. It
    // stays hidden throughout, so changing the opacity never shows on screen.
    auto box = [this, u](Point at, float scale, int z) {
        Sprite* s = sprite("Common_Dummy.png", at, false, this, z);
        if (s) {
            s->setScale(scale * u);
            s->setVisible(false);
        }
        return s;
    };
    for (int i = 1; i <= ToolCount; ++i) {
        // One moving box per tool, kept at the parked position while the tool is not in use so
        // that it touches no target.
        Sprite* s = box(parked(), 0.5f, 5000);
        if (s) s->setPosition(parked());
        hitBoxes[i] = s;
    }
    // From here on come the fixed targets, in design units. They are placed by hand over the girl,
    // the bowl and the dog's mouth, and do not follow the skeletons' movement.
    suspendersBox = box({410, 633}, 0.5f, 500);
    bruiseBoxes[1] = box({362, 778}, 0.4f, 5000);
    bruiseBoxes[2] = box({373, 390}, 0.4f, 5000);
    mudBoxes[1] = box({450, 968}, 0.8f, 5000);
    mudBoxes[2] = box({302, 589}, 0.8f, 5000);
    mudBoxes[3] = box({510, 609}, 0.8f, 5000);
    hairBox = box({389, 915}, 0.5f, 500);
    bowlBox = box({428, 155}, 0.5f, 500);
    mouthBox = box({600, 173}, 0.5f, 500);

    finishCharacterOpening();
    // No prompt and no praise while the start voice plays.
    voiceLock = true;
    after("Vocal_Manage", 8.5f, [this] { Vocal_Manage(); });
    setKeypadEnabled(false);
    after("keyPadTouch", 3.0f, [this] { keyPadTouch(); });
    return true;
}

// --- the panel, the idles, the voice

void Phase_9::ToolPanel_Come() {
    // The panel moves 300 to the right, from -196 to 104.
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(EaseExponentialOut::create(MoveTo::create(0.2f, designPoint(104, 515))),
                                   SoundAction::create("Panel Entry.mp3", 0.5f), nullptr));
    // Plate i takes 0.1 x i seconds, so the first lands after 0.1 and the fifth after 0.5. A plate
    // that is still moving cannot be picked, because ccTouchesBegan skips plates with running
    // actions.
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* plate = plates[i].get())
            plate->runAction(Spawn::create(SoundAction::create("Tool entry.mp3", 0.2f),
                                           EaseElastic::create(MoveTo::create(0.1f * i, design(kHome[i]))),
                                           nullptr));
}

void Phase_9::Normal_animation() {
    GameSkeleton* g = girl9();
    if (!g) return;
    // Queue only when nothing waits on track 1.
    skeleton::TrackEntry* current = g->getCurrent(1);
    // The tick may be shorter than the animation, and without this test a growing backlog of sad
    // idles would delay the happy one at the end.
    if (!current || !current->getNext()) g->addAnimation(1, "Idle_sad", false, 0);
}

void Phase_9::Dog_randomAnimation() {
    GameSkeleton* d = dog();
    if (!d) return;
    // Of the 25 values, 8 are multiples of 3 and give Idle_EB, 13 give Idle, and the remaining 4
    // (5, 10, 20, 25) lead to a special move. The value 15 counts as a multiple of 3, since that
    // test comes first.
    const unsigned a = random32() % 25 + 1;
    skeleton::TrackEntry* current = d->getCurrent(1);
    const bool free = !current || !current->getNext();
    if (a % 3 == 0) {
        if (free) d->addAnimation(1, "Idle_EB", false, 0);
    } else if (a % 5 != 0) {
        if (free) d->addAnimation(1, "Idle", false, 0);
    } else {
        // Values 3 and 4 bark, 1 and 2 look around, so half of the special moves are barks: about
        // 2 ticks in 25. Looking around waits its turn in the queue like the idles.
        const unsigned which = (random32() & 3) + 1;
        if (which == 3 || which == 4) {
            // A bark cuts in.
            d->setAnimation(1, which == 3 ? "Bark" : "Bark_EB", false);
            play("Dog_Bark.mp3");
        } else if (free) {
            d->addAnimation(1, which == 2 ? "Lookaround" : "Lookaround_EB", false, 0);
        }
    }
}

// Praise is dropped, not queued, when another voice holds the lock. Taking the lock here also
// keeps prompt quiet while the praise plays.
void Phase_9::Appriciation() {
    if (voiceLock) return;
    voiceLock = true;
    after("Vocal_Manage", 2.0f, [this] { Vocal_Manage(); });
    play(random32() % 2 ? "YOU DID A GREAT JOB .mp3" : "WELL DONE .mp3");
}

// Paired with PutSound: picking something up hides the settings panel, and putting it down shows
// it again.
void Phase_9::TapSound() {
    play("tap button.mp3");
    if (SettingPanel* f = fan()) f->HideSettingPanel();
}

void Phase_9::PutSound() {
    play("put sound.mp3");
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
}

void Phase_9::Stop_Particle() {
    if (ParticleSystem* ps = eating_.get()) ps->stopSystem();
}

// Adds the panel's exit to the base behaviour, and does neither once the level is being left.
void Phase_9::Treatment_Bord_done() {
    if (exiting()) return;
    CharacterLevel::Treatment_Bord_done();
    scheduleToolPanelOut();
}

// The sad idle's tick is stopped first, or it would queue itself again behind the happy one. The
// happy idle is added, not set, so whatever is playing or waiting finishes before it.
void Phase_9::Happy_animation() {
    unschedule("Normal_animation");
    if (GameSkeleton* g = girl9()) g->addAnimation(1, "Idle", false, 0);
}

// Clears the scene for what follows: panel and plates go left by 500, bowl and board left by 1000,
// and the dog right by 1000. The dog's tick is stopped too, so it no longer picks moves or barks
// off screen.
void Phase_9::toolsOutB() {
    Happy_animation();
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(EaseExponentialOut::create(MoveBy::create(0.2f, designPoint(-500, 0))),
                                   SoundAction::create("Panel Exit.mp3", 0.5f), nullptr));
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* plate = plates[i].get())
            plate->runAction(EaseElastic::create(MoveBy::create(0.2f, designPoint(-500, 0))));
    unschedule("Dog_randomAnimation");
    if (GameSkeleton* d = dog()) d->runAction(MoveBy::create(0.3f, designPoint(1000, 0)));
    for (Sprite* s : {bowl.get(), board.get()})
        if (s) s->runAction(MoveBy::create(0.3f, designPoint(-1000, 0)));
}

void Phase_9::dressUpOpened() {
    // The girl is shrunk to nothing but stays in the scene, so the pointers to her and her riders
    // remain valid.
    if (GameSkeleton* g = girl9()) g->setScale(0);
    // The dress-up is found by type among the children, because it is not created here.
    for (Node* child : getChildren())
        if (auto* d = dynamic_cast<Dress_Up*>(child)) dressup9 = d;
}

// --- touch

void Phase_9::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    // The same test opens all three touch handlers. If a pop-up appears while a finger is still
    // down, the later move and release are ignored here; clearTool has already put the tool away
    // by then.
    if (isClothPopUp || isLiceOpen || isInjurtyPopUp || isTreatment) return;
    const Point p = touchPoint;
    if (Sprite* b = board.get(); b && b->boundingBox().containsPoint(p)) {
        // The flag is set before the 0.2 second bounce, not when the board opens, so a second tap
        // during the bounce cannot start another opening.
        isTreatment = true;
        const float u = designFactorUniform();
        b->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u),
                                      CallFunc::create([this] { TreatmentOpen(); }), nullptr));
        if (HintAnimation* h = hintLayer(1)) h->HideHint();
        return;
    }
    Sprite* f = food.get();
    if (Sprite* b = bowl.get(); b && f && f->isVisible() && b->boundingBox().containsPoint(p)) {
        TapSound();
        selected = BowlInHand;
        if (HintAnimation* h = hintLayer(1)) h->HideHint();
        // Raised above everything else for the drag; ccTouchesEnded lowers it again.
        reorderChild(b, 100000);
    }
    for (int i = 1; i <= ToolCount; ++i) {
        Sprite* plate = plates[i].get();
        if (!plate || !plate->boundingBox().containsPoint(p)) continue;
        // tapLock covers the short time in which a released tool flies home, and the action test
        // covers plates still sliding or bouncing.
        if (tapLock || plate->getNumberOfRunningActions() > 0) return;
        take(i);
        return;
    }
}

void Phase_9::take(int tool) {
    TapSound();
    selected = tool;
    const float u = designFactorUniform();
    if (Sprite* plate = plates[tool].get())
        plate->runAction(
            Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
    if (Sprite* icon = icons[tool].get()) icon->setVisible(false);
    if (Sprite* t = tools[tool].get()) {
        // A tool picked again may still be flying home. Unless that sequence is stopped, its last
        // steps would hide the sprite and move it away from the finger.
        t->stopAllActions();
        t->setPosition(touchPoint);
        t->setVisible(true);
    }
    // Points only at targets still at 255, so finished work gets no arrow. Each target of a tool
    // has its own hint layer, which lets rubMud remove the arrow of one patch and leave the
    // others.
    auto arrow = [this](Sprite* box, int layer, int dx, int dy) {
        if (!box || box->getOpacity() != 255) return;
        if (HintAnimation* h = hintLayer(layer)) h->Arrow_hint1(box->getPosition(), 0.1f, 0, dx, dy);
    };
    switch (tool) {
        case Suspenders:
            arrow(suspendersBox.get(), 1, 0, 30);
            break;
        case Cotton:
            arrow(bruiseBoxes[1].get(), 1, 0, 20);
            arrow(bruiseBoxes[2].get(), 2, 0, 20);
            break;
        case Towel:
            arrow(mudBoxes[1].get(), 1, -10, 15);
            arrow(mudBoxes[2].get(), 2, 0, 30);
            arrow(mudBoxes[3].get(), 3, 0, 30);
            break;
        case Comb:
            arrow(hairBox.get(), 1, 0, 20);
            break;
        case Bag: {
            Sprite* box = bowlBox.get();
            Sprite* f = food.get();
            // The bag's arrow also needs an empty bowl, the same condition under which dropMoved
            // lets it pour.
            if (box && box->getOpacity() == 255 && f && !f->isVisible()) {
                if (Sprite* t = tools[Bag].get()) t->setRotation(-40);
                if (HintAnimation* h = hintLayer(1)) h->Arrow_hint(designPoint(509, 101), 0.1f, 0);
            }
            break;
        }
        default:
            break;
    }
    prompt(tool);
}

void Phase_9::prompt(int tool) {
    if (voiceLock) return;
    voiceLock = true;
    after("Vocal_Manage", 3.1f, [this] { Vocal_Manage(); });
    // A box reads as open only at exactly 255. Cotton and towel need all their boxes open, so once
    // one bruise or one patch is done their prompt is no longer spoken.
    auto todo = [](const WeakPtr<Sprite>& box) { return box && box->getOpacity() == 255; };
    const char* line = nullptr;
    if (tool == Suspenders && todo(suspendersBox)) line = "ADJUST THE SUSPENDERS .mp3";
    if (tool == Cotton && todo(bruiseBoxes[1]) && todo(bruiseBoxes[2])) line = "USE THE COTON TO CLEAN .mp3";
    if (tool == Towel && todo(mudBoxes[1]) && todo(mudBoxes[2]) && todo(mudBoxes[3]))
        line = "LET'S CLEAN HER UP .mp3";
    if (tool == Comb && todo(hairBox)) line = "LET'S GROOM HER HAIR .mp3";
    if (tool == Bag && todo(bowlBox)) line = "THE DOGGY IS HUNGRY LET'S GIVE HIM SOME FOOD .mp3";
    if (line) play(line);
}

void Phase_9::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    if (isClothPopUp || isLiceOpen || isInjurtyPopUp || isTreatment) return;
    if (selected >= 1 && selected <= ToolCount) {
        if (Sprite* t = tools[selected].get()) t->setPosition(touchPoint + design(kToolOffset[selected]));
        // The hit box must move before dropMoved runs, since the contact test looks at the box and
        // not at the sprite.
        if (Sprite* h = hitBoxes[selected].get()) h->setPosition(touchPoint + design(kHitOffset[selected]));
        dropMoved();
    } else if (selected == BowlInHand) {
        if (Sprite* b = bowl.get()) b->setPosition(touchPoint + design(Point(0, 60)));
        // The bowl has no hit box of its own and borrows the bag's to find the dog's mouth.
        if (Sprite* h = hitBoxes[Bag].get()) h->setPosition(touchPoint + design(Point(0, 60)));
        if (meets(hitBoxes[Bag].get(), mouthBox.get())) feedDog();
    }
}

// Runs on each move event while a tool is held, so a tool takes effect on contact without waiting
// for the release. Setting `selected` to Dropped ends the drag and stops the next move event from
// triggering the same drop again. The towel is the exception: it stays in hand and works for as
// long as it is rubbed.
void Phase_9::dropMoved() {
    Sprite* hit = hitBoxes[selected].get();
    Sprite* t = tools[selected].get();
    switch (selected) {
        case Suspenders:
            if (!meets(hit, suspendersBox.get())) return;
            PutSound();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            selected = Dropped;
            if (t) {
                t->setPosition(suspendersBox->getPosition());
                t->setRotation(-25);
                // The hop returns to its start and the full turn ends at the same -25 tilt, so
                // only after 0.4 second in place does the pop-up open.
                t->runAction(Sequence::create(Spawn::create(JumpBy::create(0.4f, Point(0, 0), 30, 1),
                                                            RotateBy::create(0.4f, 360), nullptr),
                                              CallFunc::create([this] { ClothOpen(); }), nullptr));
            }
            return;
        case Cotton:
            for (int j = 1; j <= 2; ++j) {
                if (!meets(hit, bruiseBoxes[j].get())) continue;
                PutSound();
                // Remembered for Done_Injury, which has no other way to tell which bruise the
                // pop-up was treating.
                Selected_Injury = j;
                hideArrows(2);
                if (t) {
                    t->setPosition(bruiseBoxes[j]->getPosition());
                    t->runAction(wiggle([this] { InjuryOpen(); }));
                }
                selected = Dropped;
                return;
            }
            return;
        case Towel:
            rubMud();
            return;
        case Comb:
            if (!meets(hit, hairBox.get())) return;
            PutSound();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            selected = Dropped;
            if (t) {
                t->setPosition(hairBox->getPosition());
                t->runAction(wiggle([this] { LiceOpen(); }));
            }
            return;
        case Bag:
            if (meets(hit, bowlBox.get()) && food && !food->isVisible()) pourFood();
            return;
        default:
            return;
    }
}

void Phase_9::rubMud() {
    int k = 0;
    // Stops at the first patch touched, so one move event never cleans two patches.
    for (int j = 1; j <= 3 && !k; ++j)
        if (meets(hitBoxes[Towel].get(), mudBoxes[j].get())) k = j;
    if (!k) return;
    // Move events come far faster than the sound lasts; the lock keeps them from restarting it on
    // top of itself.
    if (!rubSoundLock) {
        rubSoundLock = true;
        play("towel RUB.mp3");
        after("SFXPlayManage", 0.7f, [this] { SFXPlayManage(); });
    }
    Sprite* box = mudBoxes[k].get();
    if (box->getOpacity() == 255) {
        if (HintAnimation* h = hintLayer(k)) h->Hide_Arrow_hint();
        SkeletonSprite* first = mud[k][0].get();
        // The first spot stands for the whole group. Starting from 255, 51 rubs of 5 bring it to
        // 0, and the 52nd takes the other branch and finishes the patch. The bound of 4 keeps the
        // subtraction from going below zero.
        if (first && first->getOpacity() > 4) {
            for (auto& m : mud[k])
                if (m) m->setOpacity(m->getOpacity() - 5);
        } else {
            for (auto& m : mud[k])
                if (m) m->setOpacity(0);
            if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, box->getPosition(), 0.1f);
            after("Appriciation", 0.1f, [this] { Appriciation(); });
            // With 254 the patch counts as done: further rubbing skips it, and take and prompt no
            // longer point to it.
            box->setOpacity(254);
            log("donneee Mud %d", k);
        }
    }
    if (mudBoxes[1]->getOpacity() == 254 && mudBoxes[2]->getOpacity() == 254 &&
        mudBoxes[3]->getOpacity() == 254) {
        // Lowering one box to 253 makes the test above fail from now on. Otherwise each further
        // rub over a clean patch would claim the credit again.
        mudBoxes[1]->setOpacity(253);
        if (credit(3)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
    }
}

void Phase_9::pourFood() {
    PutSound();
    if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
    selected = Dropped;
    if (Sprite* t = tools[Bag].get()) {
        t->setPosition(bowlBox->getPosition() + design(Point(0, 50)));
        // The bag tips for 0.3 second, pours for 0.5 and is home at 1.0, the moment its icon
        // returns. The tilt is restored only after it is hidden, so the turn is not seen.
        t->runAction(Sequence::create(RotateBy::create(0.3f, 70), DelayTime::create(0.5f),
                                      MoveTo::create(0.2f, design(kHome[Bag])), Hide::create(),
                                      RotateTo::create(0.001f, -40), nullptr));
    }
    if (Sprite* icon = icons[Bag].get())
        icon->runAction(Sequence::create(DelayTime::create(1.0f), Show::create(),
                                         CallFunc::create([this] { Tap_Management(); }), nullptr));
    if (Sprite* d = dogFood.get()) {
        // The last pour left this sprite at scale 0 and possibly at the lower point, so both are
        // reset before it falls again.
        d->stopAllActions();
        d->setScale(1);
        d->setPosition(Point(51, 140));
        // Two falls of 0.4 second from the same point look like one longer stream. They begin at
        // 0.3, when the bag is fully tipped, and the heap appears at 0.5, while food is still
        // falling.
        d->runAction(Sequence::create(DelayTime::create(0.3f), Show::create(),
                                      MoveTo::create(0.4f, Point(80, 67)), Place::create(Point(51, 140)),
                                      MoveTo::create(0.4f, Point(80, 67)), ScaleTo::create(0.01f, 0),
                                      Hide::create(), nullptr));
    }
    runAction(Sequence::create(DelayTime::create(0.3f), SoundAction::create("food pour.mp3", 1.0f), nullptr));
    if (Sprite* f = food.get())
        f->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), nullptr));
    if (ParticleSetup* p = particleLayer(1); p && bowl) p->ResetParticle(false, bowl->getPosition(), 1.0f);
    after("Appriciation", 1.0f, [this] { Appriciation(); });
    bowlBox->setOpacity(254);
    if (HintAnimation* h = hintLayer(1)) {
        // The hint runs from the bowl's place towards the dog's mouth, to show that the full bowl
        // is what to drag next.
        const Point from = designPoint(515, 22), to = designPoint(600, 140);
        h->OneWayHintAnimation(1.3f, from.x, from.y, to.x, to.y, 100000, 1);
    }
    // The bag's task is credited for filling the bowl; feeding the dog is handled apart from it in
    // feedDog.
    if (credit(5)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
}

void Phase_9::feedDog() {
    if (ParticleSystem* ps = eating_.get()) ps->resetSystem();
    after("Stop_Particle", 1.0f, [this] { Stop_Particle(); });
    dogFed = true;
    PutSound();
    // Ends the drag, so the next move event cannot feed the dog a second time and the bowl can
    // glide home by itself.
    selected = Dropped;
    if (Sprite* b = bowl.get()) {
        b->setPosition(designPoint(596, 130));
        b->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.2f, design(kBowlAt)), nullptr));
    }
    // The heap shrinks and rises while the dog eats. Once hidden, it gets back its 1.2 scale and
    // drops the same 30, so that the next filling shows it at the right size and place.
    if (Sprite* f = food.get())
        f->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(1.0f, 0), MoveBy::create(1.0f, Point(0, 30)),
                          SoundAction::create("eating.mp3", 1.02f), nullptr),
            Hide::create(), ScaleTo::create(0.01f, 1.2f), MoveBy::create(0.01f, Point(0, -30)), nullptr));
    // Stopping and restarting the tick gives the bark a full second before the dog may choose
    // another move.
    unschedule("Dog_randomAnimation");
    if (GameSkeleton* d = dog()) d->setAnimation(1, "Bark", false);
    schedule(
        "Dog_randomAnimation", [this](float) { Dog_randomAnimation(); }, 1.0f);
    if (ParticleSetup* p = particleLayer(1); p && mouthBox)
        p->ResetParticle(false, mouthBox->getPosition(), 1.25f);
    after("Appriciation", 1.25f, [this] { Appriciation(); });
    // Two seconds leave room for the bowl's return at 1.2 and the praise at 1.25 before the tools
    // leave.
    after("ToolPanel_Out", 2.0f, [this] { ToolPanel_Out(); });
}

void Phase_9::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    if (isClothPopUp || isLiceOpen || isInjurtyPopUp || isTreatment) return;
    if (selected >= 1 && selected <= ToolCount) {
        // Copied because `selected` is cleared at the end of this branch. If the drop already took
        // effect, `selected` no longer names a tool, the branch is skipped and the drop's own
        // animation goes on undisturbed.
        const int i = selected;
        hideArrows(5);
        tapLock = true;
        // Slightly longer than the 0.2 second flight home, so the icon is back before another tool
        // can be taken.
        after("Tap_Management", 0.3f, [this] { Tap_Management(); });
        if (Sprite* h = hitBoxes[i].get()) h->setPosition(parked());
        if (Sprite* icon = icons[i].get())
            icon->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(), nullptr));
        if (Sprite* t = tools[i].get()) {
            t->stopAllActions();
            t->runAction(Sequence::create(MoveTo::create(0.2f, design(kHome[i])), Hide::create(),
                                          MoveTo::create(0.001f, design(parked())), nullptr));
        }
        selected = 0;
    } else if (selected == BowlInHand) {
        // The bowl stays chosen: the next drag brings it back under the finger.
        if (Sprite* b = bowl.get()) {
            b->setPosition(design(kBowlAt));
            reorderChild(b, 1);
        }
    }
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    // Divides by the scale factors, so the logged point is in the same design units as the
    // position tables above.
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x / designFactorX(), touchPoint.y / designFactorY());
}

// --- the pop-ups

void Phase_9::clearTool(int tool) {
    // Each pop-up opener calls this first. It puts the tool away at once, without the flight home,
    // and parks the hit box so it no longer lies on the target when the pop-up closes.
    if (Sprite* h = hitBoxes[tool].get()) h->setPosition(parked());
    if (Sprite* icon = icons[tool].get()) icon->setVisible(true);
    if (Sprite* t = tools[tool].get()) {
        t->stopAllActions();
        t->setVisible(false);
        t->setPosition(parked());
    }
    // The drop is over: the next touch picks afresh.
    if (selected == Dropped) selected = 0;
}

void Phase_9::ClothOpen() {
    if (exiting()) return;
    clearTool(Suspenders);
    // Blocks the scene's touches until Done_ClothFit clears it. The two openers below follow the
    // same pattern with their own flag and Done_ method.
    isClothPopUp = true;
    if (Cloth_Fit_Popup* p = Cloth_Fit_Popup::create()) {
        ClothFitPop9 = p;
        addChild(p, 1000, PopupTag);
    }
}

void Phase_9::InjuryOpen() {
    if (exiting()) return;
    clearTool(Cotton);
    isInjurtyPopUp = true;
    if (Injury_PopUp* p = Injury_PopUp::create()) {
        InjuryPop9 = p;
        addChild(p, 1000, PopupTag);
    }
}

void Phase_9::LiceOpen() {
    if (exiting()) return;
    clearTool(Comb);
    isLiceOpen = true;
    if (Lice_View* p = Lice_View::create()) {
        LicePop9 = p;
        addChild(p, 1000, PopupTag);
    }
}

// Shared ending of the three pop-ups: a burst at the target, the box marked done, then praise.
// `complete` is false when the tool still has work left, so the credit waits for the last piece.
void Phase_9::reported(Sprite* box, float burstDelay, int column, bool complete) {
    if (box) {
        if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, box->getPosition(), burstDelay);
        box->setOpacity(254);
    }
    after("Appriciation", 0.4f, [this] { Appriciation(); });
    if (complete && credit(column)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
}

void Phase_9::Done_ClothFit() {
    logResult("Done_ClothFit");
    // Cleared before the exit test, so the flag does not stay set when the level is being left.
    // The other two Done_ methods keep this order.
    isClothPopUp = false;
    if (exiting()) return;
    CharacterSlots::hide(girl9(), "Dress/dress_2");
    CharacterSlots::show(girl9(), "Dress/dress_1");
    reported(suspendersBox.get(), 0.3f, 1, true);
}

void Phase_9::Done_Injury() {
    logResult("Done_Injury");
    isInjurtyPopUp = false;
    if (exiting()) return;
    // The number is used as an index into arrays whose valid slots here are 1 and 2, so anything
    // else is logged and dropped.
    if (Selected_Injury < 1 || Selected_Injury > 2) {
        log("Phase_9: no bruise %d", Selected_Injury);
        return;
    }
    if (SkeletonSprite* b = bruises[Selected_Injury].get()) b->setVisible(false);
    // A bruise that was never created counts as healed, so it cannot hold up the credit. With both
    // present, healing bruise 1 gives hidden(1) true and hidden(2) false, hence no credit; healing
    // bruise 2 then makes both true.
    auto hidden = [this](int j) { return !bruises[j] || !bruises[j]->isVisible(); };
    reported(bruiseBoxes[Selected_Injury].get(), 1.4f, 2, hidden(1) && hidden(2));
}

void Phase_9::Done_Lice() {
    logResult("Done_Lice");
    isLiceOpen = false;
    if (exiting()) return;
    for (auto& g : germs)
        if (g) g->setVisible(false);
    if (dirtyHair) dirtyHair->setVisible(false);
    // Covers the slots H_01 to H_08; the three lettered ones follow. They go together with the
    // germs and the dirty hair sprite, so the whole uncombed look disappears in one step.
    for (int k = 1; k <= 8; ++k) CharacterSlots::hide(girl9(), "H_0" + std::to_string(k));
    for (const char* s : {"H_a", "H_b", "H_c"}) CharacterSlots::hide(girl9(), s);
    reported(hairBox.get(), 0.3f, 4, true);
}

/*
 * Runs one character level from the sleeping princess to the finished treatment. init() builds the
 * scene, a feather wakes her, and then a panel of tools slides in. A touch picks a tool in
 * sceneBegan, levelMoved drags it and tests it against its target, and levelEnded sends it home;
 * toolCode carries the state between them. A drop switches toolCode to InAction while its
 * animation plays, and a timer or the animation's last step then finishes the job or opens a
 * pop-up. Sprite opacity doubles as a progress mark: 255 means still to do, 254 means used, a
 * difference too small to see.
 */
#include "levels/characters/Phase_4.h"

#include <engine/actions/actions.h>
#include <engine/actions/animate.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/scene/layer.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "kit/HintAnimation.h"
#include "kit/MyEffect.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "popups/Chotli_Popup.h"
#include "popups/Dress_Up.h"
#include "popups/Mack_Up.h"
#include "shell/Globals.h"

using namespace engine;

// These four are weak, so keeping a pop-up here does not keep it alive after the scene drops it.
// Three are set where the pop-up is created, DressupPop in dressUpOpened().
engine::WeakPtr<Dress_Up> DressupPop;
engine::WeakPtr<Mack_Up> MackupPop;
engine::WeakPtr<Chotli_Popup> ChotliPop;
engine::WeakPtr<Phase_4_Clothview> PursePop;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Fills a one-number image name, such as 3 in "phase4_floorItem%d.png" giving
// "phase4_floorItem3.png". snprintf cuts anything beyond 95 characters, so a longer name would
// silently point to a different file.
std::string numbered(const char* format, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// The tables in this block leave entry 0 empty so that tool, pin, rip and braid numbers, which
// start at 1, index them directly. The positions are in design units and have to pass through
// design() or a helper that scales them before they reach a sprite.
constexpr Point kHome[6] = {{}, {75, 815}, {75, 657}, {75, 497}, {75, 343}, {75, 180}};
// Unlike kHome, these are positions inside the tool's back sprite, since the icon is its child,
// and they are used without design().
constexpr Point kIconAt[6] = {{}, {70, 97}, {75, 100}, {65, 100}, {75, 100}, {75, 100}};
constexpr const char* kIcon[6] = {"",
                                  "phase4_niddle.png",
                                  "phase4_lipstick.png",
                                  "phase4_purse.png",
                                  "phase4_megnet.png",
                                  "phase4_comb.png"};
constexpr const char* kInUse[6] = {"",
                                   "phase4_Use_needle.png",
                                   "phase4_lipstick.png",
                                   "phase4_Use_purse.png",
                                   "phase4_Use_megnet.png",
                                   "phase4_Use_comb.png"};
// Offsets from the finger while dragging: the in-use sprite, then its hit area.
constexpr Point kInUseOffset[6] = {{}, {-35, 50}, {-10, 80}, {-60, 100}, {-35, 65}, {-20, 50}};
// The hit area sits apart from the drawn tool: the needle's picture is at the finger plus (-35,
// 50), while its hit area is at plus (-80, 150). Changing a tool's image may call for changing
// both tables.
constexpr Point kHitOffset[6] = {{}, {-80, 150}, {-15, 100}, {-20, 25}, {-50, 35}, {-15, 35}};
constexpr Point kFloorAt[8] = {{},        {265, 204}, {228, 331}, {678, 319},
                               {225, 58}, {675, 74},  {644, 204}, {720, 455}};
constexpr Point kRipAt[4] = {{}, {357, 385}, {397, 499}, {513, 382}};
// Where the needle stitches each rip.
constexpr Point kStitchAt[4] = {{}, {390, 275}, {430, 392}, {545, 285}};
// Rip, pin and braid positions are used inside the princess layer, so compare them with scene
// objects through partBox().
constexpr Point kPinAt[6] = {{}, {358, 885}, {373, 584}, {269, 399}, {552, 464}, {524, 279}};
constexpr Point kBraidAt[5] = {{}, {498, 599}, {492, 602}, {492, 603}, {487, 595}};
// Starts off the left edge; the 300-unit slide in init() brings it to x = -135 + 300 = 165, close
// to kFeatherBack, where a dropped feather returns.
constexpr Point kFeatherHome{-135, 509};
constexpr Point kFeatherBack{163, 510};

// Collects the settings the shared level code is opened with.
CharacterValues levelValues() {
    CharacterValues v;
    v.level = 4;
    v.group = CharacterGroup::B;
    v.analyticsName = "Phase_4";
    v.startVoice = nullptr;  // StartPhaseVocal plays it with the mouth
    // Entry 0 of the particle, and likewise the hint, array is skipped, so the seven entries used
    // are 1 to 7.
    v.particles = &Part4_call[1];
    v.particleCount = 7;
    v.hints = &Hint4_call[1];
    v.hintCount = 7;
    v.settings = &Sett4_call;
    // The flags are handed over by address, so later changes to them are seen. guarded() tests the
    // same four; a new pop-up flag has to be added in all three places.
    v.touchGuards = {&isPurseOpen, &isMakeupOpen, &isHairOpen, &isTreatment};
    v.backFlags = {&isPurseOpen, &isMakeupOpen, &isHairOpen, &isTreatment};
    v.endingVoice = "IN THE END4.mp3";
    v.handOverAfter = 5.0f;
    return v;
}

// Builds a frame animation from image numbers in the order given, which lets the same files open
// the eyes (4 to 1) or blink (1 to 4 and back). Length is frame count times perFrame.
Animate* frames(const char* format, std::initializer_list<int> numbers, float perFrame) {
    std::vector<std::string> files;
    for (int n : numbers) files.push_back(numbered(format, n));
    return Animate::create(Animation::createWithFiles(files, perFrame));
}

// The in-use sprites' wiggles before a pop-up opens.
Action* wiggle(Point step, std::function<void()> then) {
    // Each step is undone by the next, so the sprite ends where it began. Four moves of 0.2 s and
    // a 0.2 s pause mean that the callback runs after 1 s.
    return Sequence::create(MoveBy::create(0.2f, step), MoveBy::create(0.2f, -step),
                            MoveBy::create(0.2f, step), MoveBy::create(0.2f, -step), DelayTime::create(0.2f),
                            CallFunc::create(std::move(then)), nullptr);
}
}  // namespace

bool Phase_4::init() {
    if (!openCharacterLevel(levelValues())) return false;
    pinIndex = 1;
    pinTaken = {};
    SelectedSticker = SelectedBlush = SelectedEyelower = SelectedEyeupper = SelectedGlitter = SelectedLips =
        0;
    SelectedChotli = 0;
    // These flags are globals and outlive the level. One left at true would make guarded() hold
    // from the start, and levelEnded() would no longer release tools.
    isPurseOpen = isMakeupOpen = isHairOpen = false;
    tapLock = voiceLock = false;
    // 0 is an empty hand and 1 to ToolCount a held panel tool. Feather, MagnetWithPin and InAction
    // are further states; InAction means a drop is playing and the finger no longer moves
    // anything.
    toolCode = 0;
    voiceStep = 1;
    const float fx = designFactorX(), fy = designFactorY(), u = designFactorUniform();

    sprite("phase4_bg_ipad.png", {384, 512}, true, this, 0);
    for (int i = 1; i <= FloorItems; ++i)
        floorItems[i] = sprite(numbered("phase4_floorItem%d.png", i).c_str(), kFloorAt[i], false, this, 0);

    panel = sprite("Phase4_Panel.png", {-196, 504}, true, this, 0);
    for (int i = 1; i <= ToolCount; ++i) {
        // Tools wait 200 units left of their slots, for example at x = 75 - 200 = -125, until
        // ToolPanel_Come() moves them in.
        Sprite* back = sprite("Phase4_PanelToolback.png", kHome[i] - Point(200, 0), false, this, 0);
        backs[i] = back;
        if (back) {
            Sprite* icon = Sprite::create(kIcon[i]);
            icon->setPosition(kIconAt[i]);
            back->addChild(icon, 1);
            icons[i] = icon;
        }
        Sprite* t = sprite(kInUse[i], parked(), false, this, 50);
        if (t) t->setPosition(parked());
        inUse[i] = t;
    }
    // One loop fills two arrays: fallingPins is indexed by pin but hitAreas by tool number. It
    // covers every tool's hit area as long as Pins is not smaller than ToolCount.
    for (int i = 1; i <= Pins; ++i) {
        Sprite* pin = sprite("4Char_Niddle.png", {45, 40}, true, this, 50);
        if (pin) {
            pin->setRotation(135);
            pin->setVisible(false);
        }
        fallingPins[i] = pin;
        Sprite* hit = sprite("Common_Dummy.png", parked(), false, this, 1000);
        if (hit) {
            hit->setScale(0.5f * u);
            hit->setPosition(parked());
            hit->setVisible(false);
        }
        hitAreas[i] = hit;
    }
    // Invisible drop zone for a pin on the magnet. It stays put while the plate slides in and out
    // beside it.
    if (Sprite* drop = sprite("Common_Dummy.png", {156, 289}, true, this, 1000)) {
        drop->setScale(fx, 1.2f * fy);
        drop->setVisible(false);
        plateDrop = drop;
    }
    // Targets are hidden sprites used for their boxes and their opacity mark. They are children of
    // the scene, not of the princess layer, so they share coordinates with the hit areas and do
    // not move with her breathing.
    auto target = [this](Point at) {
        Sprite* s = sprite("fire.png", at, false, this, 0);
        if (s) s->setVisible(false);
        return s;
    };
    lapTarget = target({481, 440});
    hairTarget = target({426, 849});
    faceTarget = target({436, 662});

    Layer* layer = Layer::create();
    // With the anchor at the bottom centre, the breathing scale below grows her upwards instead of
    // shifting her base.
    layer->setAnchorPoint({0.5f, 0});
    addChild(layer, 1);
    princess = layer;
    // Parts are placed in the layer at the same depth, so the order of the calls below decides
    // what covers what: eye whites, then eyeballs, then the face, then the eyelids. Moving a line
    // can hide a part.
    auto part = [layer](const char* image, Point at, bool shown = true) {
        Sprite* s = LevelScene::placeSprite(image, at, true, layer, 0);
        if (s) s->setVisible(shown);
        return s;
    };
    backHair = part("4Char_Hair_3.png", {443, 704});
    body = part("4Char_Body.png", {421, 345});
    braid = part("4Char_Chotli1.png", {498, 599}, false);
    whiteL = part("4Char_Whitepart_L.png", {388, 730});
    whiteR = part("4Char_Whitepart_R.png", {489, 730});
    eyeballL = part("4Char_Eyeball_L.png", {388, 726});
    eyeballR = part("4Char_Eyeball_R.png", {484, 725});
    // Kept in scaled units because levelMoved() measures from these points and levelEnded() puts
    // the eyes back on them.
    eyeballHomeL = designPoint(388, 726);
    eyeballHomeR = designPoint(484, 725);
    face = part("4Char_Face.png", {440, 749});
    eyelidL = part("Eye_ani_L_04.png", {390, 727});
    eyelidR = part("Eye_ani_R_04.png", {487, 726});
    browMark = part("4Char_Eyebrow.png", {438, 764}, false);
    eyebrowL = part("Eyebrow_Normal.png", {379, 762});
    eyebrowR = part("Eyebrow_Normal.png", {499, 762});
    if (eyebrowR) eyebrowR->setFlipX(true);
    eyeDirt = part("4Char_Eyedirt.png", {438, 694});
    lipsDirt = part("4Char_Lipsdirt.png", {434, 658});
    frontHair = part("4Char_Hair_1.png", {443, 706});
    lips = part("DressUp_char_NormalLips0.png", {437, 660});
    blush = part("4Char_Blush6.png", {436, 674}, false);
    sideHair = part("4Char_Hair_4.png", {444, 691});
    crown = part("4Char_Crown.png", {478, 877});
    for (int k = 1; k <= Rips; ++k) rips[k] = part(numbered("4Chardress_rip%d.png", k).c_str(), kRipAt[k]);
    topHair = part("4Char_Hair.png", {426, 734});
    for (int k = 1; k <= Pins; ++k) pins[k] = part("4Char_Niddle.png", kPinAt[k]);
    if (pins[4]) pins[4]->setFlipX(true);
    if (pins[5]) pins[5]->setRotation(150);
    lapPurse = part("phase4_Use_purse.png", {468, 491}, false);
    if (Sprite* strap = part("Purse_strip.png", {452, 539}, false)) {
        // Depth -1 puts the strap behind the parts at depth 0, although it is created after most
        // of them.
        layer->reorderChild(strap, -1);
        purseStrap = strap;
    }
    if (Sprite* s = part("4Char_Sticker1.png", {443, 767}, false)) {
        s->setScale(0.6f * fx, 0.6f * fy);
        sticker = s;
    }
    eyeLower = part("4Char_EyeLower1.png", {440, 745}, false);
    eyeUpper = part("4Char_EyeUpper1.png", {438, 753}, false);
    if (Sprite* g = part("4Char_Glitter1.png", {435, 778}, false)) {
        g->setScale(0.8f * fx, 0.7f * fy);
        glitter = g;
    }
    // Slow breathing: 2.5 s up to 101 percent and 2.5 s back, without end. dressUpOpened() has to
    // stop it before it can shrink the layer.
    layer->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(2.5f, 1.01f), ScaleTo::create(2.5f, 1.0f), nullptr)));

    if (ParticleSystem* ps = ParticleSystem::create("Sleep_Plist.plist")) {
        ps->setScale(fx, fy);
        ps->setPosition(designPoint(448, 669));
        layer->addChild(ps, 10000);
        // Created stopped; Open_Mouth() restarts it with each sleeping breath.
        ps->stopSystem();
        sleepParticles = ps;
    }
    // The plate starts at x = -182 and slides 300 units to 118 after 4.5 s, in step with the
    // feather.
    Sprite* pl = sprite("phase4_plate.png", {-182, 539}, true, this, 2);
    plate = pl;
    if (pl) {
        Sprite* pin = Sprite::create("4Char_Niddle.png");
        pin->setPosition({150, 30});
        pin->setRotation(90);
        // Hidden until the magnet drops a pin on the plate, then hidden again when the next pin is
        // picked, so the plate comes in empty.
        pin->setVisible(false);
        pl->addChild(pin);
        platePin = pin;
        pl->runAction(Sequence::create(DelayTime::create(4.5f),
                                       Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                     MoveBy::create(0.5f, designPoint(300, 0)), nullptr),
                                       nullptr));
    }
    if (Sprite* f = sprite("phase4_feather.png", kFeatherHome, true, this, 3)) {
        f->setAnchorPoint({0.5f, 0});
        f->runAction(
            Sequence::create(DelayTime::create(4.5f), MoveBy::create(0.5f, designPoint(300, 0)), nullptr));
        feather = f;
    }
    buildBoardButton();

    // The hint and the spoken line wait 5.3 s because the feather arrives at 4.5 + 0.5 = 5 s. The
    // hint runs from the feather's resting place to the face.
    if (HintAnimation* h = hintLayer(1)) {
        const Point from = designPoint(195, 500), to = designPoint(436, 647);
        h->OneWayHintAnimation(5.3f, from.x, from.y, to.x, to.y, 1000000, 1);
    }
    voiceStep = 1;
    after("Vocal_play", 5.3f, [this] { Vocal_play(); });
    after("StartPhaseVocal", 0.5f, [this] { StartPhaseVocal(); });
    finishCharacterOpening();
    setKeypadEnabled(false);
    after("keyPadTouch", 3.0f, [this] { keyPadTouch(); });
    return true;
}

// Gives a princess part's box in scene coordinates. boundingBox() alone is in the layer's
// coordinates, and hit areas live in the scene, so comparing them directly would ignore the
// layer's position and breathing scale. A null part gives an empty box.
Rect Phase_4::partBox(const Sprite* part) const {
    if (!part) return {};
    const Layer* layer = princess.get();
    return layer ? layer->nodeToParentTransform().applyToRect(part->boundingBox()) : part->boundingBox();
}

// --- sleeping and waking

void Phase_4::StartPhaseVocal() {
    Open_Mouth();
    play("LET'S HELP THE PRINCESS HELP ELLY AND LOOK BEAUTIFUL.mp3");
}

// With Close_Mouth() forms the sleeping loop: 1 s open with particles, 2 s closed, then again. The
// feather's opacity serves as the "still asleep" test; once movedFeather() lowers it to 254,
// neither half does anything or schedules the other.
void Phase_4::Open_Mouth() {
    Sprite* f = feather.get();
    if (!f || f->getOpacity() != 255) return;
    if (ParticleSystem* ps = sleepParticles.get()) ps->resetSystem();
    if (Sprite* l = lips.get()) l->setDisplayFrameWithFile("Lips_Sleep.png");
    after("Close_Mouth", 1.0f, [this] { Close_Mouth(); });
}

void Phase_4::Close_Mouth() {
    Sprite* f = feather.get();
    if (!f || f->getOpacity() != 255) return;
    if (ParticleSystem* ps = sleepParticles.get()) ps->stopSystem();
    if (Sprite* l = lips.get()) l->setDisplayFrameWithFile("char4_Normal.png");
    after("Open_Mouth", 2.0f, [this] { Open_Mouth(); });
}

// Shown while the feather tickles: a jump of zero distance and height 5 bounces the brows five
// times in 1 s and leaves them where they were.
void Phase_4::feather_animation() {
    for (Sprite* brow : {eyebrowL.get(), eyebrowR.get()})
        if (brow) brow->runAction(Repeat::create(JumpBy::create(0.2f, Point(0, 0), 5, 1), 5));
    if (Sprite* l = lips.get()) l->setDisplayFrameWithFile("4Img_Happy.png");
    play("Girl_Happy.mp3");
}

// Wakes her. The feather goes back upright to its resting place and leaves left, the eyelids play
// from frame 4 to frame 1, and the plate leaves too. The tool panel hangs on the end of the
// plate's sequence, so without a plate it would not come.
void Phase_4::OpenCharEyes() {
    if (Sprite* f = feather.get())
        f->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Spawn::create(RotateTo::create(0.2f, 0), MoveTo::create(0.2f, design(Point(165, 509))), nullptr),
            DelayTime::create(0.3f), MoveBy::create(0.5f, designPoint(-300, 0)), nullptr));
    if (Sprite* pl = plate.get())
        pl->runAction(Sequence::create(DelayTime::create(1.0f),
                                       Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                     MoveBy::create(0.5f, designPoint(-300, 0)), nullptr),
                                       CallFunc::create([this] { sad_animation(); }), DelayTime::create(0.5f),
                                       CallFunc::create([this] { ToolPanel_Come(); }), nullptr));
    if (ParticleSystem* ps = sleepParticles.get()) {
        // She does not sleep again, so the particles are moved out of sight as well as stopped;
        // particles already emitted would otherwise linger by her mouth.
        ps->setPosition(parked());
        ps->stopSystem();
    }
    if (Sprite* l = eyelidL.get()) l->runAction(frames("Eye_ani_L_0%d.png", {4, 3, 2, 1}, 0.05f));
    if (Sprite* r = eyelidR.get()) r->runAction(frames("Eye_ani_R_0%d.png", {4, 3, 2, 1}, 0.05f));
}

// --- faces

void Phase_4::sad_animation() {
    for (Sprite* brow : {eyebrowL.get(), eyebrowR.get()})
        if (brow) brow->setDisplayFrameWithFile("Eyebrow_Sad.png");
    if (Sprite* l = lips.get()) l->setDisplayFrameWithFile("DressUp_char_SadLips0.png");
}

// Levels the brows but keeps the SadLips image set, unlike Happy_animation(), which uses the
// NormalLips set. SelectedLips is the number of the chosen lips, and 0 gives the image she starts
// with.
void Phase_4::Normal_animation() {
    for (Sprite* brow : {eyebrowL.get(), eyebrowR.get()})
        if (brow) brow->setDisplayFrameWithFile("Eyebrow_Normal.png");
    if (Sprite* l = lips.get())
        l->setDisplayFrameWithFile(numbered("DressUp_char_SadLips%d.png", SelectedLips));
}

void Phase_4::Happy_animation() {
    for (Sprite* brow : {eyebrowL.get(), eyebrowR.get()})
        if (brow) brow->setDisplayFrameWithFile("Eyebrow_Normal.png");
    if (Sprite* l = lips.get())
        l->setDisplayFrameWithFile(numbered("DressUp_char_NormalLips%d.png", SelectedLips));
}

void Phase_4::EyeBlink_Animation() {
    if (Sprite* l = eyelidL.get()) l->runAction(frames("Eye_ani_L_0%d.png", {1, 2, 3, 4, 3, 2, 1}, 0.03f));
    if (Sprite* r = eyelidR.get()) r->runAction(frames("Eye_ani_R_0%d.png", {1, 2, 3, 4, 3, 2, 1}, 0.03f));
}

// --- the panel, the voice

void Phase_4::ToolPanel_Come() {
    // Reached through a delayed action, so the level may already be closing.
    if (exiting()) return;
    // The plate is off-screen by now, so it can jump down from y = 539 to 239 unseen. Its next
    // slide of 300 units then brings it to (118, 239), next to plateDrop.
    if (Sprite* pl = plate.get()) pl->setPosition(designPoint(-182, 239));
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(SoundAction::create("Panel Entry.mp3", 0.5f),
                                   EaseExponentialOut::create(MoveTo::create(0.2f, designPoint(104, 504))),
                                   nullptr));
    // The duration grows with the slot number, 0.1 s for tool 1 and 0.5 s for tool 5, so they
    // arrive one after another. sceneBegan() refuses a tool while this action runs.
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* back = backs[i].get())
            back->runAction(Sequence::create(EaseElastic::create(MoveTo::create(0.1f * i, design(kHome[i]))),
                                             SoundAction::create("Tool entry.mp3", 0.5f), nullptr));
    // The check keeps a second call from starting a second blink timer.
    if (!isScheduled("Call_EyeBlink"))
        schedule(
            "Call_EyeBlink",
            [this](float) {
                if (!exiting()) Call_EyeBlink();
            },
            3.0f);
}

// Speaks the line for voiceStep. voiceLock keeps lines from overlapping: a request made while it
// is set is dropped, not queued. An unknown step returns before the lock is taken.
void Phase_4::Vocal_play() {
    if (voiceLock) return;
    const char* line = nullptr;
    // Seconds until Vocal_Management() runs, chosen per line. A new recording of another length
    // needs its number changed too.
    float lock = 0;
    switch (voiceStep) {
        case 1:
            line = "USE THE FEATHER TO WAKE UP .mp3", lock = 2.2f;
            break;
        case 2:
            line = "LET'S STITCH THE DRESS .mp3", lock = 1.7f;
            break;
        case 3:
            line = "USE THE MAGNET TO TAKE THE PINS OUT.mp3", lock = 2.2f;
            break;
        case 4:
            line = "LET'S COMB AND BRUSH HER HAIR NOW .mp3", lock = 2.3f;
            break;
        default:
            return;
    }
    play(line);
    voiceLock = true;
    after("Vocal_Management", lock, [this] { Vocal_Management(); });
}

// Praise shares voiceLock with Vocal_play(), so it is skipped while an instruction is being
// spoken, and it holds back instructions for 2 s.
void Phase_4::Appriciation() {
    if (voiceLock) return;
    voiceLock = true;
    after("Vocal_Management", 2.0f, [this] { Vocal_Management(); });
    play(random32() % 2 ? "YOU DID A GREAT JOB .mp3" : "WELL DONE .mp3");
}

void Phase_4::TapSound() {
    play("tap button.mp3");
    if (SettingPanel* f = fan()) f->HideSettingPanel();
}

void Phase_4::PutSound() {
    play("put sound.mp3");
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
}

// Adds the departure of the tools to the shared ending step. It is often called through a timer,
// hence the exit check before anything else.
void Phase_4::Treatment_Bord_done() {
    if (exiting()) return;
    CharacterLevel::Treatment_Bord_done();
    scheduleToolPanelOut();
}

// Clears the tools away with a happy face. The moves are relative: the panel goes from x = 104 to
// -396 and the tool backs from 75 to -425, so they have to be at rest in their places first.
void Phase_4::toolsOutB() {
    Happy_animation();
    if (Sprite* b = boardButtonSprite()) b->runAction(MoveBy::create(0.3f, designPoint(0, -1000)));
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(SoundAction::create("Panel Exit.mp3", 0.5f),
                                   EaseExponentialOut::create(MoveBy::create(0.2f, designPoint(-500, 0))),
                                   nullptr));
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* back = backs[i].get())
            back->runAction(Sequence::create(EaseElastic::create(MoveBy::create(0.2f, designPoint(-500, 0))),
                                             SoundAction::create("Tool entry.mp3", 0.5f), nullptr));
}

void Phase_4::dressUpOpened() {
    if (Layer* layer = princess.get()) {
        // The endless breathing action sets the scale itself; left running, it would bring the
        // layer back from 0 to full size.
        layer->stopAllActions();
        layer->setScale(0);
        layer->setPosition(parked());
    }
    // The dress-up pop-up is not created here, so it is looked up by type among the children. If
    // there is none, DressupPop keeps its old value.
    for (Node* child : getChildren())
        if (auto* d = dynamic_cast<Dress_Up*>(child)) DressupPop = d;
}

// --- touch

bool Phase_4::guarded() const { return isPurseOpen || isMakeupOpen || isHairOpen || isTreatment; }

bool Phase_4::sceneBegan(Point p) {
    // A blocked tool is passed over with continue, so the feather below still gets its chance.
    // tapLock is set for a short while after a tool is released.
    for (int i = 1; i <= ToolCount; ++i) {
        Sprite* back = backs[i].get();
        if (!back || !back->boundingBox().containsPoint(p)) continue;
        // A tool whose drop still plays (a stitch, a wiggle) is not in the panel yet.
        if (tapLock || back->getNumberOfRunningActions() > 0 || acting_[i]) continue;
        pickBack(i);
        return true;
    }
    Sprite* f = feather.get();
    // While it wiggles over her face (or still flies in) it cannot be taken:
    // the waking it started would be lost.
    if (f && f->boundingBox().containsPoint(p) && f->getOpacity() == 255 && toolCode != InAction &&
        f->getNumberOfRunningActions() == 0) {
        pickFeather();
        return true;
    }
    return false;
}

// Takes tool i from the panel: its icon disappears and its in-use sprite appears at the finger,
// first without the offset, which comes with the first move. The switch then points out what is
// left to do with this tool.
void Phase_4::pickBack(int i) {
    // The opacity of floor item 5 is a one-time mark. The first tool taken ends the sad face;
    // later picks skip this, so they do not overwrite a later expression.
    if (Sprite* item = floorItems[5].get(); item && item->getOpacity() == 255) {
        Normal_animation();
        item->setOpacity(254);
    }
    TapSound();
    toolCode = i;
    // Picking a tool while another's drop still plays takes over the hand. Clearing this lets
    // Niddle_Done() see that the hand no longer belongs to the needle.
    actionTool_ = 0;
    const float u = designFactorUniform();
    if (Sprite* back = backs[i].get())
        back->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
    if (Sprite* icon = icons[i].get()) icon->setVisible(false);
    if (Sprite* t = inUse[i].get()) {
        t->setPosition(touchPoint);
        t->setVisible(true);
    }
    HintAnimation* first = hintLayer(1);
    switch (i) {
        case Comb:
            if (Sprite* hair = hairTarget.get();
                hair && hair->getOpacity() == 255 && hair->getNumberOfRunningActions() == 0) {
                // An action with no visible effect, used as a timer: while it runs, picking the
                // comb again repeats neither arrow nor voice for 3 s. Once Show_HairStyle() sets
                // the opacity to 254, the hint stops for good.
                hair->runAction(DelayTime::create(3.0f));
                if (first) first->Arrow_hint(hair->getPosition(), 0.1f, 0);
                voiceStep = 4;
                Vocal_play();
            }
            break;
        case Lipstick:
            if (Sprite* t = faceTarget.get(); t && first && t->getOpacity() == 255)
                first->Arrow_hint1(t->getPosition(), 0.1f, 0, 0, 20);
            break;
        case Purse:
            if (Sprite* t = lapTarget.get(); t && first && t->getOpacity() == 255)
                first->Arrow_hint(t->getPosition(), 0.1f, 0);
            break;
        case Needle: {
            // A rip counts as open while its scale is above 0.5, the size at which stitching
            // pauses. The spoken line is for a dress with nothing stitched yet; with one of the
            // rips closed, the player gets arrows alone.
            bool allOpen = true;
            for (int k = 1; k <= Rips; ++k)
                if (!rips[k] || rips[k]->getScaleX() <= 0.5f) allOpen = false;
            if (allOpen) {
                voiceStep = 2;
                Vocal_play();
            }
            // Each remaining rip gets an arrow on the hint layer of its own number, at the centre
            // of its box. The centre is worked out in scene coordinates because the arrows are
            // outside the princess layer.
            for (int k = 1; k <= Rips; ++k)
                if (Sprite* rip = rips[k].get(); rip && rip->getScaleX() > 0)
                    arrowAt(k,
                            partBox(rip).origin +
                                Point(partBox(rip).size.width / 2, partBox(rip).size.height / 2),
                            k == 1 ? 30 : 20);
            break;
        }
        case Magnet: {
            // As with the needle, the line is spoken while no pin has been removed; later picks
            // show arrows at the pins still visible.
            bool allIn = true;
            for (int k = 1; k <= Pins; ++k)
                if (!pins[k] || !pins[k]->isVisible()) allIn = false;
            if (allIn) {
                voiceStep = 3;
                Vocal_play();
            }
            for (int k = 1; k <= Pins; ++k)
                if (Sprite* pin = pins[k].get(); pin && pin->isVisible())
                    arrowAt(k,
                            partBox(pin).origin +
                                Point(partBox(pin).size.width / 2, partBox(pin).size.height / 2),
                            20);
            break;
        }
        default:
            break;
    }
}

void Phase_4::arrowAt(int layer, Point scenePoint, int dy) {
    if (HintAnimation* h = hintLayer(layer)) h->Arrow_hint1(scenePoint, 0.1f, 0, 0, dy);
}

void Phase_4::pickFeather() {
    TapSound();
    toolCode = Feather;
    actionTool_ = 0;
    const float u = designFactorUniform();
    if (Sprite* f = feather.get()) {
        f->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
        f->setDisplayFrameWithFile("feather_WithoutShadow.png");
    }
    // The feather hint repeats a very large number of times, so it has to be taken down by hand
    // once the feather is held.
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
}

// Runs on each finger move: the eyes follow first, then the held tool is moved and tested.
void Phase_4::levelMoved() {
    const double tx = touchPoint.x, ty = touchPoint.y;
    auto follow = [tx, ty](Sprite* eye, Point home) {
        if (!eye) return;
        // The eye moves one hundredth of the way to the finger, so a touch 400 units to the right
        // shifts it by 4 and it stays within the white.
        const double x = home.x + 0.01 * (tx - home.x), y = home.y + 0.01 * (ty - home.y);
        eye->setPosition(Point(static_cast<float>(x), static_cast<float>(y)));
    };
    follow(eyeballL.get(), eyeballHomeL);
    follow(eyeballR.get(), eyeballHomeR);

    // Has to come before the switch: a successful drop changes toolCode to Magnet, and the switch
    // then lets the same move look for the next pin.
    if (toolCode == MagnetWithPin) movedMagnetWithPin();
    switch (toolCode) {
        case Needle:
            movedNeedle();
            break;
        case Lipstick:
            movedToTarget(Lipstick, faceTarget.get(), {428, 637});
            break;
        case Purse:
            movedToTarget(Purse, lapTarget.get(), {467, 490});
            break;
        case Magnet:
        case MagnetWithPin:
            movedMagnet();
            break;
        case Comb: {
            Sprite* hair = hairTarget.get();
            movedToTarget(Comb, hair, hair ? hair->getPosition() : Point());
            break;
        }
        case Feather:
            movedFeather();
            break;
        default:
            break;
    }
}

// Handles a magnet carrying a pin until it reaches the plate. The hit area tested is the one left
// by the previous move, because movedMagnet() runs afterwards.
void Phase_4::movedMagnetWithPin() {
    // The falling pin follows the finger while invisible, so that letting go makes it drop from
    // the right place.
    if (Sprite* fall = fallingPins[pinIndex].get()) fall->setPosition(touchPoint);
    if (!meets(hitAreas[Magnet].get(), plateDrop.get())) return;
    Sprite* magnet = inUse[Magnet].get();
    if (magnet) MyEffect::SmartJelly(magnet, 0.2f, 0.1f);
    if (pinIndex >= 1 && pinIndex <= Pins) pinTaken[pinIndex] = true;
    // The magnet stays in the hand after a drop, so several pins can be collected in one drag.
    toolCode = Magnet;
    if (magnet) magnet->setDisplayFrameWithFile("phase4_Use_megnet.png");
    if (Sprite* pin = platePin.get()) {
        pin->setVisible(true);
        pin->runAction(Spawn::create(RotateBy::create(0.3f, 360), JumpBy::create(0.3f, Point(0, 0), 40, 1),
                                     SoundAction::create("put in plate.mp3", 0.5f), nullptr));
    }
    Magnet_Done();
    if (Sprite* pl = plate.get())
        pl->runAction(Sequence::create(DelayTime::create(0.4f),
                                       Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                     MoveBy::create(0.2f, designPoint(-300, 0)), nullptr),
                                       nullptr));
    // With, say, four of five pins taken, this ends here and the drag goes on. After the last one
    // the magnet flies home by itself while toolCode remains Magnet until the finger lifts.
    bool all = true;
    for (int k = 1; k <= Pins; ++k) all = all && pinTaken[k];
    if (!all) return;
    burst({443, 454}, 0.1f);
    if (magnet)
        magnet->runAction(Sequence::create(MoveTo::create(0.2f, design(kHome[Magnet])), Hide::create(),
                                           MoveTo::create(0.001f, design(parked())), nullptr));
    if (Sprite* icon = icons[Magnet].get())
        icon->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(), nullptr));
}

void Phase_4::movedNeedle() {
    Sprite* t = inUse[Needle].get();
    Sprite* hit = hitAreas[Needle].get();
    if (t) t->setPosition(touchPoint + design(kInUseOffset[Needle]));
    if (hit) hit->setPosition(touchPoint + design(kHitOffset[Needle]));
    if (!hit) return;
    for (int k = 1; k <= Rips; ++k) {
        Sprite* rip = rips[k].get();
        // Opacity 255 marks a rip not yet stitched. It is lowered at first contact, before any
        // animation, so one rip cannot be started twice.
        if (!rip || rip->getOpacity() != 255 || !hit->boundingBox().intersectsRect(partBox(rip))) continue;
        rip->setOpacity(254);
        PutSound();
        hideArrows(3);
        // Further moves no longer drag the needle, and lifting the finger no longer sends it home;
        // Niddle_Done() does that. acting_ keeps it from being picked again meanwhile.
        toolCode = InAction;
        actionTool_ = Needle;
        acting_[Needle] = true;
        if (t) {
            t->setPosition(design(kStitchAt[k]));
            // One stitch nets (5 - 2, 10 - 8) = (3, 2) and no rotation, so three rounds shift the
            // needle by (9, 6) along the rip.
            Action* round = Sequence::create(
                Spawn::create(MoveBy::create(0.2f, Point(5, 10)), RotateBy::create(0.2f, -10), nullptr),
                Spawn::create(MoveBy::create(0.2f, Point(-2, -8)), RotateBy::create(0.2f, 10), nullptr),
                nullptr);
            t->runAction(Repeat::create(Spawn::create(static_cast<FiniteTimeAction*>(round),
                                                      SoundAction::create("needle sound.mp3", 0.1f), nullptr),
                                        3));
        }
        // The rip closes in 0.4 + 0.6 + 0.4 = 1.4 s. Niddle_Done() follows at 1.45 s because it
        // tests for a scale of exactly 0; if you lengthen this, move that timer too.
        rip->runAction(Sequence::create(ScaleTo::create(0.4f, 0.5f), DelayTime::create(0.6f),
                                        ScaleTo::create(0.4f, 0), nullptr));
        after("Appriciation", 1.3f, [this] { Appriciation(); });
        burst(kRipAt[k], 1.3f);
        after("Niddle_Done", 1.45f, [this] { Niddle_Done(); });
        return;
    }
}

// Shared drag for tools that open a pop-up. On contact the tool is fixed at its target, toolCode
// becomes InAction, and the last step of the short animation calls the opening method.
void Phase_4::movedToTarget(int tool, Sprite* target, Point placeAt) {
    Sprite* t = inUse[tool].get();
    Sprite* hit = hitAreas[tool].get();
    if (t) t->setPosition(touchPoint + design(kInUseOffset[tool]));
    if (hit) hit->setPosition(touchPoint + design(kHitOffset[tool]));
    if (!meets(hit, target)) return;
    PutSound();
    if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
    toolCode = InAction;
    actionTool_ = tool;
    acting_[tool] = true;
    if (!t) return;
    const float u = designFactorUniform();
    switch (tool) {
        case Lipstick:
            t->setPosition(design(placeAt));
            t->runAction(wiggle(Point(15, 0), [this] { MakeupOpen(); }));
            break;
        case Purse:
            t->setPosition(design(placeAt));
            t->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u),
                                          ScaleTo::create(0.2f, designFactorX(), designFactorY()),
                                          CallFunc::create([this] { PurseOpen(); }), nullptr));
            break;
        case Comb:
            // placeAt is already scaled in this case, while the other two pass design units;
            // putting it through design() would scale it twice.
            t->setPosition(placeAt);  // the hair target's own place
            t->runAction(wiggle(Point(0, 10), [this] { HairOpen(); }));
            break;
        default:
            break;
    }
}

// Moves the magnet in both its states, but looks for pins only when it carries none. It takes one
// pin per call, remembers it in pinIndex and brings in the plate.
void Phase_4::movedMagnet() {
    Sprite* t = inUse[Magnet].get();
    Sprite* hit = hitAreas[Magnet].get();
    if (t) t->setPosition(touchPoint + design(kInUseOffset[Magnet]));
    if (hit) hit->setPosition(touchPoint + design(kHitOffset[Magnet]));
    if (toolCode != Magnet || !hit) return;
    for (int k = 1; k <= Pins; ++k) {
        Sprite* pin = pins[k].get();
        if (!pin || !pin->isVisible() || !hit->boundingBox().intersectsRect(partBox(pin))) continue;
        hideArrows(5);
        pinIndex = k;
        toolCode = MagnetWithPin;
        if (t) {
            MyEffect::SmartJelly(t, 0.2f, 0.1f);
            t->setDisplayFrameWithFile("phase4_Use_megnet_withpin.png");
        }
        play("magnet pick.mp3");
        pin->setVisible(false);
        // Hides the pin left from the last drop before the plate comes back into view.
        if (Sprite* pp = platePin.get()) pp->setVisible(false);
        if (Sprite* pl = plate.get())
            pl->runAction(Sequence::create(DelayTime::create(0.2f),
                                           Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                         MoveBy::create(0.3f, designPoint(300, 0)), nullptr),
                                           nullptr));
        return;
    }
}

void Phase_4::movedFeather() {
    Sprite* f = feather.get();
    if (!f) return;
    f->setPosition(touchPoint + design(Point(0, 35)));
    if (!meets(f, faceTarget.get())) return;
    // Either half of the sleeping loop may be pending, so both are cancelled; otherwise a mouth
    // change could be left waiting during the waking.
    unschedule("Close_Mouth");
    unschedule("Open_Mouth");
    PutSound();
    // Marks her as awake: the mouth loop ends and sceneBegan() refuses the feather from now on.
    f->setOpacity(254);
    if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
    toolCode = InAction;
    actionTool_ = Feather;
    f->setPosition(designPoint(470, 640));
    f->setRotation(-90);
    f->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.15f, Point(15, 0)), FlipY::create(true),
                                        MoveBy::create(0.15f, Point(-15, 0)), FlipY::create(false), nullptr),
                       5));
    after("OpenCharEyes", 2.2f, [this] { OpenCharEyes(); });
    after("feather_animation", 0.3f, [this] { feather_animation(); });
}

void Phase_4::levelEnded() {
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x / designFactorX(), touchPoint.y / designFactorY());
    if (Sprite* e = eyeballL.get()) e->setPosition(eyeballHomeL);
    if (Sprite* e = eyeballR.get()) e->setPosition(eyeballHomeR);
    // Under an open pop-up nothing is released here, which is why clearTool() has to empty the
    // hand before the pop-up opens.
    if (guarded()) return;
    releaseHeld();
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
}

// Puts back whatever is held. InAction matches none of the branches on purpose: a drop that is
// still playing finishes by its own timer or callback.
void Phase_4::releaseHeld() {
    if (toolCode >= 1 && toolCode <= ToolCount) {
        const int i = toolCode;
        tapLock = true;
        // The 0.3 s lasts a little longer than the 0.2 s flight home in sendHome(), so no tool is
        // picked while this one is still in the air.
        after("Tap_Management", 0.3f, [this] { Tap_Management(); });
        hideArrows(5);
        if (Sprite* hit = hitAreas[i].get()) hit->setPosition(parked());
        sendHome(i);
        toolCode = 0;
    } else if (toolCode == Feather) {
        if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
        if (Sprite* f = feather.get()) {
            // Its opacity is still 255, so the feather can be taken again after a miss.
            f->setPosition(design(kFeatherBack));
            f->setDisplayFrameWithFile("phase4_feather.png");
        }
        toolCode = 0;
    } else if (toolCode == MagnetWithPin) {
        if (Sprite* pl = plate.get())
            pl->runAction(Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                        MoveBy::create(0.2f, designPoint(-300, 0)), nullptr));
        sendHome(Magnet);
        toolCode = 0;
        if (Sprite* m = inUse[Magnet].get()) m->setDisplayFrameWithFile("phase4_Use_megnet.png");
        if (Sprite* fall = fallingPins[pinIndex].get()) {
            fall->setVisible(true);
            fall->runAction(MoveBy::create(1.0f, designPoint(0, -1000)));
        }
        // A pin dropped past the plate counts as taken as well: it is already out of the dress,
        // and the task could not be completed otherwise.
        if (pinIndex >= 1 && pinIndex <= Pins) pinTaken[pinIndex] = true;
        Magnet_Done();
    }
}

void Phase_4::sendHome(int tool) {
    if (Sprite* icon = icons[tool].get())
        icon->runAction(Sequence::create(DelayTime::create(0.2f), Show::create(), nullptr));
    if (Sprite* t = inUse[tool].get())
        t->runAction(Sequence::create(MoveTo::create(0.2f, design(kHome[tool])), Hide::create(),
                                      MoveTo::create(0.001f, design(parked())), nullptr));
}

void Phase_4::burst(Point at, float delay) {
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, design(at), delay);
}

// --- the needle and the magnet

void Phase_4::Niddle_Done() {
    acting_[Needle] = false;
    // The needle flies home; the hand is reset only if nothing else was taken meanwhile.
    if (Sprite* t = inUse[Needle].get()) {
        // Actions are stopped before sendHome() adds its own; done the other way round, the flight
        // home would be cancelled.
        t->stopAllActions();
        t->setRotation(0);
    }
    sendHome(Needle);
    // If the player has taken the magnet meanwhile, toolCode is Magnet and must stay so; resetting
    // it would leave that tool hanging at the finger.
    if (toolCode == InAction && actionTool_ == Needle) {
        toolCode = 0;
        actionTool_ = 0;
        tapLock = true;
        after("Tap_Management", 0.3f, [this] { Tap_Management(); });
    }
    for (int k = 1; k <= Rips; ++k)
        if (!rips[k] || rips[k]->getScaleX() != 0) return;
    // The first rip's opacity doubles as the mark for the whole dress: 255 open, 254 stitched, 253
    // counted. A later call stops here, so the task is credited once.
    if (rips[1]->getOpacity() != 254) return;
    rips[1]->setOpacity(253);
    if (credit(1)) Treatment_Bord_done();
}

// Called after each pin, whether it landed on the plate or fell. It goes on only when pinTaken is
// set for every pin.
void Phase_4::Magnet_Done() {
    for (int k = 1; k <= Pins; ++k)
        if (!pinTaken[k]) return;
    if (credit(4)) Treatment_Bord_done();
}

// --- the pop-ups

void Phase_4::clearTool(int tool) {
    acting_[tool] = false;
    if (Sprite* hit = hitAreas[tool].get()) hit->setPosition(parked());
    if (Sprite* t = inUse[tool].get()) {
        t->stopAllActions();
        t->setPosition(parked());
        t->setVisible(false);
    }
    if (Sprite* icon = icons[tool].get()) icon->setVisible(true);
    // A tool taken while this one played its drop goes home too: nothing
    // stays in the hand under the pop-up.
    if (toolCode >= 1 && toolCode <= ToolCount && toolCode != tool) {
        // The pop-up's flag is about to be set, and levelEnded() then returns before releasing
        // anything, so the finger lifting would come too late for this tool.
        releaseHeld();
    } else if (toolCode == MagnetWithPin) {
        releaseHeld();
    }
}

// Opens the make-up pop-up once the lipstick's wiggle ends. PurseOpen() and HairOpen() follow the
// same order: empty the hand, set the flag, create, then remember and add the pop-up.
void Phase_4::MakeupOpen() {
    if (exiting()) return;
    clearTool(Lipstick);
    isMakeupOpen = true;
    Mack_Up* popup = Mack_Up::create();
    if (!popup) {
        log("Phase_4: the make-up pop-up could not be made");
        // With no pop-up there is nothing to close, so the flag is taken back here; left set, it
        // would keep the level blocked.
        isMakeupOpen = false;
        return;
    }
    MackupPop = popup;
    addChild(popup, 1000, PopupTag);
}

void Phase_4::PurseOpen() {
    if (exiting()) return;
    clearTool(Purse);
    isPurseOpen = true;
    Phase_4_Clothview* popup = Phase_4_Clothview::create();
    if (!popup) {
        log("Phase_4: the purse pop-up could not be made");
        isPurseOpen = false;
        return;
    }
    PursePop = popup;
    addChild(popup, 1000, PopupTag);
}

void Phase_4::HairOpen() {
    if (exiting()) return;
    clearTool(Comb);
    isHairOpen = true;
    Chotli_Popup* popup = Chotli_Popup::create();
    if (!popup) {
        log("Phase_4: the braid pop-up could not be made");
        isHairOpen = false;
        return;
    }
    ChotliPop = popup;
    addChild(popup, 1000, PopupTag);
}

// A choice of 0 means nothing was selected and hides the part. Other numbers pick the image, which
// is changed before the part is shown so that the old one does not flash up.
void Phase_4::showOrHide(Sprite* layer, const char* image, int choice) {
    if (!layer) return;
    if (choice == 0) {
        layer->setVisible(false);
        return;
    }
    layer->setDisplayFrameWithFile(numbered(image, choice));
    layer->setVisible(true);
}

// Carries the Selected numbers over to her face. The dirt disappears whatever was chosen, so even
// a choice of nothing counts as treated.
void Phase_4::Show_Makeup() {
    logResult("Show_Makeup");
    if (exiting()) return;
    if (Sprite* t = faceTarget.get()) {
        // Ends the lipstick's arrow hint in pickBack(), which looks for 255.
        t->setOpacity(254);
        if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, t->getPosition(), 0.6f);
    }
    after("Appriciation", 0.6f, [this] { Appriciation(); });
    if (Sprite* d = eyeDirt.get()) d->setVisible(false);
    if (Sprite* d = lipsDirt.get()) d->setVisible(false);
    if (Sprite* l = lips.get())
        l->setDisplayFrameWithFile(numbered("DressUp_char_SadLips%d.png", SelectedLips));
    if (credit(2)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
    showOrHide(blush.get(), "4Char_Blush%d.png", SelectedBlush);
    // Odd stickers go to the right at x = 493 and even ones to the left at 381, so sticker 3 sits
    // on the right. A choice of 0 counts as even but is hidden by the next call.
    if (Sprite* s = sticker.get())
        s->setPosition(SelectedSticker % 2 ? designPoint(493, 674) : designPoint(381, 674));
    showOrHide(sticker.get(), "4Char_Sticker%d.png", SelectedSticker);
    showOrHide(eyeLower.get(), "4Char_EyeLower%d.png", SelectedEyelower);
    showOrHide(eyeUpper.get(), "4Char_EyeUpper%d.png", SelectedEyeupper);
    showOrHide(glitter.get(), "4Char_Glitter%d.png", SelectedGlitter);
}

void Phase_4::Show_HairStyle() {
    logResult("Show_HairStyle");
    if (exiting()) return;
    // Images and kBraidAt cover styles 1 to 4. Returning before any change leaves the old hair,
    // the comb's hint and the credit as they were.
    if (SelectedChotli < 1 || SelectedChotli > 4) {
        log("Phase_4: no braid style %d", SelectedChotli);
        return;
    }
    if (Sprite* t = hairTarget.get()) t->setOpacity(254);
    // The braid replaces the loose hair: the back gets another image, and the side and top parts
    // would cover or double it, so they are hidden.
    if (Sprite* h = backHair.get()) h->setDisplayFrameWithFile("Hair_31.png");
    if (Sprite* h = sideHair.get()) h->setVisible(false);
    if (Sprite* h = topHair.get()) h->setVisible(false);
    if (Sprite* b = braid.get()) {
        b->setDisplayFrameWithFile(numbered("4Char_Chotli%d.png", SelectedChotli));
        b->setPosition(design(kBraidAt[SelectedChotli]));
        b->setVisible(true);
    }
    after("Appriciation", 0.2f, [this] { Appriciation(); });
    burst({491, 623}, 0.2f);
    if (credit(5)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
}

void Phase_4::Hide_FloorClothes() {
    logResult("Hide_FloorClothes");
    // Cleared before the exit check, so the flag does not stay set when the level is closing.
    isPurseOpen = false;
    if (exiting()) return;
    if (Sprite* t = lapTarget.get()) t->setOpacity(254);
    // Floor items are scaled to 0 rather than hidden; their opacity is left alone because item 5
    // uses it as a mark for pickBack().
    for (int i = 1; i <= FloorItems; ++i)
        if (Sprite* item = floorItems[i].get()) item->setScale(0);
    after("Appriciation", 0.7f, [this] { Appriciation(); });
    burst({505, 417}, 0.7f);
    if (Sprite* s = lapPurse.get()) s->setVisible(true);
    if (Sprite* s = purseStrap.get()) s->setVisible(true);
    if (credit(3)) after("Treatment_Bord_done", 0.8f, [this] { Treatment_Bord_done(); });
}

// Hides the purse alone; the strap is a separate sprite and keeps its state.
void Phase_4::hideLapPurse() {
    if (Sprite* s = lapPurse.get()) s->setVisible(false);
}

/*
 * Runs a level in which two sleepers are woken with a feather and then cared for with five tools.
 * ccTouchesBegan records what was picked up in selected, ccTouchesMoved drags it and starts a step
 * when its box meets a target, and ccTouchesEnded sends it home. Hidden box sprites are both
 * targets and progress marks: opacity 255 means untouched, less means begun or done. Paint_Wall,
 * Show_HairStyle and Food_Change apply the choices made for wall, hair and meal. When credit()
 * accepts a finished tool, Treatment_Bord_done follows; many steps are linked by named timers
 * whose delays must fit the animations.
 */
#include "levels/characters/Phase_10.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/layer.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>
#include <engine/store/file_utils.h>

#include <cstdio>
#include <string>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/MyEffect.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "kit/Treatment_Bord.h"
#include "kit/ZorderChangeAction.h"
#include "levels/characters/BoneRider.h"
#include "painting/Pain_View.h"
#include "popups/CharacterSlots.h"
#include "popups/Chotli_Popup.h"
#include "popups/Food_PopUp.h"
#include "shell/Globals.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

// These weak pointers do not own their nodes, so users test the pointer before each use. In the
// arrays, slot 0 is left empty because layers and sleepers are counted from 1.
engine::WeakPtr<SettingPanel> Sett10_call;
engine::WeakPtr<ParticleSetup> Part10_call[10];
engine::WeakPtr<HintAnimation> Hint10_call[10];
engine::WeakPtr<Treatment_Bord> TreatmentPop10;
engine::WeakPtr<Pain_View> PaintPop10;
engine::WeakPtr<Chotli_Popup> ChotliPop10;
engine::WeakPtr<Food_PopUp> FoodPop10;
engine::WeakPtr<engine::ParticleSystem> Brush_Part[3];
engine::WeakPtr<engine::ParticleSystem> Eating_Part[3];

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Entry 0 is a filler in these tables, so a tool, sleeper or cobweb number can be used directly as
// the index. Positions are in design units and are scaled when used.
constexpr Point kHome[6] = {{}, {75, 827}, {75, 668}, {75, 509}, {75, 350}, {75, 191}};
constexpr Point kIconAt[6] = {{}, {75, 80}, {72, 75}, {73, 80}, {75, 80}, {74, 80}};
// Offsets from the finger while dragging: the tool sprite, then its hit box.
constexpr Point kToolOffset[6] = {{}, {0, 65}, {-50, 100}, {0, 75}, {-50, 25}, {15, 100}};
// For tool 2 and a finger at design point (300, 400), the sprite is drawn at (250, 500) and its
// hit box lies at (200, 580).
constexpr Point kHitOffset[6] = {{}, {0, 65}, {-100, 180}, {0, 75}, {-120, 25}, {15, 85}};
constexpr Point kMouth[3] = {{}, {585, 680}, {332, 736}};
constexpr Point kFeed[3] = {{}, {585, 684}, {332, 746}};
// Entries 1 to 4 lie on the girl and 5 to 8 on the boy. The order must match the webs table in
// buildSleepers, because one number selects the box, the cobweb and the hint arrow.
constexpr Point kWeb[9] = {{},         {604, 853}, {513, 753}, {645, 608}, {568, 514},
                           {337, 915}, {288, 681}, {292, 504}, {376, 679}};
constexpr Point kFeatherRest{163, 550};
constexpr Point kTrayOut{-300, 310};
constexpr Point kTrayIn{97, 310};
constexpr Point kFoodPlateAt{453, 368};
// Plate 3 has four items and the others three. The empty entries are padding, so itemCount() must
// agree with this table or an item would be laid at (0, 0).
constexpr Point kItems[5][5] = {{},
                                {{}, {464, 430}, {413, 385}, {505, 410}, {}},
                                {{}, {470, 410}, {408, 370}, {500, 365}, {}},
                                {{}, {405, 400}, {495, 400}, {400, 370}, {469, 360}},
                                {{}, {400, 410}, {500, 410}, {480, 362}, {}}};
const char* const kItemFormat[5] = {"", "p2_F1_%d.png", "p2_F2_%d.png", "p2_F3_%d.png", "p2_F4_%d.png"};

bool plateInRange(int plate) { return plate >= 1 && plate <= 4; }

CharacterValues levelValues() {
    CharacterValues v;
    v.level = 10;
    v.group = CharacterGroup::B;
    v.analyticsName = "Phase_10";
    v.startVoice = "10STARTING VOCAL.mp3";
    // Passing the address of element 1 keeps slot 0 out of use: five particle layers take slots 1
    // to 5. The eight hints are needed because take() can point an arrow at each of the eight
    // cobwebs.
    v.particles = &Part10_call[1];
    v.particleCount = 5;
    v.hints = &Hint10_call[1];
    v.hintCount = 8;
    v.settings = &Sett10_call;
    v.touchGuards = {&isTreatment, &isPaintPopUp, &isHairOpen, &isFoodPopUp};
    v.backFlags = {&isFoodPopUp, &isPaintPopUp, &isHairOpen, &isTreatment};
    v.captureGuard = true;
    v.endingVoice = "BE CAREFUL THE WITCH IS BACK WITH THE MAGICAL TRICKS .mp3";
    v.handOverAfter = 4.0f;
    return v;
}

void retexture(Sprite* s, const std::string& file) {
    if (!s) return;
    // If the image cannot be loaded, the sprite keeps its old picture. The rectangle is set along
    // with the texture, since the new image may differ in size and would otherwise be cropped or
    // stretched.
    if (Texture2D* t = TextureCache::getInstance().addImage(file)) {
        s->setTexture(t);
        s->setTextureRect(Rect(Point(0, 0), t->getContentSize()));
    }
}

// Home in 0.2 s, hidden, then parked.
Action* homeAndPark(Point home) {
    return Sequence::create(MoveTo::create(0.2f, designPoint(home.x, home.y)), Hide::create(),
                            MoveTo::create(0.001f, designPoint(10000, 10000)), nullptr);
}

// The 0.2 s equals the slide in homeAndPark, so the icon reappears on its plate just as the tool
// sprite arrives there and hides.
Action* showLater() { return Sequence::create(DelayTime::create(0.2f), Show::create(), nullptr); }
}  // namespace

Point Phase_10::itemPoint(int plate, int item) {
    // Numbers outside the table give (0, 0), which looks like a real point, so callers should pass
    // only a plate and item they have already checked.
    return plateInRange(plate) && item >= 1 && item <= itemCount(plate) ? kItems[plate][item] : Point();
}

Sprite* Phase_10::foodItem(int plate, int item) const {
    // Null also covers the states "no meal yet" (plate 0) and "nothing picked" (item 0), which is
    // why the callers test the result and not the numbers.
    return plateInRange(plate) && item >= 1 && item <= itemCount(plate) ? food_[plate][item].get() : nullptr;
}

// --- the opening

bool Phase_10::init() {
    if (!openCharacterLevel(levelValues())) return false;
    selected = 0;
    tapLock = voiceLock = brushSoundLock = false;
    foam = {};
    webFlags = {};
    sleeper = eater = currentWeb = eaten = picked = mealPlate = 0;
    foodReady = holding = false;
    // The tile layer below is new and empty, so the tags can start over without meeting older
    // tiles.
    surface.tileTag = PaintedSurface::FirstTileTag;

    wall = sprite("p10_Ipad_Wall.png", {384, 512}, true, this, 0);
    Layer* layer = Layer::create();
    layer->setContentSize({768 * designFactorX(), 1024 * designFactorY()});
    addChild(layer, 0);
    surfaceLayer = layer;
    sprite("p10_Ipad_curtain.png", {384, 512}, true, this, 0);
    sprite("p10_Ipad_Floor.png", {384, 512}, true, this, 0);
    // greyWall is the tinted base that Paint_Wall renders together with the tiles; paintedWall
    // then shows the saved result. They share one layer with the tiles, and both stay hidden until
    // a painting is applied.
    greyWall = sprite("p10_Ipad_Gray_wall.png", {384, 512}, true, layer, 0);
    paintedWall = sprite("p10_Ipad_Gray_wall.png", {384, 512}, true, layer, 0);
    for (Sprite* s : {greyWall.get(), paintedWall.get()})
        if (s) s->setVisible(false);
    board = sprite("treatment_boardTool.png", {715, 59}, true, this, 50);

    buildSleepers();
    table = sprite("10_BGtable.png", {462, 222}, true, this, 0);
    plate = sprite("10_Plate.png", kFoodPlateAt, true, this, 0);
    foodPlate = sprite("Phase10_Use_Tool5.png", kFoodPlateAt, true, this, 0);
    if (Sprite* f = foodPlate.get()) f->setVisible(false);
    buildPanel10();
    buildBoxes();

    // The tray brings the feather in at 6.5 s; later it takes the cobwebs.
    Sprite* t = sprite("phase4_plate.png", {-203, 557}, true, this, 5);
    tray = t;
    if (t) {
        Sprite* web = Sprite::create("10Boy_Web3.png");
        web->setPosition(Point(150, 30));
        web->setRotation(90);
        web->setVisible(false);
        t->addChild(web);
        trayWeb = web;
        // Waits 6.5 s, then moves 300 to the right: the tray goes from x -203 to 97, the x of
        // kTrayIn. The feather below has the same delay and distance, so the two travel as one.
        t->runAction(Sequence::create(DelayTime::create(6.5f),
                                      Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                    MoveBy::create(0.5f, designPoint(300, 0)), nullptr),
                                      nullptr));
    }
    Sprite* f = sprite("phase4_feather.png", {-145, 550}, true, this, 5);
    feather = f;
    if (f) {
        // Position and rotation now refer to the middle of the feather's lower edge, so tickle()
        // turns it about that end.
        f->setAnchorPoint({0.5f, 0});
        f->runAction(
            Sequence::create(DelayTime::create(6.5f), MoveBy::create(0.5f, designPoint(300, 0)), nullptr));
    }
    if (HintAnimation* h = hintLayer(1)) {
        const Point from = designPoint(195, 550), to = designPoint(kMouth[Girl].x, kMouth[Girl].y - 25);
        h->OneWayHintAnimation(7.2f, from.x, from.y, to.x, to.y, 1000000, 1);
    }
    // The voice starts as the feather arrives: 6.5 s of waiting plus 0.5 s of movement.
    runAction(Sequence::create(DelayTime::create(7.0f),
                               SoundAction::create("USE THE WEATHER TO AKE THEM UP .mp3", 2.0f), nullptr));

    buildFood();
    surface.addBrushes(this);
    for (int p = Girl; p <= Boy; ++p) {
        // Created once and stopped at once; brushMoved and Eating_Animation restart these systems
        // with resetSystem() instead of building new ones.
        if (ParticleSystem* ps = ParticleSystem::create("brushu.plist")) {
            ps->setScale(designFactorX(), designFactorY());
            ps->setPosition(designPoint(kMouth[p].x, kMouth[p].y - 10));
            addChild(ps, 100);
            ps->stopSystem();
            Brush_Part[p] = ps;
        }
        if (ParticleSystem* ps = ParticleSystem::create("eating_particale.plist")) {
            ps->setScale(designFactorX(), designFactorY());
            ps->setPosition(designPoint(kMouth[p].x, kMouth[p].y - 10));
            addChild(ps, 100);
            ps->stopSystem();
            Eating_Part[p] = ps;
        }
    }

    finishCharacterOpening();
    // The keypad is off for the opening; keyPadTouch() is called 3 s later.
    setKeypadEnabled(false);
    after("keyPadTouch", 3.0f, [this] { keyPadTouch(); });
    return true;
}

void Phase_10::buildSleepers() {
    if (GameSkeleton* g = createCharacter("Girl_game_coman_character")) {
        g->setScale(0.91f * designFactorX(), 0.91f * designFactorY());
        g->setToSetupPose();
        g->setPosition(designPoint(578, 145));
        addChild(g, 0);
        g->setAnimation(1, "Sleeping", true);
        // Must be stored before Hide_Slots(), which fetches the girl through girl10() and returns
        // without doing anything when there is none.
        girl_ = g;
        Hide_Slots();
    }
    if (GameSkeleton* b = createCharacter("Phase_10_Change")) {
        b->setScale(0.9f * designFactorX(), 0.9f * designFactorY());
        b->setToSetupPose();
        b->setPosition(designPoint(332, 115));
        addChild(b, 0);
        b->setAnimation(1, "Sleeping", true);
        boy_ = b;
        for (const char* z : {"Z", "Z2", "Z3"}) CharacterSlots::hide(b, z);
    }
    GameSkeleton* g = girl10();
    GameSkeleton* b = boy();
    const BoneRider webs[Webs + 1] = {{},
                                      {"10Girl_Web1.png", "Face_main", {15, 120}, 1, 15, true, true},
                                      {"10Girl_Web4.png", "Face_main", {-70, 0}, 1, 15, true, false},
                                      {"10Girl_Web3.png", "bone26", {5, -25}, 1, 15, true, false},
                                      {"10Girl_Web2.png", "bone3", {-15, 30}, 1, 15, true, false},
                                      {"10Boy_Web1.png", "hair", {30, 10}, 1, 15, false, false},
                                      {"10Boy_Web2.png", "bone3", {-50, 40}, 1, 15, false, false},
                                      {"10Boy_Web3.png", "bone3", {-40, -150}, 1, 15, false, false},
                                      {"10Boy_Web4.png", "bone3", {50, 40}, 1, 15, false, false}};
    // The first four cobwebs ride on the girl's bones and the rest on the boy's, so they follow
    // the sleepers' animations while the boxes used for hit tests stay at fixed points.
    for (int k = 1; k <= Webs; ++k) cobwebs[k] = ride(k <= 4 ? g : b, webs[k]);
    messyHair = ride(g, {"10Girl_messy_hair.png", "Face_main", {15, 20}, 1, 15, true, true});
}

void Phase_10::buildPanel10() {
    panel = sprite("Phase4_Panel.png", {-196, 515}, true, this, 0);
    for (int i = 1; i <= ToolCount; ++i) {
        // Plates start 200 left of home, the first at x -125, and wait there until ToolPanel_Come
        // slides them in.
        Sprite* p = sprite("Phase4_PanelToolback.png", kHome[i] - Point(200, 0), false, this, 0);
        plates[i] = p;
        if (p) {
            Sprite* icon = Sprite::create("Phase10_Panel_Tool" + std::to_string(i) + ".png");
            // The icon is a child of the plate, so its position is in the plate's own coordinates
            // and is not scaled again. It moves and bounces with the plate.
            icon->setPosition(kIconAt[i]);
            p->addChild(icon, 1);
            icons[i] = icon;
        }
        const std::string use = "Phase10_Use_Tool" + std::to_string(i) + ".png";
        Sprite* t = sprite(use.c_str(), parked(), false, this, 2000);
        if (t) {
            // Tools wait hidden and parked; take() brings one to the finger, and homeAndPark or
            // clearTool puts it away again.
            t->setPosition(parked());
            t->setVisible(false);
        }
        tools[i] = t;
    }
    if (Sprite* icon = icons[Paint].get()) icon->setRotation(-20);
    if (Sprite* clipper = tools[Clipper].get()) clipper->setRotation(200);
}

void Phase_10::buildBoxes() {
    const float u = designFactorUniform();
    // The boxes are invisible, but their bounds still serve for hit tests and their opacity, which
    // is never seen, stores state. Making one visible or fading it would disturb the level's
    // progress.
    auto box = [this, u](Point at, float scale, int z) {
        Sprite* s = sprite("Common_Dummy.png", at, false, this, z);
        if (s) {
            s->setScale(scale * u);
            s->setVisible(false);
        }
        return s;
    };
    for (int i = 1; i <= ToolCount; ++i) {
        // The toothbrush gets a much smaller box than the other tools, so it has to be brought
        // right up to a mouth before brushing counts.
        Sprite* s = box(parked(), i == Toothbrush ? 0.1f : 0.25f, 5000);
        if (s) s->setPosition(parked());
        hitBoxes[i] = s;
    }
    for (int p = Girl; p <= Boy; ++p) {
        mouthBoxes[p] = box(kMouth[p], 0.2f, 5000);
        // Never placed: only their opacity is read.
        sleepMarkers[p] = box(parked(), 0.2f, 5000);
        // Feeding needs boxes of its own, because brushMoved parks a mouth box once that mouth is
        // clean. These are twice the size, which makes a mouth easier to hit with food.
        feedBoxes[p] = box(kFeed[p], 0.4f, 5000);
    }
    wallBox = box({477, 965}, 0.25f, 500);
    hairBox = box({519, 813}, 0.25f, 500);
    foodBox = box({447, 371}, 0.25f, 500);
    // This box stays put while the tray slides in and out. That is harmless because only a clipper
    // carrying a cobweb is tested against it, and picking one up also calls the tray in.
    trayBox = box({139, 342}, 0.7f, 500);
    for (int k = 1; k <= Webs; ++k) webBoxes[k] = box(kWeb[k], 0.25f, 5000);
}

void Phase_10::buildFood() {
    for (int n = 1; n <= 4; ++n)
        for (int i = 1; i <= itemCount(n); ++i) {
            char name[32];
            // The loops begin at 1, so the empty format of entry 0 is never used. The longest name
            // here, such as p2_F3_4.png, is well within the 32 bytes.
            std::snprintf(name, sizeof name, kItemFormat[n], i);
            Sprite* s = sprite(name, parked(), true, this, 0);
            if (!s) continue;
            s->setScale(0.4f * designFactorX(), 0.4f * designFactorY());
            s->setPosition(parked());
            food_[n][i] = s;
        }
}

// The girl sleeps in dress 8, shoes 16, hair 3 and the level's crown.
void Phase_10::Hide_Slots() {
    // Must run again after each reset of the girl to her setup pose, since the reset brings the
    // default slots back. Open_Eyes does so before it starts the waking animation.
    GameSkeleton* g = girl10();
    if (!g) return;
    using CharacterSlots::Family;
    std::vector<std::string> hidden = {"purse",  "purse2", "Cap", "Hair_back/default_hair_back",
                                       "Hair/2", "Hair/3", "H_a", "H_b",
                                       "H_c",    "Z",      "Z2",  "Z3"};
    // Adds the slot names of items first to last, both included, so that one hide() call can deal
    // with the whole list.
    auto family = [&hidden](Family f, int first, int last) {
        for (int n = first; n <= last; ++n)
            for (const std::string& name : CharacterSlots::names(f, n)) hidden.push_back(name);
    };
    family(Family::HeadMarks, 1, 8);
    family(Family::Necklace, 1, 10);
    family(Family::Socks, 1, 10);
    family(Family::Shoes, 1, 20);
    family(Family::Earrings, 1, 16);
    family(Family::Hair, 2, 4);
    family(Family::Dress, 1, 21);
    family(Family::HandBag, 1, 11);
    family(Family::Crown, 1, 15);
    family(Family::Bracelets, 1, 16);
    for (const char* name :
         {"Dress/dress_1_Back", "Phase_4Hair/BAck_hair", "Phase_4Hair/hair", "Sandle/B_Leg", "Sandle/F_Leg",
          "Sandle/R_Leg/Sandle", "Sandle/B_Leg2", "Phase_4Hair/Hair_1", "hair_1", "Phase_4Hair/Hair_3"})
        hidden.emplace_back(name);
    family(Family::Phase10Hair, 1, 4);
    family(Family::Braids, 1, 4);
    // Hide first, show afterwards: the hidden ranges include dress 8, shoes 16 and hair 3, so the
    // other order would leave the girl without them.
    CharacterSlots::hide(g, hidden);
    CharacterSlots::showItem(g, Family::Shoes, 16);
    CharacterSlots::show(g, std::vector<std::string>{"Dress/dress_8", "Dress/Dreess_8_back",
                                                     "Dress/Dress_8_up", "Hair/Hair_3", "Crown/Phase_10"});
}

// --- voice, idles and happiness

void Phase_10::TapSound() {
    // Tap and put sounds come as a pair with the settings panel: it is hidden while something is
    // in the hand and shown again when the thing is put down.
    play("tap button.mp3");
    if (SettingPanel* f = fan()) f->HideSettingPanel();
}

void Phase_10::PutSound() {
    play("put sound.mp3");
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
}

void Phase_10::Appriciation() {
    // voiceLock is shared with prompt(), so praise and tool prompts do not talk over each other.
    // Praise that arrives while the lock is held is dropped, not queued.
    if (voiceLock) return;
    voiceLock = true;
    after("Vocal_Manage", 2.0f, [this] { Vocal_Manage(); });
    play(random32() % 2 ? "YOU DID A GREAT JOB .mp3" : "WELL DONE .mp3");
}

namespace {
// Queues the idle unless something already waits on track 1.
void queueIdle(GameSkeleton* s, const char* tired, const char* plain) {
    if (!s) return;
    // The first draw of 1 to 21 is tired for 7 values, the multiples of 3. Otherwise a second draw
    // adds 5 values, the multiples of 4. Together that is 1/3 + 2/3 * 5/21 = 31/63, a little under
    // half.
    const unsigned a = random32() % 21 + 1;
    bool isTired = a % 3 == 0;
    if (!isTired) isTired = (random32() % 21 + 1) % 4 == 0;
    skeleton::TrackEntry* current = s->getCurrent(1);
    // The timers call this every second or two, often faster than an animation ends. Without the
    // check, entries would pile up on the track and delay later ones.
    if (current && current->getNext()) return;
    s->addAnimation(1, isTired ? tired : plain, false, 0);
}
}  // namespace

void Phase_10::Idel_Animation() { queueIdle(girl10(), "Idle_sad2", "Idle_sad"); }
void Phase_10::Idel_AnimationB() { queueIdle(boy(), "Idle_Sad_Eb", "Idle_Sad"); }

void Phase_10::Happy_Animation() {
    if (exiting()) return;
    // Stopping the timer keeps a sad idle from being queued right behind the three happy runs.
    // Call_Happy starts the timer again later.
    unschedule("Idel_Animation");
    if (GameSkeleton* g = girl10()) {
        g->setAnimation(1, "Happy", false);
        g->addAnimation(1, "Happy", false, 0);
        g->addAnimation(1, "Happy", false, 0);
    }
    // A running timer scheduled again would only change its interval: keep it.
    if (!isScheduled("Call_Happy"))
        schedule(
            "Call_Happy", [this](float) { Call_Happy(); }, 3.0f);
}

void Phase_10::Happy_AnimationB() {
    if (exiting()) return;
    unschedule("Idel_AnimationB");
    if (GameSkeleton* b = boy()) {
        b->setAnimation(1, "Happy", false);
        b->addAnimation(1, "Happy", false, 0);
        b->addAnimation(1, "Happy", false, 0);
    }
    // The timer is shared with the girl: whichever sleeper is happy first starts it, and
    // Call_Happy looks after both idles.
    if (!isScheduled("Call_Happy"))
        schedule(
            "Call_Happy", [this](float) { Call_Happy(); }, 3.0f);
}

// Re-arms an idle that something stopped; a running one keeps its pace (the
// boy his 2.0 s).
void Phase_10::Call_Happy() {
    if (exiting()) return;
    if (!isScheduled("Idel_Animation"))
        schedule(
            "Idel_Animation", [this](float) { Idel_Animation(); }, 1.0f);
    if (!isScheduled("Idel_AnimationB"))
        schedule(
            "Idel_AnimationB", [this](float) { Idel_AnimationB(); }, 1.0f);
}

// --- the feather and the waking

bool Phase_10::featherTakeable() const {
    // While it wiggles at a face the waking is still on its way: a re-grab
    // could tickle the other sleeper before it lands and lose a waking.
    Sprite* f = feather.get();
    // Counting running actions also keeps the feather out of reach during its entrance and its
    // slide home, when a pending move would pull it away from the finger.
    return f && f->getNumberOfRunningActions() == 0 && !isScheduled("Open_Eyes") &&
           !isScheduled("Feather_Back");
}

void Phase_10::tickle(int p) {
    // Anything below 255 means this sleeper has been woken, so ccTouchesMoved will not tickle the
    // same one twice.
    if (Sprite* m = sleepMarkers[p].get()) m->setOpacity(254);
    sleeper = p;
    PutSound();
    Sprite* f = feather.get();
    if (!f) return;
    // The feather's opacity counts the wakings: 255 at the start, 254 after one, 253 after both.
    // Feather_Back compares with 253, so nothing else may change this opacity.
    f->setOpacity(f->getOpacity() - 1);
    if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
    // Dropped matches no branch of the move and end handlers, so the finger can no longer drag the
    // feather or send it home during the wiggle.
    selected = Dropped;
    f->setPosition(p == Girl ? designPoint(620, 632) : designPoint(345, 679));
    f->setRotation(-90);
    // Five rounds of 0.15 + 0.15 s take 1.5 s, just under the 1.6 s after which Feather_Back stops
    // the feather's actions. The eyes open during the wiggle, at 0.5 s.
    f->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.15f, designPoint(15, 0)), FlipY::create(true),
                         MoveBy::create(0.15f, designPoint(-15, 0)), FlipY::create(false), nullptr),
        5));
    after("Open_Eyes", 0.5f, [this] { Open_Eyes(); });
    after("Feather_Back", 1.6f, [this] { Feather_Back(); });
}

void Phase_10::Open_Eyes() {
    if (sleeper == Girl) {
        if (GameSkeleton* g = girl10()) {
            g->setToSetupPose();
            Hide_Slots();
            g->setAnimation(1, "Sleeping_To_WakeUp", false);
        }
        // The idle only queues behind the current animation, so this timer cannot cut the waking
        // short.
        schedule(
            "Idel_Animation", [this](float) { Idel_Animation(); }, 1.0f);
        play("10Girl_Sleeping_To_Wakeup.mp3");
    } else if (sleeper == Boy) {
        if (GameSkeleton* b = boy()) {
            b->setToSetupPose();
            // The reset brought his sleep letters back.
            for (const char* z : {"Z", "Z2", "Z3"}) CharacterSlots::hide(b, z);
        }
        play("Boy_Sleeping_To_Wakeup.mp3");
        if (GameSkeleton* b = boy()) b->setAnimation(1, "Sleeping_To_Wakeup", false);
        schedule(
            "Idel_AnimationB", [this](float) { Idel_AnimationB(); }, 2.0f);
    }
}

void Phase_10::Feather_Back() {
    Sprite* f = feather.get();
    if (!f) return;
    // Taken from the sleeper last tickled; with no such box the particles would appear at the
    // origin.
    const Point mouth = mouthBoxes[sleeper] ? mouthBoxes[sleeper]->getPosition() : Point();
    f->stopAllActions();
    // The wiggle flips the sprite on each half round, so the flip is cleared in case the stop came
    // in the middle of one.
    f->setFlipY(false);
    auto back = [] {
        return Spawn::create(RotateTo::create(0.2f, 0),
                             MoveTo::create(0.2f, designPoint(kFeatherRest.x, kFeatherRest.y)), nullptr);
    };
    // Both sleepers are awake. The feather takes 0.2 s back, waits 0.3 s and leaves in 0.3 s; the
    // tray waits 0.5 s and leaves in 0.3 s, so they go together. The tool panel follows at 1.0 s,
    // after both are out.
    if (f->getOpacity() == 253) {
        f->runAction(Sequence::create(back(), DelayTime::create(0.3f),
                                      MoveBy::create(0.3f, designPoint(-300, 0)), nullptr));
        if (Sprite* t = tray.get()) {
            t->stopAllActions();
            t->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.3f, designPoint(-300, 0)),
                                          nullptr));
        }
        if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, mouth, 0.1f);
        after("ToolPanel_Come", 1.0f, [this] { ToolPanel_Come(); });
    } else {
        after("Appriciation", 0.1f, [this] { Appriciation(); });
        if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, mouth, 0.1f);
        f->runAction(back());
    }
}

void Phase_10::ToolPanel_Come() {
    if (Sprite* t = tray.get()) {
        t->stopAllActions();
        // The tray now serves the cobwebs: it waits off screen at height 310, the height of
        // kTrayIn and kTrayOut, until moveTray calls it.
        t->setPosition(designPoint(-203, 310));
    }
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(EaseExponentialOut::create(MoveTo::create(0.2f, designPoint(104, 515))),
                                   SoundAction::create("Panel Entry.mp3", 0.5f), nullptr));
    // Each plate takes 0.1 s longer than the one before, from 0.1 to 0.5 s, so they arrive one
    // after another from the first to the last.
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* p = plates[i].get())
            p->runAction(Spawn::create(SoundAction::create("Tool entry.mp3", 0.2f),
                                       EaseElastic::create(MoveTo::create(0.1f * i, design(kHome[i]))),
                                       nullptr));
}

// --- the board and the end

void Phase_10::TreatmentOpen() {
    CharacterLevel::TreatmentOpen();
    // The base class adds the board under PopupTag; it is looked up here to keep a typed weak
    // pointer, and a child of another type is ignored.
    if (auto* b = dynamic_cast<Treatment_Bord*>(getChildByTag(PopupTag))) TreatmentPop10 = b;
}

void Phase_10::Treatment_Bord_done() {
    if (exiting()) return;
    CharacterLevel::Treatment_Bord_done();
    // The base class handles the board first; only then is the tools' exit scheduled.
    scheduleToolPanelOut();
}

void Phase_10::toolsOutB() {
    for (GameSkeleton* s : {girl10(), boy()})
        if (s) s->setAnimation(1, "Happy", true);
    if (Sprite* p = panel.get())
        p->runAction(Spawn::create(EaseExponentialOut::create(MoveBy::create(0.2f, designPoint(-500, 0))),
                                   SoundAction::create("Panel Exit.mp3", 0.5f), nullptr));
    for (int i = 1; i <= ToolCount; ++i)
        if (Sprite* p = plates[i].get())
            p->runAction(EaseElastic::create(MoveBy::create(0.2f, designPoint(-500, 0))));
    if (Sprite* b = board.get()) b->runAction(MoveBy::create(0.3f, designPoint(0, -1000)));
    // These three stand in the room and not on the panel, so they do not slide but are moved out
    // at once.
    for (Sprite* s : {table.get(), plate.get(), foodPlate.get()})
        if (s) s->setPosition(parked());
}

void Phase_10::endingOpens() {
    for (GameSkeleton* s : {girl10(), boy()})
        if (s) s->runAction(MoveBy::create(0.3f, designPoint(1000, 0)));
}

// --- touch

void Phase_10::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    // While a pop-up or the board is open, touches must not reach the tools behind it.
    if (isTreatment || isPaintPopUp || isHairOpen || isFoodPopUp) return;
    const Point p = touchPoint;
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
    // The board is tested first and ends the touch, so nothing lying under it is picked up as
    // well.
    if (Sprite* b = board.get(); b && b->boundingBox().containsPoint(p)) {
        play("tap button.mp3");
        // Set before the 0.2 s bounce, not when the board opens, so that a second tap during the
        // bounce is refused by the guard above.
        isTreatment = true;
        const float sx = b->getScaleX(), sy = b->getScaleY();
        b->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * sx, 0.9f * sy),
                                      ScaleTo::create(0.1f, sx, sy),
                                      CallFunc::create([this] { TreatmentOpen(); }), nullptr));
        return;
    }
    Sprite* f = feather.get();
    if (f && f->boundingBox().containsPoint(p) && featherTakeable()) {
        retexture(f, "feather_WithoutShadow.png");
        TapSound();
        selected = Feather;
        const float sx = f->getScaleX(), sy = f->getScaleY();
        f->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * sx, 0.9f * sy),
                                      ScaleTo::create(0.1f, sx, sy), nullptr));
    } else {
        // Only the first plate under the finger counts. If that tool is locked or its plate is
        // still moving, the search ends without trying another.
        for (int i = 1; i <= ToolCount; ++i) {
            Sprite* pl = plates[i].get();
            if (!pl || !pl->boundingBox().containsPoint(p)) continue;
            if (!tapLock && pl->getNumberOfRunningActions() == 0) take(i);
            break;
        }
    }
    pickFood(p);
}

void Phase_10::take(int tool) {
    TapSound();
    selected = tool;
    const float u = designFactorUniform();
    if (Sprite* pl = plates[tool].get())
        pl->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * u), ScaleTo::create(0.1f, u), nullptr));
    if (Sprite* icon = icons[tool].get()) icon->setVisible(false);
    if (Sprite* t = tools[tool].get()) {
        // The tool may still be on its way home from the last use; without the stop, its remaining
        // actions would hide and park it in the player's hand.
        t->stopAllActions();
        t->setPosition(touchPoint);
        t->setVisible(true);
    }
    auto arrowAt = [this](int layer, const WeakPtr<Sprite>& box, Point by) {
        if (HintAnimation* h = hintLayer(layer); h && box)
            h->Arrow_hint(box->getPosition() + design(by), 0.1f, 0);
    };
    switch (tool) {
        case Paint:
            arrowAt(1, wallBox, {});
            break;
        case Clipper:
            // One arrow for each cobweb still on a sleeper, with hint layer k for cobweb k, so
            // clipperMoved can remove just the arrow of the one it takes.
            for (int k = 1; k <= Webs; ++k)
                if (cobwebs[k] && cobwebs[k]->isVisible()) arrowAt(k, webBoxes[k], {0, 20});
            break;
        case Comb:
            arrowAt(1, hairBox, {});
            break;
        case Toothbrush:
            // Both idles stop so that they do not queue up behind the looping yellow teeth
            // animations. ccTouchesEnded starts them again when the brush is released.
            unschedule("Idel_Animation");
            unschedule("Idel_AnimationB");
            // Opacity 0 marks a clean mouth, which gets neither the animation nor an arrow. The
            // girl uses hint layer 1 and the boy layer 2, the two layers brushMoved hides.
            if (mouthBoxes[Girl] && mouthBoxes[Girl]->getOpacity() != 0) {
                if (GameSkeleton* g = girl10()) g->setAnimation(1, "Idle_yello_teeth", true);
                arrowAt(1, mouthBoxes[Girl], {0, 20});
            }
            if (mouthBoxes[Boy] && mouthBoxes[Boy]->getOpacity() != 0) {
                if (GameSkeleton* b = boy()) b->setAnimation(1, "Yellow_Teeth_Idle", true);
                arrowAt(2, mouthBoxes[Boy], {0, 20});
            }
            break;
        case FoodPlate:
            arrowAt(1, foodBox, {});
            break;
        default:
            break;
    }
    prompt(tool);
}

void Phase_10::prompt(int tool) {
    if (voiceLock) return;
    // The lock is taken even if no line turns out to fit, so praise is also held back for these
    // 3.1 s.
    voiceLock = true;
    after("Vocal_Manage", 3.1f, [this] { Vocal_Manage(); });
    // A line is spoken only while its marker is still untouched. PaintOpen, for example, sets the
    // plate to 254, and from then on the paint prompt stays silent.
    auto todo = [](const WeakPtr<Sprite>& s) { return s && s->getOpacity() == 255; };
    const char* line = nullptr;
    if (tool == Paint && todo(plates[Paint])) line = "LET'S DESIGNAND PAINT THE WA;LL .mp3";
    if (tool == Clipper) {
        // All eight boxes must still be at 255, so the prompt stops once a cobweb has reached the
        // tray, but it can return if the only one taken was let go on the way.
        bool all = true;
        for (int k = 1; k <= Webs; ++k) all = all && todo(webBoxes[k]);
        if (all) line = "LET'S REMOVE THE WEB WITH THE CLIPP[ER .mp3";
    }
    if (tool == Comb && todo(hairBox)) line = "BRUSH AND GROOM THE HAIR .mp3";
    if (tool == Toothbrush && todo(mouthBoxes[Girl])) line = "NOW IT'S BRUSHING TIME .mp3";
    if (tool == FoodPlate && todo(foodBox)) line = "PLACE IT ON THE PLATE .mp3";
    if (line) play(line);
}

void Phase_10::pickFood(Point p) {
    if (!foodReady || holding || !plateInRange(mealPlate)) return;
    // The highest-numbered item under the finger is the one held.
    int found = 0;
    for (int i = 1; i <= itemCount(mealPlate); ++i) {
        Sprite* s = foodItem(mealPlate, i);
        // Items with running actions are left alone: they are being eaten or are sliding back to
        // the plate.
        if (s && s->boundingBox().containsPoint(p) && s->getNumberOfRunningActions() == 0) found = i;
    }
    if (!found) return;
    picked = found;
    // Lifts the item above the others, whose z is 1 to 4, while it is held. ccTouchesEnded gives
    // it back its own number as z.
    if (Sprite* s = foodItem(mealPlate, found)) reorderChild(s, 10);
    TapSound();
    selected = 0;
    holding = true;
    if (mealPlate == 1) log("Pick_Food==%d", found);
}

void Phase_10::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    // A clipper with a cobweb has its own state but uses the same sprite, hit box and offsets as
    // the empty one.
    const int tool = selected == Carrying ? Clipper : selected;
    if (tool >= 1 && tool <= ToolCount) {
        if (Sprite* t = tools[tool].get()) t->setPosition(touchPoint + design(kToolOffset[tool]));
        if (Sprite* h = hitBoxes[tool].get()) h->setPosition(touchPoint + design(kHitOffset[tool]));
        toolMoved();
    } else if (selected == Feather) {
        if (Sprite* f = feather.get()) {
            f->setPosition(touchPoint + design(Point(0, 35)));
            auto asleep = [this](int p) { return sleepMarkers[p] && sleepMarkers[p]->getOpacity() == 255; };
            // The else-if allows one tickle per move, and tickle() changes selected, so the other
            // sleeper needs a new grab of the feather.
            if (meets(f, mouthBoxes[Girl].get()) && asleep(Girl))
                tickle(Girl);
            else if (meets(f, mouthBoxes[Boy].get()) && asleep(Boy))
                tickle(Boy);
        }
    }
    // Runs whatever is selected, because food is tracked by holding and not by selected.
    feedMoved();
}

void Phase_10::toolMoved() {
    Sprite* t = tools[selected == Carrying ? Clipper : selected].get();
    switch (selected) {
        case Paint:
            if (!meets(hitBoxes[Paint].get(), wallBox.get())) return;
            PutSound();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            // Dropped does two things here: later moves cannot trigger the step again, and
            // ccTouchesEnded does not call sendHome, which would stop this sequence before its
            // last step opens the pop-up. The comb and the food plate below rely on the same rule.
            selected = Dropped;
            if (t) {
                t->setPosition(wallBox->getPosition());
                t->runAction(Sequence::create(RotateBy::create(0.4f, -20),
                                              CallFunc::create([this] { PaintOpen(); }), nullptr));
            }
            return;
        case Clipper:
        case Carrying:
            clipperMoved();
            return;
        case Comb:
            if (!meets(hitBoxes[Comb].get(), hairBox.get())) return;
            PutSound();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            selected = Dropped;
            if (t) {
                t->setPosition(hairBox->getPosition());
                // Four swings of 0.2 s and a 0.2 s pause open the pop-up after 1.0 s. Turns and
                // shifts cancel out (-20 + 20, -15 + 15), so the comb needs no rotation reset
                // afterwards, unlike the paint tool.
                auto swing = [](float turn, float dx) {
                    return Spawn::create(RotateBy::create(0.2f, turn),
                                         MoveBy::create(0.2f, designPoint(dx, 0)), nullptr);
                };
                t->runAction(Sequence::create(swing(-20, -15), swing(20, 15), swing(-20, -15), swing(20, 15),
                                              DelayTime::create(0.2f),
                                              CallFunc::create([this] { HairstyleOpen(); }), nullptr));
            }
            return;
        case Toothbrush:
            brushMoved();
            return;
        case FoodPlate:
            if (!meets(hitBoxes[FoodPlate].get(), foodBox.get())) return;
            PutSound();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            selected = Dropped;
            if (t) {
                const float u = designFactorUniform();
                t->setPosition(design(kFoodPlateAt));
                t->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f * u),
                                              ScaleTo::create(0.2f, designFactorX(), designFactorY()),
                                              CallFunc::create([this] { FoodOpen(); }), nullptr));
            }
            return;
        default:
            return;
    }
}

void Phase_10::moveTray(Point to, float delay, float seconds) {
    Sprite* t = tray.get();
    if (!t) return;
    // A cobweb taken while the tray still slides out must not be undone by it.
    t->stopAllActions();
    // Moves to a fixed point and not by a distance, because the stop above can leave the tray
    // anywhere along its way.
    t->runAction(Sequence::create(DelayTime::create(delay),
                                  Spawn::create(SoundAction::create("Tool entry.mp3", 0.5f),
                                                MoveTo::create(seconds, design(to)), nullptr),
                                  nullptr));
}

void Phase_10::clipperMoved() {
    Sprite* hit = hitBoxes[Clipper].get();
    Sprite* clipper = tools[Clipper].get();
    // The clipper alternates between two states: empty, when it looks for a cobweb, and carrying,
    // when only the tray matters. One move therefore never takes a second cobweb.
    if (selected == Clipper) {
        for (int k = 1; k <= Webs; ++k) {
            Sprite* box = webBoxes[k].get();
            if (!box || box->getOpacity() != 255 || !meets(hit, box)) continue;
            // Remembered so that the tray can tick off this cobweb, or ccTouchesEnded can put it
            // back.
            currentWeb = k;
            if (HintAnimation* h = hintLayer(k)) h->Hide_Arrow_hint();
            // A box at 254 is passed over by the search above, so a taken cobweb cannot be taken
            // again.
            box->setOpacity(254);
            selected = Carrying;
            if (clipper) {
                MyEffect::SmartJelly(clipper, 0.2f, 0.1f);
                retexture(clipper, "Phase10_Use_Tool22.png");
            }
            play("thorn pick.mp3");
            if (SkeletonSprite* web = cobwebs[k].get()) web->setVisible(false);
            // The tray must arrive empty, without the cobweb shown from the last drop.
            if (Sprite* w = trayWeb.get()) w->setVisible(false);
            moveTray(kTrayIn, 0.2f, 0.3f);
            return;
        }
        return;
    }
    if (!meets(hit, trayBox.get())) return;
    if (clipper) {
        MyEffect::SmartJelly(clipper, 0.2f, 0.1f);
        retexture(clipper, "Phase10_Use_Tool2.png");
    }
    // Counted only here, at the tray. A cobweb that was lifted but let go on the way never sets
    // its flag.
    if (currentWeb >= 1 && currentWeb <= Webs) webFlags[currentWeb] = true;
    selected = Clipper;  // the clipper stays in the hand for the next cobweb
    if (Sprite* w = trayWeb.get()) {
        w->stopAllActions();
        w->setVisible(true);
        // A full turn and a jump of zero distance end where they began, so the cobweb keeps its
        // angle and place on the tray for next time.
        w->runAction(Spawn::create(RotateBy::create(0.3f, 360), JumpBy::create(0.3f, Point(0, 0), 100, 1),
                                   SoundAction::create("put in plate.mp3", 0.5f), nullptr));
    }
    // The wait of 0.4 s lets the 0.3 s jump of the cobweb finish before the tray leaves.
    moveTray(kTrayOut, 0.4f, 0.2f);
    for (int k = 1; k <= Webs; ++k)
        if (!webFlags[k]) return;
    after("Appriciation", 0.2f, [this] { Appriciation(); });
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(319, 662), 0.1f);
    if (ParticleSetup* p = particleLayer(2)) p->ResetParticle(false, designPoint(584, 597), 0.1f);
    Happy_Animation();
    sendHome(Clipper);
    if (Sprite* h = hitBoxes[Clipper].get()) h->setPosition(parked());
    // The clipper has already been sent home, so clearing selected keeps ccTouchesEnded from doing
    // it a second time when the finger lifts.
    selected = 0;
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    if (credit(Clipper)) {
        Happy_Animation();
        Happy_AnimationB();
        Treatment_Bord_done();
    }
}

void Phase_10::stopFoam(int p) {
    if (ParticleSystem* ps = Brush_Part[p].get()) ps->stopSystem();
    foam[p] = false;
}

void Phase_10::brushMoved() {
    Sprite* hit = hitBoxes[Toothbrush].get();
    for (int p = Girl; p <= Boy; ++p) {
        Sprite* mouth = mouthBoxes[p].get();
        if (!mouth || !meets(hit, mouth)) {
            // Only this mouth's foam stops: the other may be brushed now.
            stopFoam(p);
            continue;
        }
        // Limits the brushing sound to one start per second, however many move events arrive.
        if (!brushSoundLock) {
            brushSoundLock = true;
            play("teeth brush.mp3");
            after("Manage_BrushSFX", 1.0f, [this] { Manage_BrushSFX(); });
        }
        eater = p;
        // The flag restarts the foam only on first contact; without it, each move event would
        // reset the system and the foam could never build up.
        if (!foam[p]) {
            if (ParticleSystem* ps = Brush_Part[p].get()) ps->resetSystem();
            foam[p] = true;
        }
        hideArrows(2);
        const int o = mouth->getOpacity();
        // Trace from 255: 12 moves reach 15, the 13th wraps to 251, the 25th gives 11, the 26th
        // wraps to 247 and the 38th gives 7. The 39th finds a value of 9 or less and ends the
        // brushing. Another step size or threshold changes this count.
        if (o <= 9) {
            if (o != 0) {
                if (ParticleSetup* ps = particleLayer(1); ps && feedBoxes[p])
                    ps->ResetParticle(false, feedBoxes[p]->getPosition(), 0.1f);
                // 0 is the lasting mark of a clean mouth, read by take() and Done_Brush. Parking
                // the box as well keeps the brush from meeting it again.
                mouth->setOpacity(0);
                mouth->setPosition(parked());
                if (ParticleSystem* ps = Brush_Part[p].get()) {
                    ps->stopSystem();
                    ps->setPosition(parked());
                }
                foam[p] = false;
                happy(p);
                after("Done_Brush", 0.5f, [this] { Done_Brush(); });
            }
        } else {
            // 20 off, wrapping below 0 as a byte does: 39 moves clean a mouth.
            mouth->setOpacity(static_cast<uint8_t>((o + 256 - 20) % 256));
        }
        return;
    }
}

void Phase_10::feedMoved() {
    if (!holding || !foodReady) return;
    Sprite* item = foodItem(mealPlate, picked);
    if (!item) return;
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
    item->setPosition(touchPoint);
    for (int p = Girl; p <= Boy; ++p) {
        if (!meets(item, feedBoxes[p].get())) continue;
        eater = p;
        if (mealPlate == 1) log("Selected_Person==%d", p);
        if (SettingPanel* f = fan()) f->ShowSettingPanel();
        // Cleared before anything else happens, so one item is eaten and counted once, and lifting
        // the finger does not send it back to the plate.
        holding = false;
        // Touches stay off until SetTouch() runs: after 0.2 + 1.0 s for food, or 0.6 s for the
        // drink.
        setTouchEnabled(false);
        // Item 3 of plate 1 is drunk, not eaten: it is held at the mouth by Drink_Animation
        // instead of shrinking away there.
        if (mealPlate == 1 && picked == 3) {
            Drink_Animation();
            log("Pick_Food==3");
        } else {
            after("Eating_Animation", 0.2f, [this] { Eating_Animation(); });
            item->runAction(Sequence::create(MoveTo::create(0.2f, design(kMouth[p])),
                                             ScaleTo::create(1.0f, 0), MoveTo::create(0, design(parked())),
                                             CallFunc::create([this] { SetTouch(); }), nullptr));
            if (mealPlate == 1) log("Pick_Food==2");
        }
        // Counted on contact, so with the last item the meal is credited while it is still being
        // eaten. Food_Change sets the count back to 0.
        if (++eaten == itemCount(mealPlate)) Empty_Plate();
        return;
    }
}

void Phase_10::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (exiting() || !readTouch(touches)) return;
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x / designFactorX(), touchPoint.y / designFactorY());
    stopFoam(Girl);
    stopFoam(Boy);
    if (selected >= 1 && selected <= ToolCount) {
        const int i = selected;
        // The lock of 0.3 s outlasts the 0.2 s slide home, so a tool cannot be grabbed while it is
        // still returning.
        tapLock = true;
        after("Tap_Management", 0.3f, [this] { Tap_Management(); });
        hideArrows(Webs);
        sendHome(i);
        // Undoes the stop made in take(), which silenced both idles for the yellow teeth.
        if (i == Toothbrush) {
            schedule(
                "Idel_Animation", [this](float) { Idel_Animation(); }, 1.0f);
            schedule(
                "Idel_AnimationB", [this](float) { Idel_AnimationB(); }, 1.0f);
        }
        selected = 0;
    } else if (selected == Carrying) {
        hideArrows(Webs);
        moveTray(kTrayOut, 0, 0.2f);
        sendHome(Clipper);
        if (Sprite* c = tools[Clipper].get()) retexture(c, "Phase10_Use_Tool2.png");
        selected = 0;
        // Let go before the tray: the cobweb goes back on its sleeper.
        if (currentWeb >= 1 && currentWeb <= Webs) {
            // Back at 255 the box can be found by the clipper again. webFlags needs no change, as
            // it is set only at the tray.
            if (Sprite* box = webBoxes[currentWeb].get()) box->setOpacity(255);
            if (SkeletonSprite* web = cobwebs[currentWeb].get()) web->setVisible(true);
        }
    } else if (selected == Feather) {
        if (Sprite* f = feather.get()) {
            retexture(f, "phase4_feather.png");
            f->setPosition(design(kFeatherRest));
        }
        if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
        selected = 0;
    }
    if (holding) {
        holding = false;
        if (Sprite* item = foodItem(mealPlate, picked)) {
            // The item returns to its place on the plate and takes its number as z again, which
            // restores the stacking Food_Change set up.
            item->runAction(Sequence::create(MoveTo::create(0.2f, design(itemPoint(mealPlate, picked))),
                                             ZorderChangeAction::create(picked), nullptr));
        }
    }
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
}

// Tool i back to its plate: its box parked, its icon back after 0.2 s.
void Phase_10::sendHome(int tool) {
    if (Sprite* h = hitBoxes[tool].get()) h->setPosition(parked());
    if (Sprite* icon = icons[tool].get()) icon->runAction(showLater());
    if (Sprite* t = tools[tool].get()) {
        // Clears any leftover effect or move, so that the slide home is the only action acting on
        // the tool.
        t->stopAllActions();
        t->runAction(homeAndPark(kHome[tool]));
    }
}

// --- the pop-ups

void Phase_10::clearTool(int tool) {
    // Unlike sendHome, this puts the tool away at once, without a slide, because the pop-up is
    // opened in the same call.
    if (Sprite* h = hitBoxes[tool].get()) h->setPosition(parked());
    if (Sprite* icon = icons[tool].get()) icon->setVisible(true);
    if (Sprite* t = tools[tool].get()) {
        t->stopAllActions();
        t->setVisible(false);
        t->setPosition(parked());
    }
}

void Phase_10::PaintOpen() {
    if (exiting()) return;
    // The pop-up borrows the scene's brush, so it must have its starting colour before the pop-up
    // exists.
    surface.tintForOpening(this);
    // Marks painting as started, which silences the paint prompt from now on.
    if (Sprite* p = plates[Paint].get()) p->setOpacity(254);
    clearTool(Paint);
    // Takes back the turn of -20 made in toolMoved; otherwise the tilt would grow with each use.
    if (Sprite* t = tools[Paint].get()) t->setRotation(0);
    isPaintPopUp = true;
    Pain_View* popup = Pain_View::create();
    if (!popup) {
        // The flag blocks the scene's touches, so it must be cleared if no pop-up was made, or the
        // level would stop responding. The hair and food pop-ups follow the same pattern.
        isPaintPopUp = false;
        return;
    }
    addChild(popup, 1000, PopupTag);
    PaintPop10 = popup;
}

void Phase_10::HairstyleOpen() {
    if (exiting()) return;
    if (Sprite* h = hairBox.get()) h->setOpacity(254);
    clearTool(Comb);
    isHairOpen = true;
    Chotli_Popup* popup = Chotli_Popup::create();
    if (!popup) {
        isHairOpen = false;
        return;
    }
    addChild(popup, 1000, PopupTag);
    ChotliPop10 = popup;
}

void Phase_10::FoodOpen() {
    if (exiting()) return;
    if (Sprite* b = foodBox.get()) b->setOpacity(254);
    clearTool(FoodPlate);
    isFoodPopUp = true;
    Food_PopUp* popup = Food_PopUp::create();
    if (!popup) {
        isFoodPopUp = false;
        return;
    }
    addChild(popup, 1000, PopupTag);
    FoodPop10 = popup;
}

void Phase_10::Show_HairStyle() {
    logResult("Show_HairStyle");
    if (exiting()) return;
    // Only braids 1 to 4 exist. Leaving early keeps the present hair, since the code below hides
    // the whole family before it shows one item.
    if (SelectedChotli < 1 || SelectedChotli > 4) {
        log("Phase_10: no braid %d; the hair stays as it is", SelectedChotli);
        return;
    }
    if (Sprite* h = hairBox.get()) h->setOpacity(254);
    if (SkeletonSprite* m = messyHair.get()) m->setVisible(false);
    GameSkeleton* g = girl10();
    CharacterSlots::hideFamily(g, CharacterSlots::Family::Phase10Hair);
    CharacterSlots::showItem(g, CharacterSlots::Family::Phase10Hair, SelectedChotli);
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(630, 612), 0.2f);
    Happy_Animation();
    after("Appriciation", 0.4f, [this] { Appriciation(); });
    // Delayed by the same 0.4 s as the praise, so the new hair is seen before the level moves on.
    if (credit(Comb)) after("Treatment_Bord_done", 0.4f, [this] { Treatment_Bord_done(); });
}

void Phase_10::Done_Brush() {
    if (exiting()) return;
    play("GREAT WORK .mp3");
    // The brush may have been let go (and sent home) meanwhile.
    if (selected == Toothbrush) {
        if (Sprite* icon = icons[Toothbrush].get()) icon->runAction(showLater());
        if (Sprite* t = tools[Toothbrush].get()) {
            t->stopAllActions();
            t->runAction(homeAndPark(kHome[Toothbrush]));
        }
        if (Sprite* h = hitBoxes[Toothbrush].get()) h->setPosition(parked());
        foam = {};
        selected = 0;
        tapLock = true;
        after("Tap_Management", 0.5f, [this] { Tap_Management(); });
    }
    // Runs once for each mouth. After the first one the other is still above 0, so the tool is
    // credited only when both are clean.
    const bool clean = mouthBoxes[Girl] && mouthBoxes[Boy] && mouthBoxes[Girl]->getOpacity() == 0 &&
                       mouthBoxes[Boy]->getOpacity() == 0;
    if (clean && credit(Toothbrush)) Treatment_Bord_done();
}

// --- painting

void Phase_10::BurnColorSet() { surface.BurnColorSet(this); }
void Phase_10::BurnRND() { surface.BurnRND(this); }

void Phase_10::Paint_Wall() {
    if (exiting()) return;
    if (Sprite* w = wall.get()) w->setVisible(false);
    Sprite* grey = greyWall.get();
    Layer* layer = surfaceLayer.get();
    if (grey) {
        grey->setColor(paletteColor(selected_Color_Bord));
        grey->setVisible(true);
    }
    // The order matters: old tiles go, new ones are laid from the saved design, and render needs
    // the tinted wall and the tiles in place. Afterwards both are removed from view, because the
    // saved picture already contains them.
    surface.removeTiles(layer);
    surface.layTiles(layer);
    const bool saved = surface.render(grey, layer);
    if (grey) grey->setVisible(false);
    surface.removeTiles(layer);
    if (Sprite* painted = paintedWall.get()) {
        // If saving failed, paintedWall keeps the picture it had and is still shown. The cached
        // texture is dropped because the path is the same for each painting.
        if (saved && FileUtils::getInstance()->isFileExist(surface.filePath)) {
            TextureCache::getInstance().removeTextureForKey(surface.filePath);
            retexture(painted, surface.filePath);
        }
        painted->setVisible(true);
    }
    after("Appriciation", 0.1f, [this] { Appriciation(); });
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(444, 971), 0.3f);
    Happy_Animation();
    if (credit(Paint)) {
        Happy_AnimationB();
        Treatment_Bord_done();
    }
}

// --- feeding

void Phase_10::Food_Change() {
    logResult("Food_Change");
    if (exiting()) return;
    // Checked before any state changes, so an invalid choice leaves a meal in progress as it was.
    if (!plateInRange(Selected_Plate)) {
        log("Phase_10: no plate %d; nothing to feed", Selected_Plate);
        return;
    }
    eaten = 0;
    foodReady = true;
    holding = false;
    mealPlate = Selected_Plate;
    // Clears the items of all four plates, not just the chosen one, so nothing from an earlier
    // meal stays on the table or keeps moving.
    for (int n = 1; n <= 4; ++n)
        for (int i = 1; i <= itemCount(n); ++i)
            if (Sprite* s = foodItem(n, i)) {
                s->stopAllActions();
                s->setPosition(parked());
            }
    for (int i = 1; i <= itemCount(mealPlate); ++i)
        if (Sprite* s = foodItem(mealPlate, i)) {
            // Eating shrinks items to scale 0, so the size has to be restored for a second meal.
            s->setScale(0.4f * designFactorX(), 0.4f * designFactorY());
            s->setPosition(design(itemPoint(mealPlate, i)));
            // Using the item number as z puts higher numbers in front, which fits pickFood's
            // choice of the highest number under the finger.
            reorderChild(s, i);
        }
    if (Sprite* p = plate.get()) p->setVisible(false);
    if (Sprite* p = foodPlate.get()) p->setVisible(true);
    Happy_Animation();
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(471, 317), 0.1f);
    play("AUDIO 02/NICE JOB.mp3");
    if (HintAnimation* h = hintLayer(1)) {
        reorderChild(h, 10);
        const Point from = designPoint(447, 333), to = designPoint(590, 660);
        h->OneWayHintAnimation(0.2f, from.x, from.y, to.x, to.y, 100000, 1);
    }
}

void Phase_10::Eating_Animation() {
    play("eating.mp3");
    // Anything other than Boy counts as the girl, so the array index is valid even before someone
    // has eaten.
    const int p = eater == Boy ? Boy : Girl;
    if (ParticleSystem* ps = Eating_Part[p].get()) ps->resetSystem();
    if (GameSkeleton* s = sleeperSkeleton(p)) s->setAnimation(1, "Eating", false);
    // The chewing particles stop after 1.0 s and the happy animation starts after 2.0 s, counted
    // from here, which is 0.2 s after the food touched the mouth.
    if (p == Girl)
        after("Happy_Animation", 2.0f, [this] { Happy_Animation(); });
    else
        after("Happy_AnimationB", 2.0f, [this] { Happy_AnimationB(); });
    after("Stop_Eating", 1.0f, [this] { Stop_Eating(); });
}

void Phase_10::Drink_Animation() {
    const int p = eater == Boy ? Boy : Girl;
    if (Sprite* drink = foodItem(1, 3))
        drink->setPosition(p == Girl ? designPoint(581, 628) : designPoint(322, 676));
    play(p == Girl ? "Girl_Drink.mp3" : "Boy_Drink.mp3");
    if (GameSkeleton* s = sleeperSkeleton(p)) s->setAnimation(1, "Drink", false);
    if (p == Girl)
        after("Happy_Animation", 2.0f, [this] { Happy_Animation(); });
    else
        after("Happy_AnimationB", 2.0f, [this] { Happy_AnimationB(); });
    // The glass stays at the mouth for 0.6 s before Drink_Out takes it back, while the drinking
    // animation goes on.
    after("Drink_Out", 0.6f, [this] { Drink_Out(); });
}

void Phase_10::Drink_Out() {
    // The drink returns to its place and is then shrunk to nothing, so it counts as used up like
    // the eaten items.
    if (Sprite* drink = foodItem(1, 3))
        drink->runAction(Sequence::create(MoveTo::create(0.2f, design(itemPoint(1, 3))),
                                          ZorderChangeAction::create(3), ScaleTo::create(0.01f, 0), nullptr));
    SetTouch();
}

void Phase_10::Stop_Eating() {
    // Stops both systems, so it does not depend on eater, which may have changed since the bite.
    for (int p = Girl; p <= Boy; ++p)
        if (ParticleSystem* ps = Eating_Part[p].get()) ps->stopSystem();
}

void Phase_10::Empty_Plate() {
    // When credit() refuses, there is neither celebration nor board.
    if (!credit(FoodPlate)) return;
    Happy_Animation();
    Happy_AnimationB();
    Treatment_Bord_done();
}

/*
 * Runs a level in two stages, told apart by toolsIn. First the player drags a bucket onto a
 * target, which sets off a chain of timed steps ending in ComeTool; after that, tools are dragged
 * from the panel. Each tool touch is offered first to careBegan, careMoved or careEnded, and only
 * the brush and broom are handled here. The touch methods share dragging, selectedTool and
 * touchPoint, and clearing dragging is how a finished action makes them ignore the rest of a
 * touch. Sprites are held by weak pointers, so each use checks for null. The painting pop-up
 * reports back through the Change_Wall_Paint pair.
 */
#include "levels/characters/Phase_3.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>
#include <engine/store/file_utils.h>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "painting/Pain_View.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// The first strings match the names of the two methods that hand this table to idleTick, which
// differ only in the flag they pass.
const IdlePair kSad{{"Sad_IdealEB", "Idle_sad2"}, {"Sad_Ideal", "Idle_sad"}};

// The values index the icon and home tables below, whose entry 0 is a placeholder, so renumbering
// a tool means reordering both.
enum Tool { Shoes = 1, Cotton = 2, Brush = 3, Towel = 4, Broom = 5 };

CharacterValues levelValues() {
    CharacterValues v;
    v.level = 3;
    v.analyticsName = "Phase_3";
    v.startVoice = "STARTING VOCAL3.mp3";
    v.particles = &Phase3_particle;
    v.hints = &Phase3_hint[1];
    v.settings = &Phase3_Setting;
    // levelEnded tests these same four flags by hand, so a flag for a new pop-up belongs in both
    // lists and there too.
    v.touchGuards = {&isShoosePopUp, &isInjurtyPopUp, &isTreatment, &isPaintPopUp};
    v.backFlags = {&isShoosePopUp, &isPaintPopUp, &isInjurtyPopUp, &isTreatment};
    v.captureGuard = true;
    v.skeleton = "Girl_game_coman_character";
    v.skeletonScale = 1.15f;
    v.girlAt = {435, 12};
    v.icons = {nullptr,
               "p3_pnl_Shoes.png",
               "p3_pnl_Cream.png",
               "p3_pnl_Wall_paint.png",
               "p3_pnl_Towel.png",
               "p3_pnl_broom.png",
               nullptr};
    v.homes = {Point(), {75, 815}, {75, 657}, {75, 497}, {75, 343}, {75, 180}};
    v.exitStart = 0.2f;
    v.exitStep = 0.2f;
    v.endingVoice = "ENDING VOCAL .mp3";
    v.toolsOutAfter = 6.0f;
    v.handOverAfter = 1.0f;
    return v;
}

CareToolValues careValues() {
    CareToolValues c;
    c.shoes = Shoes;
    c.cotton = Cotton;
    c.towel = Towel;
    c.shoesColumn = 1;
    c.cottonColumn = 2;
    c.towelColumn = 4;
    c.shoeFollowY = 50;
    c.towelVoice = "CLEAN THE PATCHES WITH THE CLOTH .mp3";
    c.mudImages = {"p3_char_Mud_1.png", "p3_char_Mud_2.png", "p3_On_Body.png", "p3_On_Leg.png"};
    c.look = {"Hair/Hair_2", "Dress/dress_2", "Crown/Crown_13"};
    c.lastHair = 4;
    return c;
}

// Entry 0 is empty so that the index equals the number in the image name, 1 to 8.
constexpr Point kFloor[9] = {{},         {393, 175}, {280, 161}, {668, 154}, {585, 128},
                             {579, 211}, {253, 302}, {314, 220}, {612, 312}};
}  // namespace

// Fails only if the base cannot open the level. Many nodes share z 0, so the order in which they
// are added decides which covers which: the floor comes after the wall layer, and the trash after
// the floor.
bool Phase_3::init() {
    if (!openCharacterLevel(levelValues())) return false;
    setCareValues(careValues());
    trashCount = 0;
    mudCount = 0;
    rubSound = true;

    sprite("p3_Bg_ipad_Wall.png", {384, 512}, true, this, 0);
    Layer* layer = Layer::create();
    layer->setContentSize({768 * designFactorX(), 1024 * designFactorY()});
    addChild(layer, 0);
    surfaceLayer = layer;
    greyWall = sprite("p3_Bg_ipad_Grascale_Wall.png", {384, 512}, true, layer, 0);
    // The cover waits above the wall at y 1050 and at a higher z, ready to slide down over it
    // during a repaint.
    wallCover = sprite("p3_Bg_ipad_Grascale_Wall.png", {384, 1050}, true, layer, 1);
    for (Sprite* s : {greyWall.get(), wallCover.get()})
        if (s) {
            s->setColor({255, 255, 255});
            // Both stay hidden until the first painting, so the coloured wall added above shows
            // until then.
            s->setVisible(false);
        }
    sprite("p3_Bg_ipad_Floor.png", {384, 512}, true, this, 0);
    // All eight objects are placed, but the broom loops start at 2, so object 1 is never swept.
    for (int k = 1; k <= 8; ++k) {
        const std::string image = "P3_Trash_Object_" + std::to_string(k) + ".png";
        floorObjects[k] = sprite(image.c_str(), kFloor[k], false, this, 0);
    }
    sprite("p3_Bg_ipad_Table.png", {687, 430}, true, this, 0);
    sprite("p3_Color_Bucket.png", {713, 592}, true, this, 0);
    buildBoardButton();
    if (ParticleSystem* ps = ParticleSystem::create("Cake_Color_Particle.plist")) {
        ps->setScale(designFactorUniform());
        // This starts above the 1024-unit design height and hidden; Table_Particle shows it and
        // brings it down.
        ps->setPosition(designPoint(450, 1200));
        ps->setVisible(false);
        addChild(ps, 1);
        colourParticle = ps;
    }
    buildGirl();
    HideSlot();
    buildRiders();

    // The tray and the bucket start left of the screen at negative x; Come_Bucket slides them in.
    Sprite* t = sprite("p3_Hand_Plate.png", {-250, 475}, true, this, 8);
    if (t) t->setFlipX(true);
    tray = t;
    Sprite* b = sprite("p3_Bucket.png", {-213, 513}, true, this, 9);
    bucket = b;
    if (b) {
        Sprite* h = Sprite::create("p3_Hammer.png");
        h->setPosition(Point(-25, 78));
        h->setRotation(-10);
        // As a child of the bucket, the hammer is placed relative to it and travels with it. The
        // splash is attached the same way.
        b->addChild(h, 1);
        hammer = h;
        Sprite* sp = Sprite::create("p3_bucket_Animation_1.png");
        sp->setPosition(Point(59, 68));
        sp->setVisible(false);
        b->addChild(sp, 2);
        splash = sp;
    }
    bucketTarget = hitArea({430, 751}, 2.0f, "close.png", false);
    buildPanel();

    buildCareTools();
    Sprite* brush = sprite("p2_Use_brush.png", parked(), false, this, 5);
    if (brush) {
        brush->setPosition(parked());
        brush->setOpacity(0);
        // Anchoring at the top centre puts that end at the touch point and makes the brush turn
        // about it when pickTool rotates it.
        brush->setAnchorPoint({0.5f, 1});
    }
    brushInUse = brush;
    brushTip = hitArea(parked(), 0.8f, "close.png", false);
    if (brushTip) brushTip->setPosition(parked());
    Sprite* broom = sprite("p3_Use_Broom.png", parked(), false, this, 5);
    if (broom) {
        broom->setPosition(parked());
        broom->setAnchorPoint({0.5f, 1});
        broom->setOpacity(0);
        // The sway runs from here on, even while the broom is transparent. pickTool stops the
        // brush's actions but not the broom's, as that would end the sway.
        broom->runAction(RepeatForever::create(
            Sequence::create(RotateTo::create(0.5f, 5), RotateTo::create(0.5f, -5), nullptr)));
    }
    broomInUse = broom;
    broomHead = hitArea(parked(), 1.0f, "P3_Trash_Object_6.png", false);
    if (broomHead) broomHead->setPosition(parked());
    surface.addBrushes(this);

    finishCharacterOpening();
    // With the 1.0 s wait and 0.5 s slide in Come_Bucket, the bucket arrives about 6.68 s after
    // this call.
    after("Come_Bucket", 5.18f, [this] { Come_Bucket(); });
    setKeypadEnabled(false);
    return true;
}

// --- the bucket act

void Phase_3::Come_Bucket() {
    if (Sprite* t = tray.get())
        t->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, designPoint(176, 475)), nullptr));
    if (Sprite* b = bucket.get())
        b->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, designPoint(213, 513)), nullptr));
    if (HintAnimation* h = hintLayer(1)) {
        reorderChild(h, 10);
        const Point from = designPoint(190, 482), to = designPoint(503, 702);
        // The 1.6 is just over the 1.5 s the bucket needs to arrive; levelEnded likewise passes
        // 0.2 to match the slide back.
        h->OneWayHintAnimation(1.6f, from.x, from.y, to.x, to.y, 100000, 1);
    }
}

// Claims a touch only in the bucket stage. The running-actions test refuses a grab while the
// bucket slides in or returns, so a drag never competes with a move.
bool Phase_3::sceneBegan(Point p) {
    if (toolsIn) return false;
    Sprite* b = bucket.get();
    if (!b || b->getNumberOfRunningActions() > 0 || !b->boundingBox().containsPoint(p)) return false;
    if (SettingPanel* f = fan()) f->HideSettingPanel();
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
    Tap_SND();
    dragging = true;
    b->setPosition(p);
    reorderChild(b, 10);
    if (HintAnimation* h = hintLayer(1)) h->Arrow_hint(designPoint(390, 670), 0.1f, -180);
    return true;
}

// Back_bucket hangs on the splash's sequence, and ComeTool on the tray's after it, so cutting
// either short would keep the tools from coming. Waking starts at 1.0 s, just before the splash
// hides at 1.2 s.
void Phase_3::Color_Animation() {
    if (Sprite* sp = splash.get()) {
        sp->setVisible(true);
        Animation* frames = Animation::createWithFiles(
            {"p3_bucket_Animation_1.png", "p3_bucket_Animation_2.png", "p3_bucket_Animation_3.png"}, 0.2f, 3);
        sp->runAction(Animate::create(frames));
        sp->runAction(Sequence::create(DelayTime::create(1.2f), Hide::create(),
                                       CallFunc::create([this] { Back_bucket(); }), nullptr));
    }
    if (Sprite* h = hammer.get()) {
        // A lambda builds a new action for each strike, because one action object cannot be used
        // twice in a sequence. Each strike ends at -10, the rest angle set in init.
        auto strike = [] {
            return Sequence::create(RotateTo::create(0.18f, -50),
                                    Spawn::create(RotateTo::create(0.18f, -10),
                                                  SoundAction::create("hammer.mp3", 0.18f), nullptr),
                                    nullptr);
        };
        h->runAction(Sequence::create(strike(), strike(), nullptr));
    }
    after("WekeUp_EXP", 1.0f, [this] { WekeUp_EXP(); });
}

void Phase_3::WekeUp_EXP() {
    for (const char* z : {"Z", "Z2", "Z3"}) hideSlot(z);
    play("Girl_Sleeping_TO_Wakeup.mp3");
    setAnimation("Sleeping_To_WakeUp", false);
    after("Sad_Ideal", 1.0f, [this] { Sad_Ideal(); });
}

// The bucket goes back to the tray in 0.4 s and waits 0.3 s; the tray's 0.7 s delay adds up to the
// same, so both leave together and are gone at 1.1 s. Only then does ComeTool run.
void Phase_3::Back_bucket() {
    if (exiting()) return;
    if (Sprite* b = bucket.get()) {
        b->stopAllActions();
        b->runAction(Sequence::create(MoveTo::create(0.4f, designPoint(213, 513)), DelayTime::create(0.3f),
                                      MoveTo::create(0.4f, designPoint(-213, 513)), nullptr));
    }
    if (Sprite* t = tray.get())
        t->runAction(Sequence::create(DelayTime::create(0.7f), MoveTo::create(0.4f, designPoint(-250, 513)),
                                      CallFunc::create([this] { ComeTool(); }), nullptr));
}

void Phase_3::Sad_Ideal() { idleTick(kSad, false); }
void Phase_3::Sad_IdealEB() { idleTick(kSad, true); }

// --- the tools

void Phase_3::pickTool(int tool) {
    Sprite* icon = toolIcon(tool);
    if (icon) reorderChild(icon, 10);
    if (careBegan(tool)) return;
    if (tool == Brush) {
        if (Sprite* b = brushInUse.get()) {
            // Cancels the return and fade that levelEnded may still be running, which would
            // otherwise make the brush vanish in the player's hand.
            b->stopAllActions();
            b->setOpacity(255);
            b->setPosition(touchPoint);
            b->runAction(RotateTo::create(0.2f, 120));
        }
        if (icon) icon->setOpacity(0);
        // This arrow is also the brush's target: levelMoved tests the brush tip against it.
        if (HintAnimation* h = hintLayer(1)) h->Arrow_hint(designPoint(300, 900), 0.1f, 40);
    } else if (tool == Broom) {
        // The id is kept so that unlockTouch can stop this voice.
        voiceId = static_cast<int>(Audio::instance().playEffect("NOW CLEAN THE FLOOR .mp3"));
        if (Sprite* b = broomInUse.get()) {
            b->setOpacity(255);
            b->setPosition(touchPoint);
        }
        if (icon) icon->setOpacity(0);
        // Object k uses hint layer k, and only objects still visible get an arrow, so picking the
        // broom up again points just at what is left.
        for (int k = 2; k <= 8; ++k)
            if (floorObjects[k] && floorObjects[k]->isVisible())
                if (HintAnimation* h = hintLayer(k))
                    h->Arrow_hint(floorObjects[k]->getPosition() + designPoint(20, 20), 0.1f, 40);
    }
}

void Phase_3::levelMoved() {
    if (!dragging) return;
    if (!toolsIn) {
        Sprite* b = bucket.get();
        if (!b) return;
        b->setPosition(touchPoint);
        if (meets(b, bucketTarget.get())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            // With dragging cleared, further moves return at the top and the lift does not send
            // the bucket home, so this sequence starts once and runs undisturbed.
            dragging = false;
            setTouchEnabled(false);
            b->runAction(Sequence::create(MoveTo::create(0.4f, designPoint(232, 705)),
                                          DelayTime::create(0.2f),
                                          CallFunc::create([this] { Color_Animation(); }), nullptr));
        }
        return;
    }
    if (careMoved(selectedTool)) return;
    if (selectedTool == Brush) {
        if (Sprite* b = brushInUse.get()) b->setPosition(touchPoint + designPoint(0, 50));
        Sprite* tip = brushTip.get();
        // The tip is tested up and left of the finger: a touch at design point (400, 800) puts it
        // at (300, 900), exactly where pickTool set the arrow.
        if (tip) tip->setPosition(touchPoint + designPoint(-100, 100));
        HintAnimation* h = hintLayer(1);
        if (tip && h && h->hintArrow && tip->boundingBox().intersectsRect(h->hintArrow->boundingBox())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            h->Hide_Arrow_hint();
            // Ending the drag here keeps the pop-up from being scheduled again on the next move.
            // The 0.5 s hop fills the wait before it opens.
            dragging = false;
            if (Sprite* b = brushInUse.get()) b->runAction(JumpBy::create(0.5f, Point(0, 0), 30, 1));
            after("Open_Paint_PopUp", 0.5f, [this] { Open_Paint_PopUp(); });
            tip->setPosition(parked());
        }
    } else if (selectedTool == Broom) {
        if (Sprite* b = broomInUse.get()) b->setPosition(touchPoint);
        Sprite* head = broomHead.get();
        // The broom hangs from its top at the finger, so its sweeping spot lies 230 design units
        // lower.
        if (head) head->setPosition(touchPoint + designPoint(0, -230));
        rubOnce("broom stick.mp3");
        for (int k = 2; k <= 8; ++k)
            if (meets(head, floorObjects[k].get()))
                rub(floorObjects[k].get(), floorObjects[k].get(), k, trashCount, "donneee Trash %d");
        // Objects 2 to 8 make seven, so a count of 7 means the floor is done.
        if (trashCount > 6) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            // The 5 is the broom's tool number; Change_Wall_Paint credits 3, the brush's, in the
            // same way.
            if (credit(5)) Treatment_Bord_done();
            // The broom is sent home right here, so the drag must end or levelEnded would send it
            // home a second time on the lift.
            dragging = false;
            Audio::instance().stopEffect(static_cast<unsigned>(loopId));
            returnTo(broomInUse.get(), home(Broom) + Point(0, 100), Broom);
            if (Sprite* icon = toolIcon(Broom)) reorderChild(icon, 1);
            if (head) head->setPosition(parked());
        }
    }
}

// The settings panel comes back on every lift, even one that ends no drag. An unfinished bucket
// drag slides home and restarts the hand hint.
void Phase_3::levelEnded() {
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    if (isShoosePopUp || isInjurtyPopUp || isTreatment || isPaintPopUp) return;
    if (!dragging) return;
    if (!toolsIn) {
        Put_SND();
        dragging = false;
        if (HintAnimation* h = hintLayer(1)) {
            h->Hide_Arrow_hint();
            const Point from = designPoint(190, 482), to = designPoint(503, 702);
            h->OneWayHintAnimation(0.2f, from.x, from.y, to.x, to.y, 100000, 1);
        }
        if (Sprite* b = bucket.get()) {
            reorderChild(b, 9);
            b->runAction(MoveTo::create(0.2f, designPoint(213, 513)));
        }
        return;
    }
    // Copied before endDrag, so the branches below do not depend on what that call does to
    // selectedTool.
    const int tool = selectedTool;
    endDrag();
    if (careEnded(tool)) return;
    if (tool == Brush) {
        if (Sprite* tip = brushTip.get()) tip->setPosition(parked());
        if (Sprite* b = brushInUse.get()) {
            b->stopAllActions();
            b->setRotation(0);
            // The brush fades out from 0.3 s to 0.4 s, just as its panel icon fades in, so one
            // seems to turn into the other.
            b->runAction(Sequence::create(MoveTo::create(0.1f, design(home(Brush) + Point(0, 60))),
                                          DelayTime::create(0.2f), FadeTo::create(0.1f, 0), nullptr));
        }
        if (Sprite* icon = toolIcon(Brush))
            icon->runAction(Sequence::create(DelayTime::create(0.3f), FadeTo::create(0.1f, 255), nullptr));
    } else if (tool == Broom) {
        returnTo(broomInUse.get(), home(Broom) + Point(0, 100), Broom);
        if (Sprite* icon = toolIcon(Broom)) reorderChild(icon, 1);
        if (Sprite* head = broomHead.get()) head->setPosition(parked());
    }
}

void Phase_3::Open_Paint_PopUp() {
    surface.tintForOpening(this);
    if (Pain_View* popup = Pain_View::create()) addChild(popup, 2000, PopupTag);
    if (Sprite* b = brushInUse.get()) {
        b->stopAllActions();
        b->runAction(Sequence::create(MoveTo::create(0.1f, design(home(Brush))), DelayTime::create(0.2f),
                                      FadeTo::create(0.1f, 0), nullptr));
    }
    if (Sprite* icon = toolIcon(Brush))
        icon->runAction(Sequence::create(DelayTime::create(0.3f), FadeTo::create(0.1f, 255), nullptr));
}

// --- the wall

void Phase_3::BurnColorSet() { surface.BurnColorSet(this); }
void Phase_3::BurnRND() { surface.BurnRND(this); }

// The cover takes 1.0 s to slide over the wall and the repaint follows at 1.1 s, so the change of
// picture happens behind it. Stopping the cover first cancels a retreat left from an earlier
// painting.
void Phase_3::Change_Wall_Paint_effect() {
    if (exiting()) return;
    if (Sprite* cover = wallCover.get()) {
        cover->stopAllActions();
        cover->setVisible(true);
        cover->setPosition(designPoint(384, 1050));
        cover->runAction(MoveTo::create(1.0f, designPoint(384, 512)));
    }
    after("Table_Particle", 0, [this] { Table_Particle(); });
    after("Change_Wall_Paint", 1.1f, [this] { Change_Wall_Paint(); });
}

// The order matters: reset and tint the wall, lay the tiles, render both, remove the tiles, then
// show the picture stored at surface.filePath. Rendering before the tiles are laid would lose the
// pattern.
void Phase_3::Change_Wall_Paint() {
    if (exiting()) return;
    Sprite* wall = greyWall.get();
    Layer* layer = surfaceLayer.get();
    if (wall) {
        // A second painting starts again from the grey wall.
        if (Texture2D* grey = TextureCache::getInstance().addImage("p3_Bg_ipad_Grascale_Wall.png")) {
            wall->setTexture(grey);
            wall->setTextureRect(Rect(Point(0, 0), grey->getContentSize()));
        }
        wall->setVisible(true);
        wall->setColor(paletteColor(selected_Color_Bord));
    }
    surface.removeTiles(layer);
    surface.layTiles(layer);
    surface.render(wall, layer);
    surface.removeTiles(layer);
    // After 1 s the cover slides on down past the wall, hides, and goes back up unseen to 1050,
    // its starting place for the next painting.
    if (Sprite* cover = wallCover.get())
        cover->runAction(Sequence::create(DelayTime::create(1.0f),
                                          MoveTo::create(1.0f, designPoint(384, -1050)), Hide::create(),
                                          MoveTo::create(1.0f, designPoint(384, 1050)), nullptr));
    if (credit(3)) Treatment_Bord_done();
    // The wall keeps its tint, so the picture shows tinted once more.
    if (wall && FileUtils::getInstance()->isFileExist(surface.filePath)) {
        // The cache is keyed by path and the path is reused, so without this a second painting
        // would show the first one's picture.
        TextureCache::getInstance().removeTextureForKey(surface.filePath);
        if (Texture2D* painted = TextureCache::getInstance().addImage(surface.filePath)) {
            wall->setTexture(painted);
            wall->setTextureRect(Rect(Point(0, 0), painted->getContentSize()));
        }
    }
    play("THE WALL LOOKS BEAUTIFUL .mp3");
}

// The effect shows for 1.2 s, slightly longer than the cover's slide that starts with it.
void Phase_3::Table_Particle() {
    ParticleSystem* ps = colourParticle.get();
    if (!ps) return;
    ps->setVisible(true);
    ps->runAction(Sequence::create(MoveTo::create(1.2f, designPoint(450, 250)), Hide::create(), nullptr));
}

void Phase_3::beforeToolsOut() {
    if (Sprite* b = boardButtonSprite()) b->setPosition(parked());
}

// Silences the last voice whose id was stored, such as the broom's instruction from pickTool.
void Phase_3::unlockTouch() { Audio::instance().stopEffect(static_cast<unsigned>(voiceId)); }

/*
 * Runs a playable scene in which a sleeping girl is woken with a bucket of water and then treated
 * with tools for stitching, painting, feeding, dressing, drying and cleaning. init builds the
 * nodes in advance and schedules the opening; until toolsIn is set, touches serve the bucket, and
 * afterwards they serve the food or the selected tool. A drag runs from sceneBegan or pickTool
 * through levelMoved, which detects contact between hit areas and starts the effect, to
 * levelEnded, which sends an unused tool home. Finished jobs are recorded with credit(), and the
 * girl's slots are rebuilt from that progress after each pose reset. The pop-ups return their
 * choices through shared globals such as Selected_Plate and selected_Color_Bord.
 */
#include "levels/characters/Phase_2.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "kit/SoundAction.h"
#include "kit/ZorderChangeAction.h"
#include "popups/Cloth_Fit_Popup.h"
#include "popups/Food_PopUp.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
// Returns the effect id. Callers that need to stop the sound later keep it in voiceId or loopId.
unsigned play(const char* file, bool loop = false) { return Audio::instance().playEffect(file, loop); }

// The first string of each entry is spelled like the key given to after() when the matching tick
// is scheduled, for example "Ideal_EB" in Eating_EXP. Keep the two spellings in step.
const IdlePair kContent{{"Ideal_EB", "Idle_EB"}, {"Ideal_EXP", "Idle"}};
const IdlePair kSad{{"Ideal_SadEB", "Idle_sad_EB"}, {"Ideal_SadEXP", "Idle_sad"}};

// The numbers index the icon list, and 1 to 5 also index the homes and match the columns passed to
// credit() and columnDone(): 4 is the dryer in both. Renumbering a tool therefore means changing
// those tables too.
enum Tool { Needle = 1, Plate = 2, Dress = 3, Dryer = 4, Tweezers = 5, Pattern = 6 };

// The order matters. Entries 0 to 3 fade gradually with wetAlpha, while entries 4 to 9 are
// switched off in pairs, so applyWetLook and the dryer code address them by index range.
const char* const kWetSlots[10] = {"hair_2",
                                   "Hair_back/default_hair_back2",
                                   "H_a",
                                   "H_b",
                                   "Wet_Hair/BackWet1",
                                   "Wet_Hair/BackWet2",
                                   "Wet_Hair/BackWet3",
                                   "Wet_Hair/FronWet1",
                                   "Wet_Hair/FronWet2",
                                   "Wet_Hair/FronWet3"};
// Entry 0 is a filler so that the index equals the tear number. Each point lies about 60 to the
// right of and 145 above the loose tear in init: tear 1 is at (250, 193) and its needle point at
// (306, 338).
constexpr Point kStitchAt[4] = {{}, {306, 338}, {662, 262}, {742, 504}};
// Fixed places for the dirt hit areas, in the same order as the bone table in init: 1 to 3 on the
// face, 4 on bone4, 5 and 6 on the lower arms. Change both tables together.
constexpr Point kDirtAt[7] = {{}, {426, 777}, {577, 752}, {516, 679}, {440, 476}, {393, 551}, {559, 545}};
// Indexed by plate and then item, both counted from 1. Plate 3 is the one with four items; the
// last entry of the other rows is a filler.
const Point kItemHome[5][5] = {{},
                               {{}, {464, 369}, {413, 294}, {538, 334}, {}},
                               {{}, {486, 335}, {408, 286}, {533, 281}, {}},
                               {{}, {395, 312}, {517, 311}, {395, 287}, {469, 270}},
                               {{}, {379, 330}, {521, 334}, {502, 262}, {}}};

// Collects the settings that openCharacterLevel needs. The guards and back flags are addresses,
// not values, so the current state of each pop-up flag can be read at the time of a touch.
CharacterValues levelValues() {
    CharacterValues v;
    v.level = 2;
    v.analyticsName = "Phase_2";
    v.startVoice = "STARTING VOCAL2.mp3";
    v.particles = &Phase2_particle;
    v.hints = &Phase2_hint[1];
    v.settings = &Phase2_Setting;
    // The lacing pop-up stops the scene's handlers as well.
    v.touchGuards = {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp};
    v.backFlags = {&isTreatment, &isPaintPopUp, &isFoodPopUp, &isClothPopUp};
    v.captureGuard = true;
    v.skeleton = "Phase_02";
    v.girlAt = {1467, 70};
    v.icons = {nullptr,
               "p2_pnl_tool_nail.png",
               "p2_pnl_tool_plate.png",
               "p2_pnl_tool_cloth.png",
               "p2_pnl_tool_blower.png",
               "p2_pnl_tool_swizzer.png",
               "p2_pnl_tool_Pattern_Tool.png"};
    // Entry 0 is a filler and there is no entry for Pattern. The code sends that tool to home(1),
    // the place of the needle.
    v.homes = {Point(), {75, 815}, {75, 657}, {75, 497}, {75, 343}, {75, 180}};
    v.exitStart = 0.1f;
    v.exitStep = 0.1f;
    v.endingVoice = "ENDING VOCAL .mp3";
    v.toolsOutAfter = 6.0f;
    v.handOverAfter = 1.5f;
    return v;
}

// Takes design coordinates and scales them here. A null layer is ignored, so callers can pass the
// result of hintLayer() straight in.
void handHint(HintAnimation* h, float delay, Point from, Point to) {
    if (!h) return;
    const Point a = designPoint(from.x, from.y), b = designPoint(to.x, to.y);
    h->OneWayHintAnimation(delay, a.x, a.y, b.x, b.y, 100000, 1);
}
}  // namespace

// Nodes start hidden, parked or beyond the screen edge, so the later handlers mainly move and show
// them. If the level cannot be opened, init returns before it adds anything of its own.
bool Phase_2::init() {
    if (!openCharacterLevel(levelValues())) return false;
    sprite("p2_bg_ipad.png", {384, 512}, true, this, 0);
    chair = sprite("p2_chair.png", {1466, 573}, true, this, 1);
    Sprite* t = sprite("p2_main_table.png", {1366, 135}, true, this, 3);
    table = t;
    if (t) {
        // The plate and the tears are children of the table so that they ride in with it. Tag 1 is
        // how Strech_Show finds this plate again.
        Sprite* plate = Sprite::create("p2_table_plate.png");
        plate->setPosition(Point(500, 390));
        t->addChild(plate, 1, 1);
        // These are positions inside the table sprite. Once the table stands at (366, 135), they
        // coincide with the loose copies created below: (290, 305) here corresponds to (250, 193)
        // on the scene, a shift of about (-40, -112).
        const Point at[4] = {{}, {290, 305}, {639, 231}, {719, 468}};
        for (int j = 1; j <= 3; ++j) {
            Sprite* tear = Sprite::create("p1_cloth_part_" + std::to_string(j) + ".png");
            tear->setPosition(at[j]);
            t->addChild(tear, 1);
            tableTears[j] = tear;
        }
    }
    buildGirl();
    // The wet hair belongs to her skeleton, so this comes after buildGirl. The slots stay hidden
    // until the water hits her.
    for (const char* slot : kWetSlots) hideSlot(slot, false);
    struct DirtRow {
        const char* bone;
        float dx, dy;
        bool rotation;
    };
    // Bone, offset from it, and whether the piece turns with the bone. The face and bone4 pieces
    // do, the two on the lower arms do not.
    const DirtRow dirt[7] = {{},
                             {"Face", -45, 135, true},
                             {"Face", 100, 110, true},
                             {"Face", 40, 40, true},
                             {"bone4", -30, 0, true},
                             {"Hand_Lower_arm_L", -40, -65, false},
                             {"Hand_Lower_arm_R", 35, -65, false}};
    // The loop also ends when there is no girl, since the pieces need her skeleton to attach to.
    for (int j = 1; j <= 6 && girl(); ++j) {
        const std::string image = "p2_char_durt_" + std::to_string(j) + ".png";
        if (SkeletonSprite* s = SkeletonSprite::create(image.c_str(), girl())) {
            s->setScale(0.9f);
            s->CanUpdateScaling(false);
            s->CanUpdateRotation(dirt[j].rotation);
            s->AttachBone(dirt[j].bone, dirt[j].dx, dirt[j].dy);
            ridingDirt[j] = s;
        }
    }
    // Scene-level copies of the tears, hidden until the table has arrived. As separate nodes they
    // can be hit, shrunk and parked one by one.
    const Point loose[4] = {{}, {250, 193}, {600, 119}, {680, 357}};
    for (int j = 1; j <= 3; ++j) {
        const std::string image = "p1_cloth_part_" + std::to_string(j) + ".png";
        looseTears[j] = sprite(image.c_str(), loose[j], true, this, 4);
        if (looseTears[j]) looseTears[j]->setVisible(false);
    }
    tablePlate = sprite("p2_table_plate.png", {460, 280}, true, this, 4);
    if (tablePlate) tablePlate->setVisible(false);
    foodStains[1] = sprite("p2_food_dirt.png", {387, 297}, false, this, 5);
    foodStains[2] = sprite("p2_food_dirt.png", {523, 267}, false, this, 5);
    for (int plate = 1; plate <= 4; ++plate)
        for (int n = 1; n <= (plate == 3 ? 4 : 3); ++n) {
            // Names run from p2_F1_1.png to p2_F4_3.png, with an additional p2_F3_4.png. The item
            // number doubles as its draw order, which levelEnded restores after a drop.
            const std::string image = "p2_F" + std::to_string(plate) + "_" + std::to_string(n) + ".png";
            Sprite* item = sprite(image.c_str(), parked(), false, this, n);
            // Setting the position directly puts the item at exactly the point that later code
            // uses for parking, whatever sprite() does with the position it is given.
            if (item) item->setPosition(parked());
            food[plate][n] = item;
        }
    buildPanel();
    buildBoardButton();

    Sprite* needle = sprite("p2_Use_needle.png", parked(), true, this, 10);
    if (needle) {
        // -120 is the resting tilt. The stitching motion rocks between -110 and -120 and ends here
        // again, so change both together.
        needle->setRotation(-120);
        needle->setAnchorPoint({1, 0.4f});
        needle->setPosition(parked());
    }
    needleInUse = needle;
    patternInUse = sprite("p2_Use_Pattern_1.png", parked(), true, this, 10);
    plateInUse = sprite("p2_table_plate.png", parked(), true, this, 10);
    // The same 0.6 scale is the target of the pop-in when the plate is picked up; on the table it
    // grows to full size.
    if (plateInUse) plateInUse->setScale(0.6f * designFactorX(), 0.6f * designFactorY());
    dryerInUse = sprite("p2_dryerUse.png", parked(), true, this, 10);
    for (Sprite* s : {patternInUse.get(), plateInUse.get(), dryerInUse.get()})
        if (s) s->setPosition(parked());
    // The air stream is not stopped or hidden by this code; its position alone decides whether it
    // is seen. It starts far outside the view, follows the dryer while it is dragged and goes to
    // parked() afterwards.
    if (ParticleSystem* ps = ParticleSystem::create("drier.plist")) {
        ps->setScale(designFactorX(), designFactorY());
        ps->setRotation(120);
        ps->setPosition({65445552, 1005445});
        addChild(ps, 1010);
        airParticles = ps;
    }
    Sprite* tw = sprite("p2_Twezer_2.png", parked(), true, this, 10);
    tweezers = tw;
    if (tw) {
        tw->setPosition(parked());
        // One hidden copy of each dirt piece sits at the same spot in the tweezers, so a held
        // piece moves along as a child. Picking piece j shows copy j.
        for (int j = 1; j <= 6; ++j) {
            Sprite* piece = Sprite::create("p2_char_durt_" + std::to_string(j) + ".png");
            piece->setPosition(Point(172, 15));
            piece->setVisible(false);
            tw->addChild(piece, 1);
            heldPieces[j] = piece;
        }
        Sprite* hand = Sprite::create("p2_Twezer_3.png");
        hand->setPosition(Point(102, 86));
        hand->setVisible(false);
        tw->addChild(hand, 2);
        tweezerHand = hand;
    }
    for (int j = 1; j <= 6; ++j) {
        const std::string image = "p2_char_durt_" + std::to_string(j) + ".png";
        // Separate copies for pieces released away from the plate. They belong to the scene
        // because the held copies would follow the tweezers home instead of falling.
        fallingDirt[j] = sprite(image.c_str(), parked(), false, this, 10);
        if (fallingDirt[j]) {
            fallingDirt[j]->setPosition(parked());
            fallingDirt[j]->setVisible(false);
        }
    }
    // Waits off to the right at x 1200 and comes in to x 644 while the tweezers are in use. Its
    // six pieces are shown one at a time as dirt is dropped on it.
    Sprite* dp = sprite("p3_Hand_Plate.png", {1200, 470}, true, this, 6);
    dirtPlate = dp;
    if (dp) {
        const Point at[7] = {{}, {158, 133}, {206, 139}, {258, 145}, {188, 114}, {231, 129}, {287, 129}};
        for (int j = 1; j <= 6; ++j) {
            Sprite* piece = Sprite::create("p2_char_durt_" + std::to_string(j) + ".png");
            piece->setPosition(at[j]);
            piece->setScale(0.8f);
            piece->setVisible(false);
            dp->addChild(piece, 1);
            platePieces[j] = piece;
        }
    }
    if (ParticleSystem* ps = ParticleSystem::create("eating_particale.plist")) {
        ps->setScale(designFactorUniform());
        ps->setPosition(designPoint(475, 678));
        // Kept silent until the first bite. levelMoved restarts it for each bite and unlockTouch
        // stops it.
        ps->stopSystem();
        addChild(ps, 12);
        eatingParticles = ps;
    }
    // Stand, bucket and shadow wait beyond the left edge. Their draw orders of 7, 8 and 9 put the
    // shadow between the stand and the bucket, with the splash above them at 11.
    Sprite* stand = sprite("p3_Hand_Plate.png", {-250, 475}, true, this, 7);
    if (stand) stand->setFlipX(true);
    bucketStand = stand;
    Sprite* b = sprite("p2_Use_Bucket.png", {-213, 518}, true, this, 9);
    bucket = b;
    if (b) {
        Sprite* w = Sprite::create("p2_Use_Water.png");
        w->setPosition(Point(67, 74));
        b->addChild(w, 1);
        // Kept separately so that the water alone can vanish when the bucket is emptied.
        bucketWater = w;
    }
    bucketShadow = sprite("p2_Use_Bucket.pngShadow.png", {-213, 518}, true, this, 8);
    splash = sprite("p2_Split_1.png", {400, 753}, true, this, 11);
    drops = sprite("p2_Split_4.png", {486, 777}, true, this, 11);
    for (Sprite* s : {splash.get(), drops.get()})
        if (s) {
            s->setScale(0.8f * designFactorX(), 0.8f * designFactorY());
            s->setVisible(false);
        }

    // Holds what belongs to painting the table. Within the layer the grey table lies at 0, the
    // sliding cover at 20 and the finished picture at 50.
    Layer* layer = Layer::create();
    layer->setContentSize({768 * designFactorX(), 1024 * designFactorY()});
    addChild(layer, 3);
    surfaceLayer = layer;
    greyTable = sprite("p2_main_tableGray.png", {366, 135}, true, layer, 0);
    if (greyTable) greyTable->setVisible(false);
    // Starts well below the view. Change_Wall_Paint_effect slides it up to (366, 135), exactly
    // over the grey table.
    tableCover = sprite("p2_main_tableGray.png", {366, -1040}, true, layer, 20);
    if (tableCover) tableCover->setVisible(false);
    surface.addBrushes(this);

    // From here on come the hit areas, which are what the contact tests use instead of the drawn
    // sprites. The tips of needle and tweezers and the dryer air follow the finger; the plate
    // opening moves with the dirt plate; the others wait at fixed places.
    needleTip = hitArea(parked(), 0.4f);
    plateSpot = hitArea({458, 260}, 0.5f);
    mouth = hitArea({475, 678}, 0.5f);
    body = hitArea({470, 533}, 0.5f);
    dryerAir = hitArea({470, 533}, 0.8f);
    hair = hitArea({473, 815}, 1.2f);
    tweezersTip = hitArea(parked(), 0.5f);
    for (Sprite* s : {needleTip.get(), tweezersTip.get()})
        if (s) s->setPosition(parked());
    for (int j = 1; j <= 6; ++j) dirtTargets[j] = hitArea(kDirtAt[j], 0.5f);
    // Placed 78 above the centre of the dirt plate. It has to slide in and out together with the
    // plate, so each move of one is paired with a move of the other.
    plateOpening = hitArea({1200, 548}, 1.0f);
    head = hitArea({476, 749}, 1.5f);

    finishCharacterOpening();
    // The table act takes 0.32 s, so it ends about 0.82 s after opening. The bucket starts at 6 s,
    // waits 1 s more and slides for 0.5 s, which makes it reachable at about 7.5 s.
    after("Come_Table", 0.5f, [this] { Come_Table(); });
    after("Come_Bucket", 6.0f, [this] { Come_Bucket(); });
    setKeypadEnabled(false);
    return true;
}

// Besides ending the bite particles and the spoken instruction, this rearms blowerSound, so the
// next dryer drag starts its loop again.
void Phase_2::unlockTouch() {
    if (ParticleSystem* e = eatingParticles.get()) e->stopSystem();
    blowerSound = true;
    Audio::instance().stopEffect(static_cast<unsigned>(voiceId));
}

// --- the opening act

void Phase_2::Come_Table() {
    // Builds a new action for each call because every sprite needs its own instance.
    auto slide = [](Point to) {
        return Spawn::create(MoveTo::create(0.16f, designPoint(to.x, to.y)),
                             SoundAction::create("Tool entry.mp3", 0.16f), nullptr);
    };
    // The chair moves first. The girl and the table wait 0.16 s, the length of its slide, and then
    // come in together.
    if (Sprite* c = chair.get()) c->runAction(slide({466, 573}));
    if (GameSkeleton* g = girl())
        g->runAction(Sequence::create(DelayTime::create(0.16f), slide({467, 66}), nullptr));
    if (Sprite* t = table.get())
        t->runAction(Sequence::create(DelayTime::create(0.16f), slide({366, 135}),
                                      CallFunc::create([this] { Strech_Show(); }), nullptr));
}

// Swaps the plate and tears riding on the table for the scene copies at the same spots, so the
// change is not seen. It runs again from afterToolsOut; by then a stitched tear has scale 0, so
// making it visible shows nothing.
void Phase_2::Strech_Show() {
    if (Sprite* p = tablePlate.get()) p->setVisible(true);
    for (int j = 1; j <= 3; ++j) {
        if (looseTears[j]) looseTears[j]->setVisible(true);
        if (tableTears[j]) tableTears[j]->setVisible(false);
    }
    if (Sprite* t = table.get())
        if (Node* plate = t->getChildByTag(1)) plate->setVisible(false);
}

// The instruction is spoken first. The bucket comes to rest after 1.5 s, and the hand hint begins
// at 1.6 s so that it points at a bucket already in place.
void Phase_2::Come_Bucket() {
    play("PUT SOME WATER .mp3");
    if (Sprite* s = bucketStand.get())
        s->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.5f, designPoint(126, 475)), nullptr));
    for (Sprite* s : {bucket.get(), bucketShadow.get()})
        if (s)
            s->runAction(Sequence::create(DelayTime::create(1.0f),
                                          MoveTo::create(0.5f, designPoint(137, 518)), nullptr));
    if (HintAnimation* h = hintLayer(1)) {
        reorderChild(h, 10);
        handHint(h, 1.6f, {190, 482}, {503, 702});
    }
}

// Returns true when the touch starts a drag handled here. Before toolsIn that can be the bucket
// alone; later it is a piece of food from the served plate.
bool Phase_2::sceneBegan(Point p) {
    if (!toolsIn) {
        Sprite* b = bucket.get();
        // A bucket with running actions is sliding or pouring and cannot be grabbed, so a drag
        // does not compete with an animation.
        if (!b || b->getNumberOfRunningActions() > 0 || !b->boundingBox().containsPoint(p)) return false;
        Tap_SND();
        if (Sprite* s = bucketShadow.get()) s->setOpacity(0);
        if (HintAnimation* h = hintLayer(1)) h->HideHint();
        // The settings panel is hidden for the length of a drag. Both ways out, a hit in
        // levelMoved and a release in levelEnded, show it again.
        if (SettingPanel* f = fan()) f->HideSettingPanel();
        dragging = true;
        b->setPosition(p + designPoint(0, 50));
        if (HintAnimation* h = hintLayer(1); h && head) h->Arrow_hint1(head->getPosition(), 0.1f, 30, 20, 0);
        return true;
    }
    if (!foodOnPlate || itemInHand) return false;
    int taken = 0;
    // The last match wins. Items are drawn in the order of their number, so where two overlap the
    // one on top is taken. Items still flying to the mouth or back to the plate are skipped.
    for (int n = 1; n <= plateItems(); ++n) {
        Sprite* item = food[Selected_Plate][n].get();
        if (item && item->boundingBox().containsPoint(p) && item->getNumberOfRunningActions() == 0) taken = n;
    }
    if (!taken) return false;
    Tap_SND();
    if (SettingPanel* f = fan()) f->HideSettingPanel();
    // Clears the tool selection, so the drag belongs to the food alone.
    selectedTool = 0;
    handItem = taken;
    itemInHand = true;
    // Raises the held piece above the plate and its neighbours. On release ZorderChangeAction
    // brings it back to its own number.
    reorderChild(food[Selected_Plate][taken].get(), 10);
    return true;
}

// Adds one condition to the base rule: no tool can be taken while a piece of food is in hand.
bool Phase_2::toolPickable(int i) const { return !itemInHand && CharacterLevel::toolPickable(i); }

// The three frames last 0.1 s each, and the waking step follows after 0.3 s, just as the splash
// ends.
void Phase_2::Split_Animation() {
    if (Sprite* s = splash.get()) {
        s->setVisible(true);
        s->runAction(Animate::create(
            Animation::createWithFiles({"p2_Split_1.png", "p2_Split_2.png", "p2_Split_3.png"}, 0.1f, 1)));
    }
    play("water splash.mp3");
    after("Sleep_TO_WackUp", 0.3f, [this] { Sleep_TO_WackUp(); });
}

// Turns the sleeping girl into the wet, awake one and clears the bucket away. ComeTool hangs on
// the end of the stand's movement, so the tools arrive once the stage is free, after 0.7 s.
void Phase_2::Sleep_TO_WackUp() {
    for (const char* slot : kWetSlots) showSlot(slot, false);
    if (Sprite* w = bucketWater.get()) w->setVisible(false);
    // Turning back, returning and pausing take 0.5 s, the same as the delay of the stand, so all
    // three leave together.
    for (Sprite* s : {bucket.get(), bucketShadow.get()})
        if (s)
            s->runAction(Sequence::create(
                RotateTo::create(0.2f, 0), MoveTo::create(0.2f, designPoint(137, 518)),
                DelayTime::create(0.1f), MoveTo::create(0.2f, designPoint(-213, 518)), nullptr));
    if (Sprite* s = bucketStand.get())
        s->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.2f, designPoint(-250, 475)),
                                      CallFunc::create([this] { ComeTool(); }), nullptr));
    if (Sprite* s = splash.get()) s->setVisible(false);
    if (Sprite* d = drops.get()) {
        // Three actions run side by side: the drops fall by 500, fade out in 0.4 s and shrink to
        // nothing in 0.5 s.
        d->setVisible(true);
        d->runAction(Sequence::create(MoveBy::create(0.5f, designPoint(0, -500)), Hide::create(), nullptr));
        d->runAction(FadeTo::create(0.4f, 0));
        d->runAction(ScaleTo::create(0.5f, 0));
    }
    // Has to be set before Hide_Slot below, because applyWetLook does nothing while she is asleep.
    awake = true;
    stopIdle(kContent);
    // Each pose reset in this class is followed by Hide_Slot, which applies the dress and wet hair
    // again from the recorded progress. Keep the pair together when adding an animation.
    resetPose();
    Hide_Slot();
    setAnimation("Sleeping_TO_Wakeup_Sad", false);
    play("Girl_Sleeping_TO_Wakeup.mp3");
    after("Ideal_SadEXP", 1.0f, [this] { Ideal_SadEXP(); });
}

// The flag given to idleTick selects the half of the pair: true for the EB entry, false for the
// EXP entry. Each of these four is a fixed choice of pair and half.
void Phase_2::Ideal_EB() { idleTick(kContent, true); }
void Phase_2::Ideal_EXP() { idleTick(kContent, false); }
void Phase_2::Ideal_SadEB() { idleTick(kSad, true); }
void Phase_2::Ideal_SadEXP() { idleTick(kSad, false); }

void Phase_2::Happy_EXP() {
    // Once the ending began she stays happy.
    if (ending() || exiting()) return;
    // Both idle loops are stopped first, otherwise a pending tick could replace the happy
    // animation halfway. After 1.0 s the sad idle resumes.
    stopIdle(kContent);
    stopIdle(kSad);
    resetPose();
    Hide_Slot();
    setAnimation("Happy", false);
    after("Ideal_SadEB", 1.0f, [this] { Ideal_SadEB(); });
}

// Shows one bite and goes on to the content idle after 1.0 s, whereas Happy_EXP falls back to the
// sad one.
void Phase_2::Eating_EXP() {
    stopIdle(kContent);
    play("eating.mp3");
    setAnimation("Eating", false);
    after("Ideal_EB", 1.0f, [this] { Ideal_EB(); });
}

// Derives the look from awake, column 4, wetAlpha and dryerSteps, so it can be called again at any
// time with the same result. That is what lets Hide_Slot use it after a pose reset.
void Phase_2::applyWetLook() {
    if (!awake) return;
    for (const char* z : {"Z", "Z2", "Z3"}) hideSlot(z);
    if (columnDone(4)) {
        for (const char* slot : kWetSlots) hideSlot(slot, false);
        return;
    }
    // The first four slots fade evenly, while the loose strands go in steps. At dryerSteps 5 the
    // wetAlpha is 0.5, strand pair 1 is gone since step 4, pair 2 stays until step 7 and pair 3
    // until drying is finished.
    for (int k = 0; k < 4; ++k) setSlotAlpha(kWetSlots[k], wetAlpha, false);
    const bool stage2 = dryerSteps >= 4, stage3 = dryerSteps >= 7;
    const float back1 = stage2 ? 0.0f : 1.0f, back2 = stage3 ? 0.0f : 1.0f;
    setSlotAlpha("Wet_Hair/BackWet1", back1, false);
    setSlotAlpha("Wet_Hair/FronWet1", back1, false);
    setSlotAlpha("Wet_Hair/BackWet2", back2, false);
    setSlotAlpha("Wet_Hair/FronWet2", back2, false);
    setSlotAlpha("Wet_Hair/BackWet3", 1.0f, false);
    setSlotAlpha("Wet_Hair/FronWet3", 1.0f, false);
}

// Puts the chosen dress back once column 3 is done and then the state of the hair. Without it a
// pose reset would leave the slots out of step with the progress.
void Phase_2::Hide_Slot() {
    if (columnDone(3)) {
        hideSlot("Dress/dress_2");
        showSlot("Dress/dress_1");
    }
    applyWetLook();
}

// Sends particles upward from y 0 to 350 within 1.0 s, the same time the table cover needs to
// slide in, and hides them at the top.
void Phase_2::Table_Particle() {
    // A repaint replaces the sweep of the last one.
    if (ParticleSystem* old = colourParticle.get()) old->removeFromParent();
    ParticleSystem* ps = ParticleSystem::create("Cake_Color_Particle.plist");
    if (!ps) return;
    ps->setScale(designFactorUniform());
    ps->setPosition(designPoint(450, 0));
    // Uses the girl's draw order, or 1 when there is no girl.
    addChild(ps, girl() ? girl()->getZOrder() : 1);
    ps->runAction(Sequence::create(MoveTo::create(1.0f, designPoint(450, 350)), Hide::create(), nullptr));
    colourParticle = ps;
}

// --- the tools

void Phase_2::pickTool(int tool) {
    if (HintAnimation* h = hintLayer(1)) h->HideHint();
    Sprite* icon = toolIcon(tool);
    HintAnimation* arrow = hintLayer(1);
    switch (tool) {
        case Needle:
            voiceId = static_cast<int>(play("CAN YOU STITCH IT .mp3"));
            if (icon) icon->setOpacity(0);
            if (Sprite* n = needleInUse.get()) {
                n->stopAllActions();
                n->setPosition(touchPoint);
                n->setOpacity(255);
                reorderChild(n, 10);
            }
            play("thread tap.mp3");
            // Each open tear gets an arrow on the hint layer with its own number. levelMoved
            // therefore has to hide all three layers after a hit.
            for (int j = 1; j <= 3; ++j)
                if (looseTears[j] && looseTears[j]->isVisible())
                    if (HintAnimation* h = hintLayer(j))
                        h->Arrow_hint1(looseTears[j]->getPosition(), 0.1f, 30, 20, 20);
            break;
        case Pattern:
            if (icon) icon->setOpacity(0);
            if (Sprite* p = patternInUse.get()) {
                p->stopAllActions();
                p->setPosition(touchPoint);
                p->setOpacity(255);
            }
            // This arrow is more than decoration: levelMoved opens the painting when the pattern
            // touches the arrow's box, so its place is also the target.
            if (arrow) arrow->Arrow_hint(designPoint(357, 91), 0.1f, 30);
            break;
        case Plate:
            if (icon) icon->setOpacity(0);
            if (Sprite* p = plateInUse.get()) {
                p->stopAllActions();
                p->setOpacity(255);
                // Starts from nothing and springs up to the carrying size, with a slight overshoot
                // from the easing.
                p->setScale(0);
                reorderChild(p, 10);
                p->setPosition(touchPoint + designPoint(0, 40));
                p->runAction(EaseBackOut::create(
                    ScaleTo::create(0.2f, 0.6f * designFactorX(), 0.6f * designFactorY())));
            }
            if (arrow) arrow->Arrow_hint(designPoint(493, 292), 0.1f, 30);
            break;
        case Dress:
            if (icon) {
                icon->setPosition(touchPoint);
                reorderChild(icon, 10);
            }
            if (arrow && body && body->isVisible()) arrow->Arrow_hint(designPoint(493, 549), 0.1f, 30);
            break;
        case Dryer:
            voiceId = static_cast<int>(play("USE A HAIR DRYER .mp3"));
            if (icon) icon->setOpacity(0);
            if (Sprite* d = dryerInUse.get()) {
                d->stopAllActions();
                d->setOpacity(255);
                d->setPosition(touchPoint + designPoint(-80, -350));
            }
            if (arrow && hair && hair->isVisible()) arrow->Arrow_hint(designPoint(491, 801), 0.1f, 30);
            break;
        case Tweezers:
            // The plate is brought in while at least one of the six pieces is still on her.
            // pickedCount counts pieces lifted off, so with six there is nothing left to put on
            // it.
            if (pickedCount <= 5) {
                voiceId = static_cast<int>(play("REMOVE THE UNWANTED ITEMS .mp3"));
                if (Sprite* dp = dirtPlate.get()) {
                    dp->stopAllActions();
                    dp->runAction(MoveTo::create(0.2f, designPoint(644, 470)));
                }
                if (Sprite* o = plateOpening.get()) {
                    o->stopAllActions();
                    o->runAction(MoveTo::create(0.2f, designPoint(621, 548)));
                }
            }
            if (icon) icon->setOpacity(0);
            if (Sprite* t = tweezers.get()) {
                t->stopAllActions();
                t->setOpacity(255);
                t->setPosition(touchPoint + designPoint(80, -90));
            }
            // The tip has its own offset from the finger. levelMoved uses the same (150, -160), so
            // the contact point does not jump on the first move.
            if (Sprite* tip = tweezersTip.get()) tip->setPosition(touchPoint + designPoint(150, -160));
            for (int j = 1; j <= 6; ++j)
                if (dirtTargets[j] && dirtTargets[j]->isVisible())
                    if (HintAnimation* h = hintLayer(j))
                        h->Arrow_hint1(dirtTargets[j]->getPosition(), 0.1f, 30, 20, 20);
            break;
        default:
            break;
    }
}

// Carries the bucket 50 above the finger until it meets the head area, then takes over and pours.
void Phase_2::moveBucket() {
    Sprite* b = bucket.get();
    if (!b) return;
    b->setPosition(touchPoint + designPoint(0, 50));
    if (!meets(b, head.get())) return;
    if (SettingPanel* f = fan()) f->ShowSettingPanel();
    setTouchEnabled(false);
    if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
    // Ends the drag here, so the release that follows finds nothing to do in levelEnded and does
    // not send the bucket home in the middle of pouring.
    dragging = false;
    // Moves over her head, tips by 50 degrees and shakes once. The four steps of 0.2 s put the
    // splash 0.8 s after contact.
    b->runAction(Sequence::create(MoveTo::create(0.2f, designPoint(241, 624)), RotateTo::create(0.2f, 50),
                                  MoveTo::create(0.2f, designPoint(216, 611)),
                                  MoveTo::create(0.2f, designPoint(241, 624)),
                                  CallFunc::create([this] { Split_Animation(); }), nullptr));
}

// The order of the checks sets the priority: first the bucket of the opening, then food in hand,
// then the selected tool.
void Phase_2::levelMoved() {
    if (!toolsIn) {
        if (dragging) moveBucket();
        return;
    }
    if (itemInHand) {
        if (HintAnimation* h = hintLayer(1)) h->HideHint();
        Sprite* item = food[Selected_Plate][handItem].get();
        if (!item) return;
        item->setPosition(touchPoint + designPoint(0, 50));
        if (!meets(item, mouth.get())) return;
        if (SettingPanel* f = fan()) f->ShowSettingPanel();
        // Cleared at the moment of contact, so lifting the finger no longer sends the piece back
        // to the plate.
        itemInHand = false;
        Eating_EXP();
        if (ParticleSystem* e = eatingParticles.get()) e->resetSystem();
        // Touch stays off for the 0.4 s in which the piece moves to the mouth and shrinks.
        // SetTouch at the end of the sequence turns it on again.
        setTouchEnabled(false);
        item->runAction(Sequence::create(
            MoveTo::create(0.2f, designPoint(354, 698)),
            Spawn::create(MoveTo::create(0.2f, designPoint(472, 682)), ScaleTo::create(0.2f, 0), nullptr),
            Place::create(parked()), CallFunc::create([this] { SetTouch(); }), nullptr));
        // The comparison is for equality, so the plate is reported empty once, on the last bite:
        // with three items, when the count becomes 3. Food_Change sets the count back to 0.
        if (++eatenCount == plateItems()) Empty_Plate();
        return;
    }
    if (!dragging) return;
    HintAnimation* arrow = hintLayer(1);
    switch (selectedTool) {
        case Needle: {
            if (Sprite* n = needleInUse.get()) n->setPosition(touchPoint);
            Sprite* tip = needleTip.get();
            // The hit area lies down and to the left of the finger, where the tilted needle
            // points.
            if (tip) tip->setPosition(touchPoint + designPoint(-50, -130));
            for (int j = 1; j <= 3; ++j) {
                // Tears that are hidden or still shrinking are passed over, so one tear cannot be
                // counted twice.
                Sprite* tear = looseTears[j].get();
                if (!tear || !tear->isVisible() || tear->getNumberOfRunningActions() > 0 || !meets(tip, tear))
                    continue;
                if (SettingPanel* f = fan()) f->ShowSettingPanel();
                Cloth_Strech_issue(j);
                dragging = false;
                // Touch is off from here until Strech_done or the painting that follows it gives
                // control back.
                setTouchEnabled(false);
                for (int k = 1; k <= 3; ++k)
                    if (HintAnimation* h = hintLayer(k)) h->Hide_Arrow_hint();
                break;
            }
            break;
        }
        case Pattern: {
            Sprite* p = patternInUse.get();
            if (!p) break;
            p->setPosition(touchPoint + designPoint(0, 50));
            if (arrow && arrow->hintArrow &&
                p->boundingBox().intersectsRect(arrow->hintArrow->boundingBox())) {
                if (SettingPanel* f = fan()) f->ShowSettingPanel();
                dragging = false;
                setTouchEnabled(false);
                // Pattern has no home entry of its own and goes to the place of the needle.
                returnTo(p, home(1), Pattern);
                Open_Paint_PopUp();
                arrow->Hide_Arrow_hint();
            }
            break;
        }
        case Plate: {
            Sprite* p = plateInUse.get();
            if (!p) break;
            p->setPosition(touchPoint + designPoint(0, 40));
            if (!meets(p, plateSpot.get())) break;
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            // Puts away the leftovers of an earlier plate before a new one is chosen. The loop
            // covers the whole array, so the unused entries with index 0 are skipped by the null
            // test.
            for (auto& plate : food)
                for (auto& item : plate)
                    if (item) {
                        item->stopAllActions();
                        item->setPosition(parked());
                    }
            if (arrow) arrow->Hide_Arrow_hint();
            foodOnPlate = false;
            dragging = false;
            setTouchEnabled(false);
            p->stopAllActions();
            // The plate grows to full size while it hops onto the table in 0.2 s. The pop-up is
            // scheduled for 0.3 s, so the landing is seen first.
            p->runAction(Spawn::create(ScaleTo::create(0.2f, designFactorX(), designFactorY()),
                                       JumpTo::create(0.2f, designPoint(460, 280), 50, 1), nullptr));
            after("Open_Food_PopUp", 0.3f, [this] { Open_Food_PopUp(); });
            break;
        }
        case Dress: {
            Sprite* icon = toolIcon(Dress);
            if (!icon) break;
            icon->setPosition(touchPoint);
            // The dress counts as delivered when its icon meets the body area. The icon then
            // slides back while the pop-up opens over it.
            if (!body || !body->isVisible() || !meets(icon, body.get())) break;
            reorderChild(icon, 1);
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            dragging = false;
            if (arrow) arrow->Hide_Arrow_hint();
            icon->runAction(Sequence::create(DelayTime::create(0.1f),
                                             MoveTo::create(0.1f, design(home(Dress))), nullptr));
            Open_Cloth_PopUp();
            break;
        }
        case Dryer: {
            // Move events arrive continuously, so the flag lets the loop start once instead of
            // piling up a new sound on each event.
            if (blowerSound) {
                loopId = static_cast<int>(play("blower.mp3", true));
                blowerSound = false;
            }
            const Point t = touchPoint;
            // True when the finger is at design height 850 or above. From there the dryer, its air
            // and the particles follow sideways but stay at 400, 910 and 900, which are the
            // heights the normal offsets of -450, 60 and 50 give at 850, so nothing jumps at the
            // border.
            const bool low = t.y >= designPoint(0, 850).y;
            if (Sprite* d = dryerInUse.get())
                d->setPosition(low ? Point(t.x - 80 * designFactorX(), designPoint(0, 400).y)
                                   : t + designPoint(-80, -450));
            if (Sprite* a = dryerAir.get())
                a->setPosition(low ? Point(t.x + 200 * designFactorX(), designPoint(0, 910).y)
                                   : t + designPoint(200, 60));
            if (ParticleSystem* ps = airParticles.get())
                ps->setPosition(low ? Point(t.x + 180 * designFactorX(), designPoint(0, 900).y)
                                    : t + designPoint(180, 50));
            if (!hair || !hair->isVisible() || !meets(dryerAir.get(), hair.get())) break;
            if (arrow) arrow->Hide_Arrow_hint();
            // While the lock is set, further move events over the hair are ignored, so holding the
            // dryer there does not use up the steps at once.
            if (dryerLock) break;
            dryerLock = true;
            ++dryerSteps;
            // Each step takes a tenth off: after step 3 the value is 0.7, after step 10 it is 0
            // and the drying is complete.
            wetAlpha = 1.0f - 0.1f * static_cast<float>(dryerSteps);
            applyWetLook();
            after("Wet_Hair_Opacity", 0.5f, [this] { Wet_Hair_Opacity(); });
            if (dryerSteps < 10) break;
            // applyWetLook ran just above, before credit(4), and has set the third strand pair to
            // full alpha once more. The strands are therefore hidden here directly.
            for (int k = 4; k < 10; ++k) hideSlot(kWetSlots[k], false);
            if (credit(4)) {
                Treatment_Bord_done();
                Happy_EXP();
            }
            Audio::instance().stopEffect(static_cast<unsigned>(loopId));
            // Hidden and moved far up, so the hair area no longer takes part in contact tests or
            // gets an arrow.
            hair->setVisible(false);
            hair->setPositionY(designPoint(0, 2000).y);
            if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(442, 809), 0.1f);
            dragging = false;
            if (ParticleSystem* ps = airParticles.get()) ps->setPosition(parked());
            returnTo(dryerInUse.get(), home(Dryer) + Point(-80, -350), Dryer);
            break;
        }
        case Tweezers: {
            Sprite* tip = tweezersTip.get();
            Sprite* tw = tweezers.get();
            if (tip) tip->setPosition(touchPoint + designPoint(150, -160));
            if (tw) tw->setPosition(touchPoint + designPoint(80, -90));
            // With empty tweezers a move looks for dirt to pick up; with a piece in them it looks
            // for the opening of the plate.
            if (!holding) {
                for (int j = 1; j <= 6; ++j) {
                    Sprite* target = dirtTargets[j].get();
                    if (!target || !target->isVisible() || !meets(tip, target)) continue;
                    play("plucker pick.mp3");
                    holding = true;
                    pieceHeld = j;
                    if (HintAnimation* h = hintLayer(j)) h->Hide_Arrow_hint();
                    if (Texture2D* tx = TextureCache::getInstance().addImage("p2_Twezer_1.png"); tw && tx)
                        tw->setTexture(tx);
                    if (tweezerHand) tweezerHand->setVisible(true);
                    if (heldPieces[j]) {
                        heldPieces[j]->setVisible(true);
                        heldPieces[j]->setScale(1);
                    }
                    // The piece on her skin vanishes in the same step in which its copy in the
                    // tweezers appears, so it looks like one object.
                    if (ridingDirt[j]) ridingDirt[j]->setVisible(false);
                    // Takes the target out of play. The test above skips hidden targets, and
                    // pickTool draws no arrow for them.
                    target->setScale(0);
                    target->setPosition(designPoint(1000, 1800));
                    target->setVisible(false);
                    log("Pick_durt_IDX=%d", j);
                    // Counted on lifting, not on dropping, so a piece that later falls past the
                    // plate still counts as removed.
                    ++pickedCount;
                    break;
                }
            } else if (meets(tip, plateOpening.get())) {
                // Dropping swaps copies again: the held one shrinks to nothing and the one on the
                // plate appears with a hop and two full turns.
                if (heldPieces[pieceHeld]) heldPieces[pieceHeld]->setScale(0);
                if (Sprite* piece = platePieces[pieceHeld].get()) {
                    piece->setVisible(true);
                    piece->runAction(Spawn::create(JumpBy::create(0.3f, Point(0, 0), 50, 1),
                                                   RotateBy::create(0.3f, 720), nullptr));
                }
                if (Texture2D* tx = TextureCache::getInstance().addImage("p2_Twezer_2.png"); tw && tx)
                    tw->setTexture(tx);
                if (tweezerHand) tweezerHand->setVisible(false);
                holding = false;
                play("put in plate.mp3");
                // This was the sixth and last piece, so plate and opening leave together and
                // column 5 is credited.
                if (pickedCount > 5) {
                    if (Sprite* dp = dirtPlate.get())
                        dp->runAction(MoveTo::create(0.2f, designPoint(1200, 470)));
                    if (Sprite* o = plateOpening.get())
                        o->runAction(MoveTo::create(0.2f, designPoint(1200, 548)));
                    if (tw) tw->setPosition(design(home(Tweezers)));
                    if (credit(5)) {
                        Treatment_Bord_done();
                        Happy_EXP();
                    }
                }
            }
            break;
        }
        default:
            break;
    }
}

// Handles a release that led to no contact. A hit in levelMoved has usually cleared the drag state
// already, and then the early returns end the call.
void Phase_2::levelEnded() {
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    // While a pop-up is open, the release is not treated as the end of a drag in the scene.
    if (isTreatment || isPaintPopUp || isFoodPopUp || isClothPopUp) return;
    if (!toolsIn) {
        if (!dragging) return;
        if (SettingPanel* f = fan()) f->ShowSettingPanel();
        Put_SND();
        if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
        dragging = false;
        if (Sprite* b = bucket.get()) b->runAction(MoveTo::create(0.2f, designPoint(137, 518)));
        handHint(hintLayer(1), 0.2f, {190, 482}, {503, 702});
        // The shadow fades in after the 0.2 s the bucket needs to get back, so it does not show
        // beneath an empty spot.
        if (Sprite* s = bucketShadow.get())
            s->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0.1f, 255), nullptr));
        return;
    }
    if (itemInHand) {
        if (SettingPanel* f = fan()) f->ShowSettingPanel();
        itemInHand = false;
        Sprite* item = food[Selected_Plate][handItem].get();
        const int n = handItem;
        // Returns the piece to its place on the served plate. The lower draw order is set after
        // the flight, so it stays on top of the others on its way.
        if (item)
            item->runAction(Sequence::create(
                MoveTo::create(0.2f,
                               designPoint(kItemHome[Selected_Plate][n].x, kItemHome[Selected_Plate][n].y)),
                ZorderChangeAction::create(n), nullptr));
        return;
    }
    if (!dragging) return;
    // Copied before endDrag, so the switch below does not depend on what that call does to the
    // selection.
    const int tool = selectedTool;
    endDrag();
    switch (tool) {
        case Needle:
            returnTo(needleInUse.get(), home(Needle) + Point(100, 0), Needle, 0.3f);
            if (Sprite* tip = needleTip.get()) tip->setPosition(parked());
            break;
        case Pattern:
            returnTo(patternInUse.get(), home(1), Pattern);
            break;
        case Plate:
            if (Sprite* p = plateInUse.get()) {
                p->stopAllActions();
                // The carried plate shrinks towards the icon size and fades out as the icon fades
                // in, both after 0.1 s, so one seems to turn into the other.
                p->runAction(Sequence::create(Spawn::create(MoveTo::create(0.1f, design(home(Plate))),
                                                            ScaleTo::create(0.1f, 0.4f), nullptr),
                                              FadeTo::create(0.1f, 0), nullptr));
            }
            if (Sprite* icon = toolIcon(Plate))
                icon->runAction(
                    Sequence::create(DelayTime::create(0.1f), FadeTo::create(0.1f, 255), nullptr));
            break;
        case Dress:
            if (Sprite* icon = toolIcon(Dress)) {
                reorderChild(icon, 1);
                icon->runAction(Sequence::create(DelayTime::create(0.1f),
                                                 MoveTo::create(0.1f, design(home(Dress))), nullptr));
            }
            break;
        case Dryer:
            if (ParticleSystem* ps = airParticles.get()) ps->setPosition(parked());
            returnTo(dryerInUse.get(), home(Dryer) + Point(-80, -350), Dryer);
            break;
        case Tweezers: {
            // A slide-in from pickTool may still be running, so it is stopped before the plate and
            // its opening are sent away.
            if (Sprite* dp = dirtPlate.get()) {
                dp->stopAllActions();
                dp->runAction(MoveTo::create(0.2f, designPoint(1200, 470)));
            }
            if (Sprite* o = plateOpening.get()) {
                o->stopAllActions();
                o->runAction(MoveTo::create(0.2f, designPoint(1200, 548)));
            }
            Sprite* tw = tweezers.get();
            if (Texture2D* tx = TextureCache::getInstance().addImage("p2_Twezer_2.png"); tw && tx)
                tw->setTexture(tx);
            returnTo(tw, home(Tweezers), Tweezers);
            if (tweezerHand) tweezerHand->setVisible(false);
            // A piece let go away from the plate drops from the tip, 800 down in 0.5 s, using its
            // scene copy.
            if (holding) {
                holding = false;
                if (heldPieces[pieceHeld]) heldPieces[pieceHeld]->setScale(0);
                if (Sprite* fall = fallingDirt[pieceHeld].get()) {
                    fall->setVisible(true);
                    fall->setPosition(tweezersTip ? tweezersTip->getPosition() : touchPoint);
                    fall->runAction(MoveBy::create(0.5f, designPoint(0, -800)));
                }
                // The last piece may also end this way. With six picked up, letting the sixth fall
                // completes column 5 just as the plate would.
                if (pickedCount > 5 && credit(5)) {
                    Treatment_Bord_done();
                    Happy_EXP();
                }
            }
            // Parked last, because the falling piece above takes its starting point from the tip.
            if (Sprite* tip = tweezersTip.get()) tip->setPosition(parked());
            break;
        }
        default:
            break;
    }
}

// --- the needle and the painting

void Phase_2::Cloth_Strech_issue(int j) {
    // The number indexes arrays whose valid entries are 1 to 3.
    if (j < 1 || j > 3) return;
    // Reaching the tear takes 0.2 s and the four rocking strokes 0.4 s. The tear waits for the
    // same 0.2 s and then shrinks for 0.4 s, so both finish after 0.6 s.
    if (Sprite* n = needleInUse.get())
        n->runAction(Sequence::create(MoveTo::create(0.2f, designPoint(kStitchAt[j].x, kStitchAt[j].y)),
                                      RotateTo::create(0.1f, -110), RotateTo::create(0.1f, -120),
                                      RotateTo::create(0.1f, -110), RotateTo::create(0.1f, -120), nullptr));
    // Raised before the animation starts, so Strech_done already sees the new total when the tear
    // is gone.
    ++stitchCount;
    Sprite* tear = looseTears[j].get();
    // Reads the tear's position now, before the sequence below moves it to its parking place.
    if (ParticleSetup* p = particleLayer(1); p && tear) p->ResetParticle(false, tear->getPosition(), 0.6f);
    if (tear)
        tear->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.4f, 0), Hide::create(),
                                         Place::create(parked()), CallFunc::create([this] { Strech_done(); }),
                                         nullptr));
    runAction(Sequence::create(DelayTime::create(0.2f), SoundAction::create("needle sound.mp3", 0.12f),
                               SoundAction::create("needle sound.mp3", 0.12f),
                               SoundAction::create("needle sound.mp3", 0.12f), nullptr));
}

// After the third tear the needle is left in place and touch stays off, since Open_Paint_PopUp
// follows in 0.5 s and receives the needle. After the first two the needle goes home for the next
// stitch.
void Phase_2::Strech_done() {
    if (exiting()) return;
    if (stitchCount > 2) {
        after("Open_Paint_PopUp", 0.5f, [this] { Open_Paint_PopUp(); });
        return;
    }
    returnTo(needleInUse.get(), home(Needle) + Point(100, 0), Needle, 0.3f);
    if (Sprite* icon = toolIcon(Needle)) {
        icon->stopAllActions();
        // Touch returns 0.4 s later, when the needle has had its 0.3 s to get back and the icon is
        // visible again.
        icon->runAction(Sequence::create(DelayTime::create(0.3f), FadeTo::create(0.1f, 255),
                                         CallFunc::create([this] { SetTouch(); }), nullptr));
    }
    if (Sprite* tip = needleTip.get()) tip->setPosition(parked());
}

// Reached after the last stitch and also from the Pattern tool, which makes a repaint possible
// later.
void Phase_2::Open_Paint_PopUp() { openPatternPaint(surface, needleInUse.get(), Needle, Pattern); }

void Phase_2::BurnColorSet() { surface.BurnColorSet(this); }
void Phase_2::BurnRND() { surface.BurnRND(this); }

// The cover needs 1.0 s to slide up and the table is changed after 1.1 s, so the cover has come to
// rest by then.
void Phase_2::Change_Wall_Paint_effect() {
    if (exiting()) return;
    if (Sprite* cover = tableCover.get()) {
        cover->stopAllActions();
        cover->setPosition(designPoint(366, -1040));
        cover->setVisible(true);
        cover->runAction(MoveTo::create(1.0f, designPoint(366, 135)));
    }
    after("Table_Particle", 0, [this] { Table_Particle(); });
    after("Change_Wall_Paint", 1.1f, [this] { Change_Wall_Paint(); });
}

// Renders the tinted table with its tiles into a picture, cuts it to the table's shape and shows
// it in place of the original. The grey table lies below it and remains as the plain coloured
// result if no picture could be saved.
void Phase_2::Change_Wall_Paint() {
    if (exiting()) return;
    Layer* layer = surfaceLayer.get();
    Sprite* grey = greyTable.get();
    if (grey) {
        grey->setVisible(true);
        grey->setColor(paletteColor(selected_Color_Bord));
    }
    // Clears tiles left by an earlier painting before laying new ones. After the rendering they
    // are removed again, since the picture now contains them.
    surface.removeTiles(layer);
    surface.layTiles(layer);
    const bool saved = surface.render(grey, layer);
    surface.removeTiles(layer);
    if (Sprite* cover = tableCover.get())
        cover->runAction(Sequence::create(
            DelayTime::create(1.0f), MoveTo::create(1.0f, designPoint(366, -600)), Hide::create(), nullptr));
    if (credit(1)) {
        Treatment_Bord_done();
        Happy_EXP();
    }
    if (saved && layer) {
        // Reads back the file that surface.render has just written, so this has to come after it
        // and depends on its success.
        Sprite* picture = Sprite::create(surface.filePath);
        // Has no parent because it serves purely as the shape for cutting and is not shown itself.
        Sprite* mask = sprite("p2_main_tableGray.png", {366, 135}, true, nullptr, 0);
        if (Sprite* result = surface.maskedSpriteWithSprite(picture, mask, 0, 0)) {
            // A repaint replaces the earlier result.
            if (Sprite* old = paintedTable.get()) old->removeFromParent();
            result->setPosition(designPoint(366, 135));
            result->setOpacity(255);
            layer->addChild(result, 50);
            paintedTable = result;
        }
    }
    // The painted version now stands in the same place, so the original table and the separate
    // plate are hidden.
    if (Sprite* t = table.get()) t->setVisible(false);
    if (Sprite* p = tablePlate.get()) p->setVisible(false);
    runAction(
        Sequence::create(DelayTime::create(2.0f), SoundAction::create("SUPER JOB .mp3", 1.33f), nullptr));
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(438, 144), 2.0f);
}

// --- feeding and the dress

void Phase_2::Open_Food_PopUp() {
    // levelMoved turned touch off when the plate landed. It is restored before the pop-up is
    // added.
    SetTouch();
    if (Sprite* p = plateInUse.get())
        p->runAction(Sequence::create(
            Spawn::create(MoveTo::create(0.1f, design(home(Plate))), ScaleTo::create(0.1f, 0.4f), nullptr),
            FadeTo::create(0.1f, 0), nullptr));
    if (Sprite* icon = toolIcon(Plate))
        icon->runAction(Sequence::create(DelayTime::create(0.1f), FadeTo::create(0.1f, 255), nullptr));
    if (Food_PopUp* popup = Food_PopUp::create()) addChild(popup, 2000, PopupTag);
}

// Serves the plate stored in Selected_Plate: its items go to their places and the bite count
// starts anew.
void Phase_2::Food_Change() {
    logResult("Food_Change");
    if (exiting()) return;
    // The value indexes food and kItemHome, whose usable rows are 1 to 4. With any other value
    // nothing is served and foodOnPlate stays as it was.
    if (Selected_Plate < 1 || Selected_Plate > 4) {
        log("Phase_2: no plate %d to serve", Selected_Plate);
        return;
    }
    eatenCount = 0;
    foodOnPlate = true;
    for (auto& plate : food)
        for (auto& item : plate)
            if (item) item->setPosition(parked());
    for (int n = 1; n <= plateItems(); ++n)
        if (Sprite* item = food[Selected_Plate][n].get()) {
            // Eating shrinks an item to scale 0, so without this a plate served a second time
            // would be invisible.
            item->setScale(0.6f * designFactorX(), 0.6f * designFactorY());
            item->setPosition(designPoint(kItemHome[Selected_Plate][n].x, kItemHome[Selected_Plate][n].y));
            reorderChild(item, n);
        }
    for (int k = 1; k <= 2; ++k)
        if (foodStains[k]) foodStains[k]->setVisible(false);
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(471, 317), 0.1f);
    play("AUDIO 02/NICE JOB.mp3");
    if (HintAnimation* h = hintLayer(1)) {
        reorderChild(h, 10);
        handHint(h, 0.2f, {472, 250}, {480, 656});
    }
}

// Clearing foodOnPlate stops sceneBegan from looking for food. Happy_EXP is not called here, which
// leaves the eating animation of the last bite running.
void Phase_2::Empty_Plate() {
    foodOnPlate = false;
    if (credit(2)) Treatment_Bord_done();
}

void Phase_2::Open_Cloth_PopUp() {
    if (exiting()) return;
    if (Cloth_Fit_Popup* popup = Cloth_Fit_Popup::create()) addChild(popup, 2000, PopupTag);
}

void Phase_2::Change_Cloth() {
    logResult("Change_Cloth");
    if (exiting()) return;
    hideSlot("Dress/dress_2");
    showSlot("Dress/dress_1");
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(470, 536), 0.2f);
    play("WELL DONE .mp3");
    // Recorded before Happy_EXP, whose pose reset relies on column 3 to put the new dress back.
    // The result is not tested, so she also reacts with joy when the dress is changed again.
    credit(3);
    Treatment_Bord_done();
    Happy_EXP();
}

// --- the end

void Phase_2::endingBegins() {
    stopIdle(kContent);
    stopIdle(kSad);
    resetPose();
    Hide_Slot();
    setAnimation("Happy", true);
}

// Mirrors Come_Table: the chair leaves first, then the furniture follows after 0.16 s, while the
// girl stays.
void Phase_2::afterToolsOut() {
    if (Sprite* pattern = toolIcon(Pattern)) {
        pattern->stopAllActions();
        // Pattern is sent off separately, to a point 200 left of the needle's home.
        pattern->runAction(Sequence::create(
            DelayTime::create(0.2f),
            EaseBackOut::create(MoveTo::create(0.2f, design(home(1) - Point(200, 0)))), nullptr));
    }
    auto slideOut = [](Point to) {
        return Spawn::create(MoveTo::create(0.16f, designPoint(to.x, to.y)),
                             SoundAction::create("Tool entry.mp3", 0.16f), nullptr);
    };
    if (Sprite* c = chair.get()) c->runAction(slideOut({1466, 573}));
    if (Sprite* t = table.get())
        t->runAction(Sequence::create(DelayTime::create(0.16f), slideOut({1366, 135}),
                                      CallFunc::create([this] { Strech_Show(); }), nullptr));
    // The grey table and the plate travel the same 1000 to the right with the same delay and
    // duration as the table, so they move as one piece.
    if (Sprite* g = greyTable.get())
        g->runAction(Sequence::create(DelayTime::create(0.16f), slideOut({1366, 135}), nullptr));
    if (Sprite* p = tablePlate.get())
        p->runAction(Sequence::create(DelayTime::create(0.16f), MoveTo::create(0.16f, designPoint(1460, 280)),
                                      nullptr));
    // The painted picture is hidden and parked at once; the grey table in the chosen colour is
    // what is seen sliding out.
    if (Sprite* painted = paintedTable.get()) {
        painted->setVisible(false);
        painted->setPosition(parked());
    }
    if (Sprite* b = boardButtonSprite()) b->setPosition(parked());
}

/*
 * Runs three drag tools on the girl: shoes, cotton and towel, matched by number against care_. The
 * builders place the sprites and their hit areas; then a drag passes through careBegan, careMoved
 * and careEnded, which return false for a tool they don't handle. Shoes and cotton open a pop-up
 * 0.5 s after contact, and its result enters through shoeChange or injuryRemove. The towel
 * finishes its work inside careMoved. All three end by crediting a column and calling
 * Treatment_Bord_done. The care values must be set and the girl built before the builders run.
 */
#include "levels/characters/GirlCareLevel.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/GameSkeleton.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SkeletonSprite.h"
#include "popups/CharacterSlots.h"
#include "popups/Injury_PopUp.h"
#include "popups/Shoose_PopUp.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
// Entry 0 is a filler so that the index equals the bruise number. These design points place the
// hit areas and also the burst in injuryRemove.
constexpr Point kBruiseAt[3] = {{}, {502, 703}, {323, 560}};
constexpr Point kMudAt[5] = {{}, {296, 540}, {589, 509}, {459, 561}, {481, 211}};

// Returns null without a girl or when creation fails. The weak pointers that receive the result
// then stay empty, so every later use checks them.
SkeletonSprite* rider(const char* image, GameSkeleton* girl, const char* bone, float dx, float dy,
                      float scale, bool rotation) {
    if (!girl) return nullptr;
    SkeletonSprite* s = SkeletonSprite::create(image, girl);
    if (!s) return nullptr;
    s->CanUpdateScaling(false);
    s->CanUpdateRotation(rotation);
    s->setScale(scale);
    s->AttachBone(bone, dx, dy);
    return s;
}

// Kept apart from the numbered shoe families because costumeReset leaves these slots on unless a
// chosen pair replaces them.
const std::vector<std::string>& sandals() {
    static const std::vector<std::string> names = {"Sandle/B_Leg", "Sandle/F_Leg", "Sandle/R_Leg/Sandle",
                                                   "Sandle/B_Leg2"};
    return names;
}
}  // namespace

void GirlCareLevel::buildRiders() {
    GameSkeleton* g = girl();
    bruises[1] = rider("p3_char_brush.png", g, "Face", 50, 45, 1.0f, true);
    bruises[2] = rider("p3_char_brush.png", g, "Hand_Lower_arm_L", -60, -55, 1.0f, false);
    const char* bones[5] = {nullptr, "Hand_uper_arm_L", "Hand_Uper_Arm_R", "bone7", "bone15"};
    const Point offsets[5] = {{}, {0, 0}, {30, -30}, {10, -10}, {20, -50}};
    // mudImages counts from 0 and mud from 1, so mud[1] takes mudImages[0].
    for (int k = 1; k <= 4; ++k)
        mud[k] = rider(care_.mudImages[k - 1], g, bones[k], offsets[k].x, offsets[k].y, 0.8f, false);
}

void GirlCareLevel::buildCareTools() {
    Sprite* cotton = sprite("p3_injury_Cotton.png", parked(), false, this, 10);
    if (cotton) {
        cotton->setScale(0.5f * designFactorUniform());
        // sprite() takes a design point, so the position is set again to park the cotton at
        // exactly (10000, 10000) in scene units.
        cotton->setPosition(parked());
    }
    cottonInUse = cotton;
    Sprite* towel = sprite("p3_Use_Towel.png", parked(), false, this, 5);
    if (towel) {
        towel->setPosition(parked());
        // The towel also starts transparent; careBegan restores its opacity when it is picked.
        towel->setOpacity(0);
    }
    towelInUse = towel;
    Sprite* pad = hitArea(parked(), 1.0f, "P3_Trash_Object_6.png", false);
    if (pad) pad->setPosition(parked());
    towelPad = pad;
    shoeTarget = hitArea({440, 78}, 1.0f, "P3_Trash_Object_6.png", false);
    // The riders hang on the skeleton's bones, so contact is tested against these separate fixed
    // areas, which are children of the scene like the tools.
    for (int k = 1; k <= 2; ++k) bruiseTargets[k] = hitArea(kBruiseAt[k], 0.3f, "close.png", false);
    for (int k = 1; k <= 4; ++k) mudTargets[k] = hitArea(kMudAt[k], 0.6f, "close.png", false);
}

// Hides come before shows, so a slot found in both the reset list and the look ends up visible.
void GirlCareLevel::costumeReset() {
    std::vector<std::string> hidden;
    for (const std::string& name : CharacterSlots::resetList()) {
        bool sandal = false;
        for (const std::string& s : sandals()) sandal = sandal || s == name;
        if (!sandal) hidden.push_back(name);
    }
    if (care_.lastHair >= 5) hidden.push_back("Hair/Hair_5");
    for (const std::string& name : hidden) hideSlot(name);
    for (const char* name : care_.look)
        if (name) showSlot(name);
    if (!care_.earlierShoes) return;
    // Every numbered pair is cleared first, so the one shown below never overlaps another.
    for (int n = 1; n <= 20; ++n)
        for (const std::string& name : CharacterSlots::names(CharacterSlots::Family::Shoes, n))
            hideSlot(name);
    // Only a choice the shoe pop-up can make puts shoes on.
    const int pair = CharacterSlots::shoePair(Selected_Shoose);
    // With no valid choice the sandals stay as they were.
    if (pair == 0) return;
    for (const std::string& s : sandals()) hideSlot(s);
    for (const std::string& name : CharacterSlots::names(CharacterSlots::Family::Shoes, pair)) showSlot(name);
}

bool GirlCareLevel::careBegan(int tool) {
    HintAnimation* arrow1 = hintLayer(1);
    if (tool == care_.shoes) {
        if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 10);
        if (arrow1 && shoeTarget) arrow1->Arrow_hint(shoeTarget->getPosition(), 0.1f, 0);
        return true;
    }
    if (tool == care_.cotton) {
        if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 1);
        if (care_.cottonVoice) voiceId = static_cast<int>(Audio::instance().playEffect(care_.cottonVoice));
        if (Sprite* c = cottonInUse.get()) {
            // A cotton dropped a moment ago may still be running its move and fade from careEnded;
            // left running, they would pull it away and make it vanish in the hand.
            c->stopAllActions();
            c->setPosition(touchPoint);
            c->setOpacity(255);
        }
        // Bruise k uses hint layer k, and a bruise already hidden by injuryRemove gets no arrow.
        for (int k = 1; k <= 2; ++k)
            if (bruises[k] && bruises[k]->isVisible() && bruiseTargets[k])
                if (HintAnimation* h = hintLayer(k))
                    h->Arrow_hint(bruiseTargets[k]->getPosition() + designPoint(20, 20), 0.1f, 40);
        return true;
    }
    if (tool == care_.towel) {
        if (Sprite* icon = toolIcon(tool)) {
            reorderChild(icon, 10);
            // The towel in the hand stands in for the icon, which returnTo fades back in.
            icon->setOpacity(0);
        }
        voiceId = static_cast<int>(Audio::instance().playEffect(care_.towelVoice));
        if (Sprite* t = towelInUse.get()) {
            t->stopAllActions();
            t->setOpacity(255);
            t->setPosition(touchPoint);
        }
        for (int k = 1; k <= 4; ++k)
            if (mudTargets[k] && mudTargets[k]->isVisible())
                if (HintAnimation* h = hintLayer(k))
                    h->Arrow_hint(mudTargets[k]->getPosition() + designPoint(20, 20), 0.1f, 40);
        return true;
    }
    return false;
}

// careMoved calls this on every towel move. rubSound closes the gate after one play and Towel_Play
// opens it again, while loopId keeps the sound so that it can be stopped.
void GirlCareLevel::rubOnce(const char* sound) {
    if (!rubSound) return;
    loopId = static_cast<int>(Audio::instance().playEffect(sound));
    rubSound = false;
    after("Towel_Play", 0.7f, [this] { Towel_Play(); });
}

// Each call takes 10 off the patch's opacity. A patch starting at 255 reads 15 after 24 calls and
// 5 after the 25th, which drops below 11 and finishes it.
bool GirlCareLevel::rub(Sprite* patch, Sprite* target, int arrow, int& count, const char* logFormat) {
    // A finished patch is no target any more.
    if (!patch || !target || !target->isVisible() || patch->getOpacity() <= 10) return false;
    if (HintAnimation* h = hintLayer(arrow)) h->Hide_Arrow_hint();
    patch->setOpacity(patch->getOpacity() - 10);
    if (patch->getOpacity() >= 11) return false;
    patch->setOpacity(0);
    ++count;
    log(logFormat, count);
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, target->getPosition(), 0.1f);
    target->setScale(0);
    // Hiding the target is what stops a finished patch from being counted twice and from getting
    // an arrow in careBegan.
    target->setVisible(false);
    return true;
}

bool GirlCareLevel::careMoved(int tool) {
    if (tool == care_.shoes) {
        Sprite* icon = toolIcon(tool);
        if (!icon) return true;
        icon->setPosition(touchPoint + designPoint(0, care_.shoeFollowY));
        if (meets(icon, shoeTarget.get())) {
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            if (HintAnimation* h = hintLayer(1)) h->Hide_Arrow_hint();
            reorderChild(icon, 1);
            dragging = false;
            // A jump with no displacement is a hop on the spot; it lasts as long as the delay
            // before the pop-up.
            icon->runAction(JumpBy::create(0.5f, Point(0, 0), 10, 1));
            after("Open_Shoose_PopUp", 0.5f, [this] { Open_Shoose_PopUp(); });
        }
        return true;
    }
    if (tool == care_.cotton) {
        Sprite* c = cottonInUse.get();
        if (!c) return true;
        c->setPosition(touchPoint + designPoint(0, 50));
        // The first contact clears dragging and so ends the loop: a cotton touching both bruises
        // treats only the lower-numbered one.
        for (int k = 1; k <= 2 && dragging; ++k) {
            if (!meets(c, bruiseTargets[k].get())) continue;
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            for (int j = 1; j <= 2; ++j)
                if (HintAnimation* h = hintLayer(j)) h->Hide_Arrow_hint();
            // Remembered here because injuryRemove takes no argument and must know which bruise to
            // hide.
            bruiseInTreatment = k;
            if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 1);
            dragging = false;
            c->runAction(JumpBy::create(0.5f, Point(0, 0), 10, 1));
            after("Open_Injury_PopUp", 0.5f, [this] { Open_Injury_PopUp(); });
        }
        return true;
    }
    if (tool == care_.towel) {
        if (Sprite* t = towelInUse.get()) t->setPosition(touchPoint + designPoint(0, 30));
        Sprite* pad = towelPad.get();
        if (pad) pad->setPosition(touchPoint + designPoint(0, 40));
        rubOnce("towel RUB.mp3");
        // The pad, not the towel sprite, is tested. One move can rub several patches, and mudCount
        // carries the result, so rub's return value isn't needed.
        for (int k = 1; k <= 4; ++k)
            if (meets(pad, mudTargets[k].get()))
                rub(mud[k].get(), mudTargets[k].get(), k, mudCount, "donneee Mud %d");
        // This stays true on every move after the fourth patch, but credit succeeds only on the
        // change from 0 to 1, so Treatment_Bord_done is called once from here.
        if (mudCount > 3) {
            if (care_.towelStaysInHand) {
                if (credit(care_.towelColumn)) Treatment_Bord_done();
                return true;
            }
            if (SettingPanel* f = fan()) f->ShowSettingPanel();
            if (credit(care_.towelColumn)) Treatment_Bord_done();
            dragging = false;
            Audio::instance().stopEffect(static_cast<unsigned>(loopId));
            returnTo(towelInUse.get(), home(tool), tool);
            if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 1);
            if (pad) pad->setPosition(parked());
        }
        return true;
    }
    return false;
}

// Lifting the finger sends the tool home without crediting anything. Mud progress survives, since
// the patch opacities and mudCount are left alone.
bool GirlCareLevel::careEnded(int tool) {
    if (tool == care_.shoes) {
        if (Sprite* icon = toolIcon(tool)) {
            icon->runAction(MoveTo::create(0.2f, design(home(tool))));
            reorderChild(icon, 1);
        }
        return true;
    }
    if (tool == care_.cotton) {
        if (Sprite* c = cottonInUse.get()) {
            c->stopAllActions();
            // The fade starts only after the move ends, so the cotton is seen travelling back to
            // its place.
            c->runAction(
                Sequence::create(MoveTo::create(0.1f, design(home(tool))), FadeTo::create(0.1f, 0), nullptr));
        }
        return true;
    }
    if (tool == care_.towel) {
        returnTo(towelInUse.get(), home(tool), tool);
        if (Sprite* icon = toolIcon(tool)) reorderChild(icon, 1);
        if (Sprite* pad = towelPad.get()) pad->setPosition(parked());
        return true;
    }
    return false;
}

void GirlCareLevel::Open_Shoose_PopUp() {
    if (exiting()) return;
    if (Sprite* icon = toolIcon(care_.shoes)) {
        // Any hop or move still running would shift the icon again after it is put back, so
        // actions stop first.
        icon->stopAllActions();
        icon->setPosition(design(home(care_.shoes)));
    }
    isShoosePopUp = true;
    if (Shoose_PopUp* popup = Shoose_PopUp::create()) addChild(popup, 2000, PopupTag);
}

void GirlCareLevel::shoeChange() {
    if (exiting()) return;
    // Only the first shoe choice earns the credit; later ones still swap the slots below.
    if (credit(care_.shoesColumn)) Treatment_Bord_done();
    for (int n = 1; n <= 20; ++n)
        for (const std::string& name : CharacterSlots::names(CharacterSlots::Family::Shoes, n))
            hideSlot(name);
    for (const std::string& s : sandals()) hideSlot(s);
    // A result of 0 means there is no pair to show.
    if (const int pair = CharacterSlots::shoePair(Selected_Shoose))
        for (const std::string& name : CharacterSlots::names(CharacterSlots::Family::Shoes, pair))
            showSlot(name);
    if (ParticleSetup* p = particleLayer(1)) p->ResetParticle(false, designPoint(437, 63), 0.2f);
}

void GirlCareLevel::Open_Injury_PopUp() {
    if (exiting()) return;
    if (Sprite* c = cottonInUse.get()) {
        // Stopped before parking, as a running hop would keep setting the position.
        c->stopAllActions();
        c->setPosition(parked());
    }
    isInjurtyPopUp = true;
    if (Injury_PopUp* popup = Injury_PopUp::create()) addChild(popup, 2000, PopupTag);
}

void GirlCareLevel::injuryRemove() {
    if (exiting()) return;
    const int k = bruiseInTreatment;
    // bruiseInTreatment is 0 until the cotton first meets a bruise, and index 0 holds no bruise.
    if (k == 1 || k == 2) {
        if (bruises[k]) bruises[k]->setVisible(false);
        if (ParticleSetup* p = particleLayer(1))
            p->ResetParticle(false, designPoint(kBruiseAt[k].x, kBruiseAt[k].y), 0.2f);
    }
    // A bruise whose sprite was never made counts as gone, so it can't block the task. If bruise 2
    // is treated first, gone2 is true but gone1 is false, and the credit waits for bruise 1.
    const bool gone1 = !bruises[1] || !bruises[1]->isVisible();
    const bool gone2 = !bruises[2] || !bruises[2]->isVisible();
    if (gone1 && gone2) {
        credit(care_.cottonColumn);
        Treatment_Bord_done();
    }
}

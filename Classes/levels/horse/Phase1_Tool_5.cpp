/*
 * Drives the cooking as a chain in which each stage starts the next. A fruit that meets the bowl
 * is judged in fruitMoved; the third right one calls cookingReady, which brings in the spoon and
 * the soups. The spoon's contact starts one long sequence in spoonMoved, whose callbacks run
 * Texture_Change and Drops_Comes and end in Remove_Class, where the parent scene is updated. The
 * touch handlers share inHand, homePoint and stirring. Touch goes off when a fruit or the spoon
 * starts its own run; Set_touch restores it after a fruit, but after the spoon it stays off until
 * the pop-up leaves.
 */
#include "levels/horse/Phase1_Tool_5.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/menu.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>

#include "kit/EntryEffects.h"
#include "kit/GoogleAnalytics.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"
#include "kit/ZorderChangeAction.h"
#include "kit/demoClass.h"
#include "levels/horse/Phase1.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
void play(const char* file) { Audio::instance().playEffect(file); }

// Each axis has its own factor. With factors 2 and 1.5, the fruit target (480, 340, 40, 30)
// becomes (960, 510, 80, 45).
Rect designRect(float x, float y, float w, float h) {
    const float fx = designFactorX(), fy = designFactorY();
    return {x * fx, y * fy, w * fx, h * fy};
}

// The format must take exactly one int. A result longer than 63 characters is cut, not overrun.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

Sprite* sprite(const std::string& file, Point at, bool perAxis, Node* parent, int z) {
    return LevelScene::placeSprite(file, at, perAxis, parent, z);
}

// Listed row by row from the top, so fruits 1 to 3, 4 to 6 and 7 to 9 are the rows that the recipe
// draws from.
const Point kTable[9] = {{160, 790}, {390, 790}, {605, 790}, {160, 595}, {390, 595},
                         {605, 595}, {160, 410}, {390, 410}, {605, 410}};
const Point kPictures[3] = {{245, 920}, {380, 920}, {510, 920}};
const Point kBits[3] = {{445, 300}, {480, 300}, {525, 300}};
}  // namespace

bool Phase1_Tool_5::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("morrowvale_Phase1_Tool_5");
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    play("PopUp Window Entry.mp3");
    play("LET'S MAKE SOME FOOD FOR THE HORSE _phase1.mp3");

    HintAnimation* hint = HintAnimation::create();
    addChild(hint, 100);
    P1_T5 = hint;
    ParticleSetup* particles = ParticleSetup::create();
    addChild(particles, 100);
    Pareticle1_T5 = particles;

    // It grows out of its bottom-left corner.
    setAnchorPoint({0, 0});
    setTouchEnabled(false);

    // All sprites hang under this layer, and readTouch converts into its space, so touch points
    // and sprite boxes can be compared directly.
    Layer* content = Layer::create();
    addChild(content);
    content_ = content;
    backdrop_ = sprite("P3_IPAD_Transparent.png", {384, 512}, true, content, 0);
    sprite("P1_Tool5_Popup.png", {384, 512}, true, content, 0);

    for (int i = 0; i < 9; ++i) {
        places_[i] = designPoint(kTable[i].x, kTable[i].y);
        Sprite* f = sprite(numbered("P1_Tool5_Fruite_On_Table_%d.png", i + 1), kTable[i], false, content, 2);
        f->setOpacity(253);
        fruits_[i] = f;
    }
    // One number from each row: a remainder of 2 in the second draw gives 2 + 4 = 6. The ranges do
    // not overlap, so the three are always different and a fruit matches one recipe slot at most.
    recipe = {static_cast<int>(random32() % 3 + 1), static_cast<int>(random32() % 3 + 4),
              static_cast<int>(random32() % 3 + 7)};
    // Runs after the table is laid, because it overwrites the 253 that each fruit was given there.
    for (int k = 0; k < 3; ++k) {
        fruit(recipe[k])->setOpacity(255);
        Sprite* p =
            sprite(numbered("P1_Tool5_Random_Fruite_%d.png", recipe[k]), kPictures[k], false, content, 10);
        p->setScale(designFactorUniform() * 0.8f);
        pictures_[k] = p;
    }
    // The parts take z 11, 12 and 13 so that things can lie inside the bowl: the fruit bits at 11
    // and the smoke and stirring spoon at 12 are all drawn under part 3.
    for (int k = 0; k < 3; ++k)
        bowl_[k] = sprite(numbered("Bowl_part_%d.png", k + 1), {479, 279}, false, content, 11 + k);
    ParticleSystem* smoke = ParticleSystem::create("fryingSmoke.plist");
    smoke->setPosition(designPoint(492, 329));
    smoke->setScale(designFactorUniform());
    content->addChild(smoke, 12);

    Sprite* spoon = sprite("P1_Tool5_Spoon.png", {0, 0}, true, content, 20);
    // The anchor is the middle of the top edge, so the stirring rotations swing the lower end of
    // the spoon.
    spoon->setAnchorPoint({0.5f, 1});
    spoon->setPosition(LevelScene::parkingPoint());
    spoon_ = spoon;
    close_ = sprite("P5_Poup_Close.png", {673, 911}, true, content, 0);
    for (int k = 0; k < 3; ++k) {
        Sprite* s = sprite(numbered("Tool5_Panel_Soup_Ready_%d.png", k + 1), {0, 0}, false, content, 16 + k);
        s->setPosition(LevelScene::parkingPoint());
        // Soup 2 starts with no size and gets it in Drops_Comes. Its anchor is the bottom edge,
        // which is why cookingReady gives it a lower y than the other two.
        if (k == 1) {
            s->setAnchorPoint({0.5f, 0});
            s->setScale(0);
        }
        soups_[k] = s;
    }
    for (int k = 0; k < 3; ++k) {
        Sprite* b =
            sprite(numbered("Fruite_Part_Particle_Texture_%d.png", k + 1), kBits[k], false, content, 11);
        b->setOpacity(0);
        bits_[k] = b;
    }
    for (int k = 0; k < 3; ++k) {
        Sprite* d = sprite("P1_Tool5_DropMix.png", {287, 365}, false, content, 16);
        d->setScale(designFactorUniform() * 0.8f);
        d->setOpacity(0);
        drops_[k] = d;
    }
    const Point b = fruit(recipe[1])->getPosition();
    hint->OneWayHintAnimation(0.5f, b.x, b.y, 485, 285, -1, 1);
    // Touch was switched off above, so nothing can be picked up during the first 0.3 s.
    scheduleOnce(
        "Set_touch", [this](float) { Set_touch(); }, 0.3f);
    return true;
}

// Gives null, with a log line, when there is no parent or it is another class. Callers must check
// the result.
Phase1* Phase1_Tool_5::parentScene() const {
    auto* scene = dynamic_cast<Phase1*>(getParent());
    if (!scene) log("%s", "Phase1_Tool_5: the parent is not level 1");
    return scene;
}

// Follows the first touch alone. On false, touchPoint keeps its old value and the handlers do
// nothing.
bool Phase1_Tool_5::readTouch(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return false;
    Layer* c = content();
    const Point gl = Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    touchPoint = c ? c->convertToNodeSpace(gl) : convertToNodeSpace(gl);
    return true;
}

// --- touches

void Phase1_Tool_5::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    // The close button is tested first, so it wins over a fruit or spoon lying under the same
    // point. The handler must return at once, as close() may destroy this object.
    if (close_ && close_->boundingBox().containsPoint(touchPoint)) {
        close();
        return;
    }
    Sprite* s = spoon();
    if (s && s->boundingBox().containsPoint(touchPoint)) {
        // Saved before the spoon moves: this is where ccTouchesEnded puts it back.
        homePoint = s->getPosition();
        s->setPosition(touchPoint + designPoint(-20, 30));
        play("tap button_phase1.mp3");
        content()->reorderChild(s, 15);
        inHand = 15;
        if (HintAnimation* h = hint()) h->HideHint();
        return;
    }
    // The lowest number wins where boxes overlap. Opacity is not looked at here, so any fruit can
    // be lifted; whether it belongs in the soup is decided at the bowl.
    for (int i = 1; i <= 9; ++i) {
        Sprite* f = fruit(i);
        if (!f->boundingBox().containsPoint(touchPoint)) continue;
        play("tap button_phase1.mp3");
        homePoint = f->getPosition();
        inHand = i;
        content()->reorderChild(f, 15);
        return;
    }
}

void Phase1_Tool_5::close() {
    play("PopUp Window Exit.mp3");
    setTouchEnabled(false);
    // Remove_Class clears the same global, so the flag is released whether the player leaves early
    // or finishes.
    P1_Back_Touch_Manage = false;
    // Last: nothing of the pop-up is touched once it is gone.
    removeFromParent();
}

void Phase1_Tool_5::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    // Once stirring is set the spoon belongs to its running sequence, and a finger still moving
    // must not pull it away.
    if (inHand >= 1 && inHand <= 9)
        fruitMoved();
    else if (inHand == 15 && !stirring)
        spoonMoved();
}

void Phase1_Tool_5::fruitMoved() {
    const int i = inHand;
    Sprite* f = fruit(i);
    f->setPosition(touchPoint + designPoint(0, 70));
    content()->reorderChild(f, 15);
    // The fruit's own box is tested, not the finger, which is 70 design units below it.
    if (!f->boundingBox().intersectsRect(designRect(480, 340, 40, 30))) return;
    const int state = f->getOpacity();
    if (state == 255) {
        if (HintAnimation* h = hint()) h->HideHint();
        setTouchEnabled(false);
        // Marked before the animation starts, so the same fruit brought again falls into the
        // refusing branch below and cannot count twice.
        f->setOpacity(254);
        if (ParticleSetup* p = Pareticle1_T5.get()) p->ResetParticle(false, designPoint(480, 330), 0.8f);
        const Point home = homePoint;
        // Takes 0.2 + 0.36 + 1.0 + 0.2 = 1.76 s before touch returns. The fruit number and home
        // are copied, because inHand is already cleared at 0.2 s.
        f->runAction(Sequence::create(
            MoveTo::create(0.2f, designPoint(480, 500)),
            CallFunc::create([this, i] { Fruite_Part_Particle(i); }), RotateTo::create(0.12f, 6),
            RotateTo::create(0.12f, -6), RotateTo::create(0.12f, 0), DelayTime::create(1.0f),
            MoveTo::create(0.2f, home), CallFunc::create([this] { Reset_Move_Counter(); }),
            CallFunc::create([this] { Set_touch(); }), nullptr));
        // With recipe {2, 5, 9} and fruit 5, slot 2 matches: its picture drops to opacity 150 and
        // bit 2 takes the texture of fruit 5. The 150 is more than a dimmed look, since the loop
        // below reads it as "added".
        for (int k = 0; k < 3; ++k) {
            if (recipe[k] != i) continue;
            recipePicture(k + 1)->setOpacity(150);
            Sprite* bit = fruitBit(k + 1);
            bit->setDisplayFrameWithFile(numbered("Fruite_Part_Particle_Texture_%d.png", i));
            bit->runAction(Sequence::create(DelayTime::create(0.6f), FadeIn::create(1.0f), nullptr));
            if (k == 0) bit->runAction(FadeIn::create(2.0f));
            break;
        }
        // Any picture not yet at 150 ends the step here, so the fruits may be added in whatever
        // order the player likes.
        for (int k = 1; k <= 3; ++k)
            if (recipePicture(k)->getOpacity() != 150) return;
        cookingReady();
        return;
    }
    // A wrong or already added fruit flies home in 0.3 s. Clearing inHand lets go of it, so later
    // moves and the release leave its flight alone.
    if (state == 254 || state == 253) {
        setTouchEnabled(false);
        f->runAction(Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.2f, homePoint),
                                      CallFunc::create([this] { Set_touch(); }), nullptr));
        play("p1_wrong tap.mp3");
        inHand = 0;
    }
}

void Phase1_Tool_5::cookingReady() {
    Sprite* s = spoon();
    s->setPosition(designPoint(670, 520));
    EntryEffects::EntryAction(s, 0.6f, 2.3f, FromRight);
    if (HintAnimation* h = hint()) h->OneWayHintAnimation(2.5f, 695, 470, 475, 290, -1, 1);
    soup(1)->setPosition(designPoint(265, 275));
    soup(3)->setPosition(designPoint(265, 275));
    soup(2)->setPosition(designPoint(265, 230));
    for (int k = 1; k <= 3; ++k) EntryEffects::EntryAction(soup(k), 0.6f, 2.5f, FromLeft);
    // The backdrop just carries the sounds. Their 2.3 s delay is longer than the 1.76 s run of the
    // last fruit, so they start once it is back on the table.
    if (Sprite* bg = backdrop_.get())
        bg->runAction(Sequence::create(DelayTime::create(2.3f),
                                       Repeat::create(SoundAction::create("Tool entry.mp3", 0.2f), 2),
                                       nullptr));
    // 252 matches neither branch of fruitMoved: from now on a fruit can be dragged, but the bowl
    // ignores it and the release takes it home.
    for (int i = 1; i <= 9; ++i) {
        fruit(i)->setOpacity(252);
        content()->reorderChild(fruit(i), 3);
    }
}

void Phase1_Tool_5::Fruite_Part_Particle(int fruitNumber) {
    ParticleSystem* bits = ParticleSystem::create("Fruite_Part_Particle.plist");
    bits->setPosition(designPoint(480, 430));
    bits->setScale(designFactorUniform());
    if (Layer* c = content()) c->addChild(bits, 12);
    // The fruit that went in, whatever the hand holds by now.
    Sprite* texture = Sprite::create(numbered("Fruite_Part_Particle_Texture_%d.png", fruitNumber));
    if (texture && texture->getTexture()) bits->setTexture(texture->getTexture());
    inHand = 0;
}

void Phase1_Tool_5::spoonMoved() {
    Sprite* s = spoon();
    s->setPosition(touchPoint + designPoint(-30, 30));
    if (!s->boundingBox().intersectsRect(designRect(520, 340, 50, 50))) return;
    // Set once and not cleared again. It keeps both the move and the release handler off the
    // spoon.
    stirring = true;
    content()->reorderChild(s, 12);
    setTouchEnabled(false);
    const float startY = s->getPositionY();
    // From the start, Texture_Change comes at 2.2 s, after the jump, the pause and six swings, and
    // Drops_Comes at 3.7 s, while the spoon tilts over the soup. The spoon leaves by 6.6 s, at the
    // height where it met the bowl.
    s->runAction(Sequence::create(
        {JumpTo::create(0.8f, designPoint(475, 440), 100 * designFactorY(), 1), DelayTime::create(0.5f),
         RotateTo::create(0.15f, 8), RotateTo::create(0.15f, -8), RotateTo::create(0.15f, 0),
         RotateTo::create(0.15f, 8), RotateTo::create(0.15f, -8), RotateTo::create(0.15f, 0),
         CallFunc::create([this] { Texture_Change(); }), DelayTime::create(0.2f),
         MoveTo::create(1.0f, designPoint(340, 660)), ZorderChangeAction::create(15),
         Spawn::create(
             MoveTo::create(1.0f, designPoint(210, 500)), RotateTo::create(1.0f, -40),
             Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { Drops_Comes(); }), nullptr),
             nullptr),
         DelayTime::create(1.6f), RotateTo::create(0.4f, 10),
         MoveTo::create(0.2f, Point(1000 * designFactorX(), startY))}));
    if (Sprite* bg = backdrop_.get())
        bg->runAction(Sequence::create(DelayTime::create(1.2f),
                                       SoundAction::create("stir in_phase1.mp3", 1.7f), nullptr));
    for (int k = 1; k <= 3; ++k) fruitBit(k)->runAction(FadeOut::create(1.0f + static_cast<float>(k)));
}

void Phase1_Tool_5::Texture_Change() {
    if (Sprite* b = bowl_[1].get()) b->setDisplayFrameWithFile("Bowl_part_1_Animation_2.png");
    if (Sprite* s = spoon()) s->setDisplayFrameWithFile("P1_Tool5_Spoon_Fill.png");
    // Comes 4.7 s into the spoon's sequence, while it is held over the soup, so it is empty again
    // before it leaves.
    scheduleOnce(
        "Spoon_Texture_Change", [this](float) { Spoon_Texture_Change(); }, 2.5f);
}

void Phase1_Tool_5::Spoon_Texture_Change() {
    if (Sprite* s = spoon()) s->setDisplayFrameWithFile("P1_Tool5_Spoon.png");
}

void Phase1_Tool_5::Drops_Comes() {
    const float delays[3] = {0.3f, 0.8f, 1.2f};
    const Point places[3] = {{252, 282}, {264, 284}, {276, 282}};
    for (int k = 0; k < 3; ++k)
        drop(k + 1)->runAction(Sequence::create(DelayTime::create(delays[k]), FadeIn::create(0.3f),
                                                MoveTo::create(0.2f, designPoint(places[k].x, places[k].y)),
                                                DelayTime::create(0.5f), FadeOut::create(1.0f), nullptr));
    // The last drop lands at 1.2 + 0.3 + 0.2 = 1.7 s, and at 1.8 s the zero-length ScaleTo shows
    // the soup in one step. Remove_Class follows at 4.4 s, after the last drop has faded at 3.2 s.
    soup(2)->runAction(Sequence::create(DelayTime::create(1.8f), ScaleTo::create(0, designFactorUniform()),
                                        DelayTime::create(2.6f), CallFunc::create([this] { Remove_Class(); }),
                                        nullptr));
    scheduleOnce(
        "Appreciation_Vocal_1", [this](float) { Appreciation_Vocal_1(); }, 3.0f);
    content()->runAction(
        Sequence::create({DelayTime::create(0.6f), SoundAction::create("water drop_phase1.mp3", 0.43f),
                          DelayTime::create(0.15f), SoundAction::create("water drop_phase1.mp3", 0.43f),
                          DelayTime::create(0.1f), SoundAction::create("water drop_phase1.mp3", 0.43f)}));
}

void Phase1_Tool_5::Appreciation_Vocal_1() {
    play(numbered("Appreciation_PHASE5_%d.mp3", static_cast<int>(random32() % 9 + 1)).c_str());
}

void Phase1_Tool_5::Remove_Class() {
    play("PopUp Window Exit.mp3");
    setTouchEnabled(false);
    // The removal comes 0.5 s later, at the end of the shrinking, so the rest of this method can
    // still use the object. Without a Phase1 parent the pop-up still goes, but nothing is handed
    // over and no task is credited.
    runAction(Sequence::create(ScaleTo::create(0.5f, 0), RemoveSelf::create(), nullptr));
    P1_Back_Touch_Manage = false;
    Phase1* scene = parentScene();
    if (!scene) return;
    const float u = designFactorUniform();
    const Point places[3] = {{80, 170}, {80, 135}, {80, 170}};
    for (int k = 1; k <= 3; ++k) {
        Sprite* s = scene->soup(k);
        if (!s) continue;
        // A motion still running on a scene soup would override the position set next.
        s->stopAllActions();
        s->setPosition(designPoint(places[k - 1].x, places[k - 1].y));
        s->setVisible(true);
        s->setScale(u * 0.9f);
    }
    if (HintAnimation* h = scene->hint()) h->OneWayHintAnimation(1.0f, 80, 180, 600, 670, -1, 1);
    if (Sprite* icon = scene->toolIcon(4)) icon->setVisible(false);
    if (SettingPanel* fan = scene->settings())
        if (fan->panelMenu) fan->panelMenu->setEnabled(true);
    // The range check keeps the write inside the table's rows, 0 to 14.
    if (Which_Level >= 0 && Which_Level < 15) Treatment_Donetool[Which_Level][5] = 1;
}

void Phase1_Tool_5::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (!readTouch(touches)) return;
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
    // Also reached when a touch is cancelled. An unfinished drag puts the spoon or fruit back at
    // homePoint; a stirring spoon is left to its sequence, with inHand still 15.
    if (inHand == 15 && !stirring) {
        play("Tool entry.mp3");
        spoon()->setPosition(homePoint);
        content()->reorderChild(spoon(), 10);
    } else if (inHand >= 1 && inHand <= 9) {
        play("Tool entry.mp3");
        fruit(inHand)->setPosition(homePoint);
        content()->reorderChild(fruit(inHand), 1);
    }
    if (!stirring) inHand = 0;
}

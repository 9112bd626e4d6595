/*
 * Runs a blender scene in which one of three fruits is dropped into a jar and mixed at the press
 * of a switch. init() builds the nodes and keeps weak pointers to them. The drop hook dropped()
 * records the choice and starts timed actions that end with the switch fully opaque, which is what
 * lets Mixer_On_Click() begin the shaking. The last action of the shaking calls Juice_Done(),
 * which schedules the handover. The steps are joined mostly by durations, so a delay changed in
 * one action can upset the order of the others.
 */
#include "levels/kitchen/Phase5_Popup_1.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/label.h>
#include <engine/scene/menu.h>
#include <engine/scene/particle_system.h>

#include "kit/BeganMenu.h"
#include "kit/EntryEffects.h"
#include "kit/HintAnimation.h"
#include "kit/SoundAction.h"
#include "levels/kitchen/KitchenParts.h"
#include "shell/Globals.h"

using namespace engine;
using kitchen::later;
using kitchen::numbered;
using kitchen::part;

namespace {

void play(const char* file) { Audio::instance().playEffect(file); }

const Point kDishes[3] = {{172, 232}, {369, 226}, {567, 232}};
const Point kFruits[3] = {{175, 244}, {369, 255}, {570, 244}};
const Point kJar = {385, 625};

Action* toolEntries(float delay, float length, unsigned times) {
    return Sequence::create(DelayTime::create(delay),
                            Repeat::create(SoundAction::create("Tool entry.mp3", length), times), nullptr);
}

}  // namespace

bool Phase5_Popup_1::init() {
    if (!openFrame(1)) return false;

    MenuItemImage* base = part(numbered("P5_Mixter_Part_%d.png", 1), 405, 563);
    MenuItemImage* jar = part(numbered("P5_Mixter_Part_%d.png", 2), kJar.x, kJar.y);
    jar->setOpacity(200);
    MenuItemImage* lid = part(numbered("P5_Mixter_Part_%d.png", 3), 405, 868);
    lid->setScale(0);
    // Same picture and same spot as jar, but hidden. Mixer_On_Click() gives it the coloured image
    // and fades it in while jar fades out, so the two positions must stay equal.
    MenuItemImage* fullJar = part("P5_Mixter_Part_2.png", kJar.x, kJar.y);
    fullJar->setOpacity(0);
    BeganMenu* blender = BeganMenu::create(base, jar, lid, fullJar, nullptr);
    blender->setPosition(0, 0);
    addChild(blender);
    base_ = base;
    jar_ = jar;
    lid_ = lid;
    fullJar_ = fullJar;
    blenderMenu_ = blender;

    MenuItemImage* sw = part("P5_Mixter_Part_4.png", 391, 431, [this](Ref* s) { Mixer_On_Click(s); });
    sw->setTag(1);
    // 254 looks opaque but means not ready: Mixer_On_Click() accepts exactly 255, which the fade
    // in dropped() reaches. Starting at 255 would let the blender run with no fruit in it.
    sw->setOpacity(254);
    BeganMenu* switches = BeganMenu::create(sw, nullptr);
    switches->setPosition(0, 0);
    addChild(switches);
    Label* label = Label::create("ON", "Arial", 20);
    const Size size = sw->getContentSize();
    // Measured in the switch's own space, because the label is its child and moves with it.
    label->setPosition(size.width / 2 - 5, size.height / 2 + 3);
    sw->addChild(label);
    switch_ = sw;
    label_ = label;
    switchMenu_ = switches;

    BeganMenu* dishes = BeganMenu::createWithArray({});
    BeganMenu* fruits = BeganMenu::createWithArray({});
    std::array<Point, 3> starts{};
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* dish = part("P3_Juice_Dish.png", kDishes[i].x, kDishes[i].y);
        MenuItemImage* fruit = part(numbered("P5_popup1_item%d.png", i + 1), kFruits[i].x, kFruits[i].y,
                                    [this](Ref* s) { Dish_on_Click(s); });
        // Tags start at 1 so that 0 in chosen_ can mean no fruit; the array index is the tag minus
        // 1.
        fruit->setTag(i + 1);
        dishes->addChild(dish);
        fruits->addChild(fruit);
        dishes_[i] = dish;
        fruits_[i] = fruit;
        starts[i] = kFruits[i];
    }
    showHint(1.0f, starts, {390, 700});
    const float delays[3] = {0.25f, 0.35f, 0.45f};
    // Dishes and fruits get the same length and delays, so each fruit travels in step with its
    // dish.
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(dish(i), 0.35f, delays[i], FromRight);
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(fruit(i), 0.35f, delays[i], FromRight);
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(0.35f, 0.14f, 3));

    dishes->setPosition(0, 0);
    addChild(dishes);
    dishMenu_ = dishes;
    finishFrame();
    // Added after the dishes, so at equal z the fruits are drawn over them.
    fruits->setPosition(0, 0);
    addChild(fruits);
    fruitMenu_ = fruits;

    for (Menu* m : {blenderMenu(), switchMenu(), dishMenu(), fruitMenu()}) addItemMenu(m);
    return true;
}

// Handles the fruits; the dishes are built without a callback. The tag 1..3 is handed on as the
// item code that dropTarget() tests.
void Phase5_Popup_1::Dish_on_Click(Ref* sender) {
    auto* fruit = dynamic_cast<Node*>(sender);
    if (!fruit) return;
    pickUp(fruit, fruit->getTag());
    log("Tag->getTag => %d", fruit->getTag());
}

// Answers in design units, not screen units. With a fruit in hand the result is {385, 675, 50,
// 100}, from kJar (385, 625) raised by 50; any other code gives an empty rectangle.
Rect Phase5_Popup_1::dropTarget() const {
    if (selectedItem() < 1 || selectedItem() > 3) return {};
    return {kJar.x, kJar.y + 50, 50, 100};
}

void Phase5_Popup_1::dropped() {
    const float u = designFactorUniform();
    play("P5_put sound.mp3");
    if (MenuItemSprite* b = board())
        b->runAction(Sequence::create(DelayTime::create(1.0f),
                                      SoundAction::create("SWITCH ON THE BLENDER .mp3", 1.45f), nullptr));
    if (HintAnimation* h = hint()) h->HideHint();

    // chosen_ picks the colours and images in this pop-up, and the global carries the same number
    // outside it.
    chosen_ = droppedItem();
    P5_Which_Fruite_Flavour_Select = chosen_;
    // No fruit is taken again: the one flying in and the two leaving.
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* f = fruit(i)) f->setEnabled(false);

    Event_Particle(designPoint(kJar.x, kJar.y + 60));
    log("Intersect............");

    // The fruit rises for 0.26 s, then sinks and shrinks to nothing for 0.25 s. The splash
    // callback sits inside the second Spawn, so it fires as the sinking starts, not when it ends.
    if (Node* f = droppedNode())
        f->runAction(Sequence::create(
            Spawn::create(RotateTo::create(0.26f, 180), MoveTo::create(0.26f, designPoint(384, 840)),
                          ScaleTo::create(0.26f, u * 0.6f), nullptr),
            Spawn::create(RotateTo::create(0.25f, 250), MoveTo::create(0.25f, designPoint(384, 740)),
                          ScaleTo::create(0.25f, 0),
                          later(this, [](Phase5_Popup_1* p) { p->Mixture_Particle(); }), nullptr),
            nullptr));

    for (int i = 0; i < 3; ++i) {
        EntryEffects::EntryAction(dish(i), 0.2f * i, 0.05f, ToLeft);
        // The chosen fruit is left out because it is running its own flight into the jar; a second
        // move would fight with it.
        if (i + 1 != chosen_) EntryEffects::EntryAction(fruit(i), 0.2f * i, 0.05f, ToLeft);
    }
    if (MenuItemSprite* c = closeButton()) c->runAction(toolEntries(1.3f, 0.18f, 3));
    if (HintAnimation* h = hint()) h->Arrow_hint({388, 375}, 3.0f, 0);

    if (MenuItemSprite* sw = mixerSwitch()) {
        // Ends at 2.0 s, as does the menus' drop below (1.8 s wait plus 0.2 s move). By the time
        // the switch works, both menus therefore rest at (0, -100), the height the shaking returns
        // to.
        sw->runAction(FadeTo::create(2.0f, 255));
        if (Label* l = switchLabel()) sw->reorderChild(l, 2);
    }
    for (Menu* m : {blenderMenu(), switchMenu()})
        if (m)
            m->runAction(Sequence::create(DelayTime::create(1.8f), MoveTo::create(0.2f, designPoint(0, -100)),
                                          nullptr));
    if (MenuItemSprite* l = lid())
        l->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Spawn::create(MoveTo::create(0.4f, designPoint(405, 568)), ScaleTo::create(0.4f, u), nullptr),
            nullptr));
}

void Phase5_Popup_1::Mixture_Particle() {
    ParticleSystem* splash = ParticleSystem::create("Mixture_Water_Particle.plist");
    splash->setScale(designFactorUniform());
    addChild(splash);
    play("P8_Water Splash.mp3");
}

// Takes a screen position, so design coordinates must go through designPoint() first. event_ keeps
// just the latest burst.
void Phase5_Popup_1::Event_Particle(Point p) {
    ParticleSystem* burst = ParticleSystem::create("P5_Event_Particle.plist");
    burst->setPosition(p);
    burst->setScale(designFactorX(), designFactorY());
    addChild(burst, 10000);
    event_ = burst;
}

void Phase5_Popup_1::Mixer_On_Click(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    log("Tag->getTag => %d", item->getTag());
    MenuItemSprite* sw = mixerSwitch();
    // Needs the unused tag 1, the finished fade and no mixing under way. The tag becomes 100 below
    // and is not set back, so later presses stop here.
    if (item->getTag() != 1 || !sw || sw->getOpacity() != 255 || running_) return;
    const float u = designFactorUniform();

    play("mixer on off.mp3");
    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    sw->setTag(100);

    // One round takes 0.05 + 0.05 + 0.03 = 0.13 s, and 23 rounds take 2.99 s. The closing MoveTo
    // is absolute, so errors of the two relative moves do not add up. Each call builds a new
    // action, since one action object cannot run on two nodes at once.
    auto shake = [] {
        return Repeat::create(Sequence::create(MoveBy::create(0.05f, designPoint(0, 10)),
                                               MoveBy::create(0.05f, designPoint(0, -10)),
                                               MoveTo::create(0.03f, designPoint(0, -100)), nullptr),
                              23);
    };
    if (Menu* m = blenderMenu()) m->runAction(shake());
    // Only this menu's shaking carries the callback; adding it to the blender's as well would run
    // Juice_Done() twice.
    if (Menu* m = switchMenu())
        m->runAction(
            Sequence::create(shake(), later(this, [](Phase5_Popup_1* p) { p->Juice_Done(); }), nullptr));
    if (MenuItemSprite* b = board())
        b->runAction(Sequence::create(DelayTime::create(0.15f), SoundAction::create("Mixer run.mp3", 3.2f),
                                      SoundAction::create("THE JUICE IS READY .mp3", 1.15f), nullptr));

    if (chosen_ >= 1 && chosen_ <= 3) {
        ParticleSystem* juice = ParticleSystem::create("icecream_common_Juice_Particle.plist");
        juice->setScale(u);
        juice->setPosition(chosen_ == 1 ? designPoint(384, 560) : designPoint(374, 560));
        juice->setTexture(
            TextureCache::getInstance().addImage(numbered("Juice_Particle_Round_%d.png", chosen_)));
        addChild(juice);
        juice_ = juice;
        ParticleSystem* mixing = ParticleSystem::create("chocolateMixing.plist");
        mixing->setScale(u);
        mixing->setPosition(designPoint(405, 515));
        addChild(mixing);
    }

    kitchen::setImage(sw, "P5_Mixter_Part_4.png");
    running_ = true;
    // This cross-fade lasts 4.0 s and outlives the 2.99 s of shaking. Juice_Done() delays the
    // menus' exit by 1.0 s, so the colour is practically complete when the blender leaves.
    if (MenuItemSprite* j = jar()) j->runAction(FadeOut::create(4.0f));
    if (MenuItemSprite* f = fullJar()) {
        f->runAction(FadeIn::create(4.0f));
        kitchen::setImage(f, numbered("P5_Mixter_Part_2_%d.png", chosen_));
    }
    // Lifts the blender and its switch above the juice particles, which were added at the default
    // z.
    for (Menu* m : {blenderMenu(), switchMenu()})
        if (m) reorderChild(m, 1);
}

void Phase5_Popup_1::Juice_Done() {
    kitchen::setImage(mixerSwitch(), "P5_Mixter_Part_4_1.png");
    running_ = false;
    for (Menu* m : {blenderMenu(), switchMenu()})
        if (m) EntryEffects::EntryAction(m, 0.5f, 1.0f, ToLeft);
    if (MenuItemSprite* b = board())
        b->runAction(
            Sequence::create(DelayTime::create(0.95f), SoundAction::create("Panel Exit.mp3", 0.5f), nullptr));
    if (MenuItemSprite* sw = mixerSwitch()) Event_Particle(sw->getPosition() + designPoint(0, 120));
    // The menus need 1.0 s of delay and 0.5 s of sliding, so 2.2 s leaves 0.7 s of rest before the
    // handover.
    scheduleOnce(
        "Juice_Ready_Open", [this](float) { Juice_Ready_Open(); }, 2.2f);
}

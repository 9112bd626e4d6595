/*
 * Runs a drag-and-drop smoothie scene in which one chosen flavour decides the pictures and
 * particles that follow. init() lays out the menus, with the blender's two menus parked, and a
 * press on a flavour hands its tag to the frame's drag code. A drop in the glass reaches
 * dropped(), which keeps the choice in chosen_ and brings the blender in; the switch then starts
 * the mix, whose fade ends in Juice_Done() and the timed hand-over. Item tags, the body's opacity
 * and running_ keep these steps in order, as there is no step variable.
 */
#include "levels/kitchen/Phase5_Popup_4.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/menu.h>
#include <engine/scene/particle_system.h>

#include "kit/BeganMenu.h"
#include "kit/EntryEffects.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "levels/kitchen/KitchenParts.h"
#include "shell/Globals.h"

using namespace engine;
using kitchen::later;
using kitchen::numbered;
using kitchen::part;

namespace {

void play(const char* file) { Audio::instance().playEffect(file); }

const Point kDishes[3] = {{172, 226}, {369, 226}, {567, 226}};
const Point kFlavours[3] = {{175, 245}, {369, 245}, {570, 245}};
// Shared by the glass pictures, the drop target and the burst of the drop, so moving it moves them
// together. The hint's end point and the splash are written out as separate numbers and have to be
// moved by hand.
const Point kGlass = {384, 500};
// The particle texture of flavours 1..3.
const int kTexture[3] = {4, 2, 3};

// The run lasts delay + times x length: init() asks for 0.38 + 3 x 0.14 = 0.8 s.
Action* toolEntries(float delay, float length, unsigned times) {
    return Sequence::create(DelayTime::create(delay),
                            Repeat::create(SoundAction::create("Tool entry.mp3", length), times), nullptr);
}

}  // namespace

// The getters read the weak pointers, so each member is set before its getter is used further
// down, for the entry effects as well as for addItemMenu().
bool Phase5_Popup_4::init() {
    if (!openFrame(4)) return false;

    MenuItemImage* base = part(numbered("P5_P4_Mixter_Part_%d.png", 1), 380, 570);
    BeganMenu* bases = BeganMenu::create(base, nullptr);
    // Parked here until dropped() moves the menu to (0, 0); the items keep their final design
    // positions inside it all along.
    bases->setPosition(parkingPoint());
    addChild(bases);
    base_ = base;
    baseMenu_ = bases;

    MenuItemImage* glass1 = part(numbered("P5_Milkshake_Ready_%d.png", 1), kGlass.x, kGlass.y);
    MenuItemImage* glass2 = part(numbered("P5_Milkshake_Ready_%d.png", 2), kGlass.x, kGlass.y);
    MenuItemImage* top = part("P5_Milkshake_Ready_4.png", kGlass.x, kGlass.y);
    MenuItemImage* full = part("P5_Milkshake_Ready_2_3.png", kGlass.x, kGlass.y);
    full->setOpacity(0);
    MenuItemImage* jar = part("P5_P4_Mixter_Part_3.png", 395, 559.1f);
    jar->setOpacity(0);
    // The order of the items matters: the full glass comes before glass 2, which covers it until
    // the mix fades one in and the other out.
    BeganMenu* glasses = BeganMenu::create(glass1, full, glass2, jar, top, nullptr);
    glasses->setPosition(0, 0);
    addChild(glasses);
    glass1_ = glass1;
    glass2_ = glass2;
    glassTop_ = top;
    fullGlass_ = full;
    jar_ = jar;
    glassMenu_ = glasses;

    BeganMenu* dishes = BeganMenu::createWithArray({});
    BeganMenu* flavours = BeganMenu::createWithArray({});
    std::array<Point, 3> starts{};
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* dish = part("P3_Juice_Dish.png", kDishes[i].x, kDishes[i].y);
        MenuItemImage* f = part(numbered("P5_popup4_item%d.png", i + 1), kFlavours[i].x, kFlavours[i].y,
                                [this](Ref* s) { Dish_on_Click(s); });
        // Tags count from 1 while the arrays count from 0, so flavours_[0] has tag 1. The tag
        // becomes the choice and part of picture names.
        f->setTag(i + 1);
        dishes->addChild(dish);
        flavours->addChild(f);
        dishes_[i] = dish;
        flavours_[i] = f;
        starts[i] = kFlavours[i];
        if (MenuItemSprite* b = board()) b->runAction(SoundAction::create("Tool entry.mp3", 0.25f * i));
    }
    showHint(1.0f, starts, {384, 550});
    const float delays[3] = {0.25f, 0.35f, 0.45f};
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(dish(i), 0.35f, delays[i], FromRight);
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(flavour(i), 0.35f, delays[i], FromRight);
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(0.38f, 0.14f, 3));
    dishes->setPosition(0, 0);
    addChild(dishes);
    dishMenu_ = dishes;

    MenuItemImage* body = part("P5_P4_Mixter_Part_2.png", 380, 570);
    // One short of 255 on purpose: the picture looks solid, yet Mixer_On_Click() refuses the
    // switch until the opacity is exactly 255.
    body->setOpacity(254);
    MenuItemImage* sw = part("P5_Mixter_Part_4.png", 313, 713, [this](Ref* s) { Mixer_On_Click(s); });
    // At opacity 0 the item is not seen but still takes the press; hiding it with
    // setVisible(false) would stop that.
    sw->setOpacity(0);
    sw->setTag(1);
    BeganMenu* switches = BeganMenu::create(sw, body, nullptr);
    switches->setPosition(parkingPoint());
    addChild(switches);
    body_ = body;
    switch_ = sw;
    switchMenu_ = switches;

    finishFrame();
    flavours->setPosition(0, 0);
    addChild(flavours);
    flavourMenu_ = flavours;
    for (Menu* m : {glassMenu(), baseMenu(), dishMenu(), switchMenu(), flavourMenu()}) addItemMenu(m);
    return true;
}

void Phase5_Popup_4::Dish_on_Click(Ref* sender) {
    auto* f = dynamic_cast<Node*>(sender);
    if (!f) return;
    pickUp(f, f->getTag());
    log("Tag->getTag => %d", f->getTag());
}

// Codes outside 1..3 get an empty rectangle. For a flavour the target is at (384, 550), the same
// point to which init() leads the hint.
Rect Phase5_Popup_4::dropTarget() const {
    if (selectedItem() < 1 || selectedItem() > 3) return {};
    return {kGlass.x, kGlass.y + 50, 50, 100};
}

// Locks the flavours first so that the choice cannot change, then starts animations that run side
// by side. Their delays, not callbacks, keep them in step, so a change to one time has to be
// checked against the others.
void Phase5_Popup_4::dropped() {
    const float u = designFactorUniform();
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* f = flavour(i)) f->setEnabled(false);
    play("SWITCH IT ON .mp3");
    if (HintAnimation* h = hint()) h->HideHint();

    chosen_ = droppedItem();
    P5_Which_Icecream_Select = chosen_;
    Event_Particle(designPoint(kGlass.x, kGlass.y + 60));
    log("Intersect............");

    // The flavour rises over the glass for 0.26 s, then sinks to (384, 570) and shrinks to nothing
    // in 0.25 s. The splash is part of the second Spawn, so it belongs to the sinking and not to
    // the rise.
    if (Node* f = droppedNode())
        f->runAction(Sequence::create(
            Spawn::create(RotateTo::create(0.26f, 180), MoveTo::create(0.26f, designPoint(384, 620)),
                          ScaleTo::create(0.26f, u * 0.6f), nullptr),
            Spawn::create(RotateTo::create(0.25f, 250), MoveTo::create(0.25f, designPoint(384, 570)),
                          ScaleTo::create(0.25f, 0),
                          later(this, [](Phase5_Popup_4* p) { p->Mixture_Particle(); }), nullptr),
            nullptr));
    for (int i = 0; i < 3; ++i) {
        EntryEffects::EntryAction(dish(i), 0.4f * i, 1.0f, ToLeft);
        // The chosen flavour is left out because it is already running its own moves into the
        // glass. With chosen_ = 2, i = 1 is skipped and flavours 1 and 3 leave.
        if (i + 1 != chosen_) EntryEffects::EntryAction(flavour(i), 0.4f * i, 1.0f, ToLeft);
    }
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(1.2f, 0.14f, 3));
    if (HintAnimation* h = hint()) h->Arrow_hint({315, 765}, 2.5f, 0);
    // Works as a timer more than as a fade: going from 254 to 255 is hardly seen, but it is what
    // unlocks the switch.
    if (MenuItemSprite* b = body()) b->runAction(FadeTo::create(2.0f, 255));
    // Moving the menu shifts the glass parts and the still invisible jar as one. The move ends at
    // 1.0 + 0.2 = 1.2 s, so the jar, shown at 1.3 s, appears in its final place.
    if (Menu* g = glassMenu())
        g->runAction(
            Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.2f, designPoint(-20, 10)), nullptr));
    if (MenuItemSprite* j = blenderJar())
        j->runAction(Sequence::create(DelayTime::create(1.3f), FadeIn::create(0), nullptr));
    for (Menu* m : {baseMenu(), switchMenu()}) {
        if (!m) continue;
        // Set before the entry effect, because the items are laid out for a menu standing at (0,
        // 0).
        m->setPosition(0, 0);
        EntryEffects::EntryAction(m, 0.5f, 1.0f, FromLeft);
    }
}

void Phase5_Popup_4::Mixture_Particle() {
    ParticleSystem* splash = ParticleSystem::create("milkSplash.plist");
    splash->setScale(designFactorUniform());
    splash->setPosition(designPoint(384, 570));
    addChild(splash);
    play("P8_Water Splash.mp3");
}

// Takes a point that is already scaled, as dropped() passes designPoint(); scaling it again here
// would put the burst in the wrong place.
void Phase5_Popup_4::Event_Particle(Point p) {
    ParticleSystem* burst = ParticleSystem::create("P5_Event_Particle.plist");
    burst->setPosition(p);
    burst->setScale(designFactorX(), designFactorY());
    addChild(burst, 10000);
    event_ = burst;
}

void Phase5_Popup_4::Mixer_On_Click(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    log("Tag->getTag => %d", item->getTag());
    MenuItemSprite* b = body();
    // The press counts once: the switch must still have tag 1, the body must have finished its
    // fade and no mix may be running.
    if (item->getTag() != 1 || !b || b->getOpacity() != 255 || running_) return;
    const float u = designFactorUniform(), fx = designFactorX(), fy = designFactorY();

    if (HintAnimation* h = hint()) h->Hide_Arrow_hint();
    // Juice_Done() clears running_ while the blender is still leaving, so this tag is what keeps a
    // late press from starting a second mix.
    if (MenuItemSprite* sw = mixerSwitch()) sw->setTag(100);
    b->setTag(100);
    if (MenuItemSprite* bd = board()) bd->runAction(SoundAction::create("Mixer run.mp3", 3.2f));
    // 32 squashes of 0.05 + 0.05 s make 3.2 s, the length given to the mixer sound. The squash
    // ends on separate x and y factors, so the last step puts the uniform scale back.
    if (MenuItemSprite* j = blenderJar())
        j->runAction(
            Sequence::create(Repeat::create(Sequence::create(ScaleTo::create(0.05f, fx * 0.2f, fy),
                                                             ScaleTo::create(0.05f, fx, fy), nullptr),
                                            32),
                             ScaleTo::create(0, u), nullptr));

    // Keeps the index into kTexture within 0..2. Flavour 1 reads kTexture[0] = 4 and so loads
    // Juice_Particle_Round_4.png.
    if (chosen_ >= 1 && chosen_ <= 3) {
        ParticleSystem* juice = ParticleSystem::create("icecream_common_Juice_Particle.plist");
        juice->setScale(u);
        juice->setPosition(designPoint(374, 560));
        juice->setTexture(TextureCache::getInstance().addImage(
            numbered("Juice_Particle_Round_%d.png", kTexture[chosen_ - 1])));
        addChild(juice);
        juice_ = juice;
        ParticleSystem* mixing = ParticleSystem::create("chocolateMixing.plist");
        mixing->setScale(u);
        mixing->setPosition(designPoint(401, 515));
        addChild(mixing);
    }

    kitchen::setImage(b, "P5_P4_Mixter_Part_22.png");
    running_ = true;
    // The end of this fade calls Juice_Done(), so the hand-over depends on it. Glass 2 fades out
    // over the same 4.0 s, which makes the two a cross-fade.
    if (MenuItemSprite* f = fullGlass()) {
        kitchen::setImage(f, numbered("P5_Milkshake_Ready_2_%d.png", chosen_));
        f->runAction(Sequence::create(FadeTo::create(4.0f, 255),
                                      later(this, [](Phase5_Popup_4* p) { p->Juice_Done(); }), nullptr));
    }
    if (MenuItemSprite* g = glass2()) g->runAction(FadeTo::create(4.0f, 0));
}

// The hand-over waits on a timer of its own, 4.0 + 2.2 = 6.2 s after the switch was pressed.
void Phase5_Popup_4::Juice_Done() {
    play("YOUR SMOOTHIE IS DONE .mp3");
    running_ = false;
    if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(380, 520), 0);
    for (Menu* m : {glassMenu(), baseMenu(), switchMenu()})
        if (m) EntryEffects::EntryAction(m, 0.5f, 1.0f, ToLeft);
    scheduleOnce(
        "Juice_Ready_Open", [this](float) { Juice_Ready_Open(); }, 2.2f);
}

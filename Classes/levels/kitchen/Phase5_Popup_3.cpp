/*
 * Runs a burger scene: a patty is dragged onto the stove, cooks while a progress bar runs, and
 * then gets one of three salads. step_ guards the order Patty, Cooking, Salad, Built, and the
 * click handlers, dropTarget() and dropped() all check it. The bar's counter drives the change of
 * cooking images in progressStep(), and progressDone() moves the result from the stove's menu to
 * the burger's. Frute_Dish_Entry() then opens the salad step, and saladOnBurger() stores the
 * choice and schedules the handover. Items of later steps are built at the start and kept parked
 * or transparent.
 */
#include "levels/kitchen/Phase5_Popup_3.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/menu.h>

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

constexpr int Patty = 1;
// Salad tags 0..2 are shifted to codes 10..12, because the second salad's tag 1 would otherwise
// equal Patty.
constexpr int FirstSalad = 10;
// Indexed by tag. The last two entries are the cooking stages, at the very point where
// pattyOnPlate() settles the raw patty, so the images change in place.
const Point kStove[4] = {{360, 480}, {370, 240}, {360, 500}, {360, 500}};
const Point kSalads[3] = {{185, 240}, {382, 240}, {580, 240}};

bool isSalad(int code) { return code >= FirstSalad && code < FirstSalad + 3; }

Action* toolEntries(float delay, float length, unsigned times) {
    return Sequence::create(DelayTime::create(delay),
                            Repeat::create(SoundAction::create("Tool entry.mp3", length), times), nullptr);
}

Action* soundAfter(float delay, const char* file, float length) {
    return Sequence::create(DelayTime::create(delay), SoundAction::create(file, length), nullptr);
}

}  // namespace

bool Phase5_Popup_3::init() {
    if (!openFrame(3)) return false;

    BeganMenu* stoves = BeganMenu::createWithArray({});
    for (int t = 0; t < 4; ++t) {
        MenuItemImage* item = part(numbered("P5_popup2_stove_item_%d.png", t + 1), kStove[t].x, kStove[t].y,
                                   [this](Ref* s) { Stove_Click(s); });
        item->setTag(t);
        // The two cooking stages start transparent and are faded in by progressStep().
        if (t >= 2) item->setOpacity(0);
        stoves->addChild(item);
        stove_[t] = item;
    }
    if (HintAnimation* h = hint()) h->OneWayHintAnimation(0.8f, kStove[1].x, kStove[1].y, 360, 500, -1, 1);

    BeganMenu* salads = BeganMenu::createWithArray({});
    BeganMenu* dishes = BeganMenu::createWithArray({});
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* s = part(numbered("P5_burger_panel_item_%d.png", i + 1), 0, 0,
                                [this](Ref* sender) { Fruite_Click(sender); });
        s->setTag(i);
        // Parked until Frute_Dish_Entry() gives salads and dishes their places.
        s->setPosition(parkingPoint());
        MenuItemImage* d = part("P5_burger_panel_dish.png", 0, 0);
        d->setPosition(parkingPoint());
        salads->addChild(s);
        dishes->addChild(d);
        salads_[i] = s;
        dishes_[i] = d;
    }
    dishes->setPosition(0, 0);
    addChild(dishes);
    dishMenu_ = dishes;

    Menu* burger = Menu::createWithArray({});
    const char* images[4] = {"P5_burger_item_1.png", "P5_burger_item_2.png", "P5_burger_item_3_3.png",
                             "P5_burger_item_4.png"};
    // The adding order is the stacking order: bottom bun, patty, salad layer, top bun. The parts
    // have no callback, so the growing burger cannot be picked up.
    for (int t = 0; t < 4; ++t) {
        MenuItemImage* p = part(images[t], 0, 0);
        p->setTag(t);
        p->setPosition(parkingPoint());
        burger->addChild(p);
        parts_[t] = p;
    }

    buildProgressBar(true);
    slideProgressIn(0.5f, 0.5f);
    EntryEffects::EntryAction(stoveItem(0), 0.4f, 0.3f, FromRight);
    EntryEffects::EntryAction(stoveItem(1), 0.4f, 0.5f, FromBottom);
    if (MenuItemSprite* b = board()) b->runAction(soundAfter(0.4f, "Tool entry.mp3", 0.5f));

    finishFrame();
    burger->setPosition(0, 0);
    addChild(burger);
    burgerMenu_ = burger;
    salads->setPosition(0, 0);
    addChild(salads);
    saladMenu_ = salads;
    stoves->setPosition(0, 0);
    addChild(stoves);
    stoveMenu_ = stoves;
    for (Menu* m : {dishMenu(), burgerMenu(), saladMenu(), stoveMenu()}) addItemMenu(m);
    return true;
}

// --- the patty

void Phase5_Popup_3::Stove_Click(Ref* sender) {
    log("which_item_select => %d", selectedItem());
    auto* item = dynamic_cast<Node*>(sender);
    // All four stove items share this handler, but only the patty reacts, and only before it has
    // been put down.
    if (!item || item->getTag() != Patty || step_ != Step::Patty) return;
    pickUp(item, Patty);
}

Point Phase5_Popup_3::dragOffset() const {
    return selectedItem() == Patty ? Point(-20, 40) : KitchenPopup::dragOffset();
}

int Phase5_Popup_3::dragZ() const {
    // The patty keeps its current z while it is carried and when it is let go, so its level among
    // the stove items does not change; restZ() is the counterpart. Salads use the frame's values.
    if (selectedItem() != Patty) return KitchenPopup::dragZ();
    const Node* patty = stoveItem(Patty);
    return patty ? patty->getZOrder() : 0;
}

int Phase5_Popup_3::restZ() const {
    if (selectedItem() != Patty) return KitchenPopup::restZ();
    const Node* patty = stoveItem(Patty);
    return patty ? patty->getZOrder() : 0;
}

Rect Phase5_Popup_3::dropTarget() const {
    const int code = selectedItem();
    if (code == Patty && step_ == Step::Patty) return {360, 490, 30, 30};
    if (isSalad(code) && step_ == Step::Salad) {
        const MenuItemSprite* patty = burgerPart(1);
        if (!patty) return {};
        // The target follows the cooked patty and is converted to design units: at rest on (370,
        // 480) it is {370, 495, 15, 15}.
        const Point at = patty->getPosition();
        return {at.x / designFactorX(), at.y / designFactorY() + 15, 15, 15};
    }
    return {};
}

// Checks the step as well as the code. A salad code becomes a number from 1, so code 12 gives 12 -
// 10 + 1 = 3.
void Phase5_Popup_3::dropped() {
    const int code = droppedItem();
    if (code == Patty && step_ == Step::Patty)
        pattyOnPlate();
    else if (isSalad(code) && step_ == Step::Salad)
        saladOnBurger(code - FirstSalad + 1);
}

void Phase5_Popup_3::pattyOnPlate() {
    // Set first, so that the patty can be neither picked up nor dropped again while it cooks.
    step_ = Step::Cooking;
    // The first prompt is not wanted once the patty is down.
    if (MenuItemSprite* d = dim()) d->stopAllActions();
    play("burger sizzling sound.mp3");
    if (MenuItemSprite* patty = stoveItem(Patty)) {
        patty->setEnabled(false);
        patty->runAction(MoveTo::create(0.15f, designPoint(360, 500)));
    }
    if (MenuItemSprite* b = board()) b->runAction(SoundAction::create("Tool entry.mp3", 0.5f));
    if (HintAnimation* h = hint()) h->HideHint();
    startProgress();
}

void Phase5_Popup_3::progressStep() {
    const int c = progressCounter();
    auto turn = [](MenuItemSprite* from, MenuItemSprite* to) {
        // Each change has a window of counts, not a single one. The first count in it starts the
        // fades; the following ones find the old image still fading and do nothing. If an image is
        // still fading in when its own window opens, a later count in the window can start the
        // change.
        if (!from || !to || from->getNumberOfRunningActions() > 0) return;
        from->runAction(FadeOut::create(1.8f));
        // Fading in takes 1.0 s against 1.8 s for fading out, so the patty stays visible
        // throughout.
        to->runAction(FadeIn::create(1.0f));
    };
    if (c >= 42 && c <= 44)
        turn(stoveItem(1), stoveItem(2));
    else if (c >= 70 && c <= 74)
        turn(stoveItem(2), stoveItem(3));
}

void Phase5_Popup_3::progressDone() {
    if (ParticleSetup* p = particles())
        p->ResetParticle(false, designPoint(kStove[0].x, kStove[0].y + 30), 0);
    // Lands at 0.9 s and vanishes at once. At the same moment burgerPart(1), waiting transparent
    // on the same spot, appears, so the patty passes from one menu to the other unseen.
    if (MenuItemSprite* done = stoveItem(3))
        done->runAction(Sequence::create(
            DelayTime::create(0.5f), JumpTo::create(0.4f, designPoint(370, 240), 150 * designFactorY(), 1),
            FadeOut::create(0), nullptr));
    if (MenuItemSprite* b = board()) b->runAction(soundAfter(0.6f, "Tool entry.mp3", 0.5f));
    if (MenuItemSprite* cooked = burgerPart(1)) {
        cooked->setPosition(designPoint(370, 240));
        cooked->setOpacity(0);
        // Shown at 0.9 s, it rests for 1.5 s, moves for 0.3 s and calls Frute_Dish_Entry() at 2.7
        // s. By then the bar has left (2.3 s) and so has the stove (2.5 s).
        cooked->runAction(
            Sequence::create(DelayTime::create(0.9f), FadeIn::create(0), DelayTime::create(1.5f),
                             MoveTo::create(0.3f, designPoint(370, 480)),
                             later(this, [](Phase5_Popup_3* p) { p->Frute_Dish_Entry(); }), nullptr));
    }
    if (Sprite* s = progressPanel()) EntryEffects::EntryAction(s, 0.3f, 2.0f, ToLeft);
    if (Sprite* s = progressCover()) EntryEffects::EntryAction(s, 0.3f, 2.0f, ToLeft);
    EntryEffects::EntryAction(stoveItem(0), 0.3f, 2.2f, ToLeft);
}

// --- the salads

void Phase5_Popup_3::Frute_Dish_Entry() {
    // Accepts only the end of cooking, so another call cannot set the salads out again.
    if (step_ != Step::Cooking) return;
    step_ = Step::Salad;
    std::array<Point, 3> starts{};
    for (int i = 0; i < 3; ++i) {
        starts[i] = kSalads[i];
        // Both leave the parking point before their entries start. A salad and its dish share
        // place, length and delay, so they arrive as one.
        if (MenuItemSprite* s = salad(i)) s->setPosition(designPoint(kSalads[i].x, kSalads[i].y));
        if (MenuItemSprite* d = saladDish(i)) d->setPosition(designPoint(kSalads[i].x, kSalads[i].y));
    }
    showHint(1.5f, starts, {360, 480});
    for (int i = 0; i < 3; ++i) {
        EntryEffects::EntryAction(salad(i), 0.5f, 0.5f * i, FromRight);
        EntryEffects::EntryAction(saladDish(i), 0.5f, 0.5f * i, FromRight);
    }
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(0.5f, 0.14f, 3));
    if (MenuItemSprite* bun = burgerPart(0)) {
        bun->setPosition(designPoint(372, 480));
        EntryEffects::EntryAction(bun, 0.8f, 0.2f, FromLeft);
    }
    play("Tool entry.mp3");
    if (MenuItemSprite* b = board()) b->runAction(soundAfter(0.8f, "ADD SOME SALAD TO IT .mp3", 1.45f));
    // The whole stove menu, transparent items included, is moved away, since it was added last and
    // would lie over the salads.
    if (Menu* m = stoveMenu()) m->setPosition(parkingPoint());
}

void Phase5_Popup_3::Fruite_Click(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || step_ != Step::Salad) return;
    // The hand keeps showing the way until the drop.
    pickUp(item, item->getTag() + FirstSalad, false);
}

// Takes the salad's number 1..3, while salad() counts from 0. Moving to Built first makes
// Fruite_Click() and dropTarget() turn down any further salad.
void Phase5_Popup_3::saladOnBurger(int number) {
    step_ = Step::Built;
    MenuItemSprite* cooked = burgerPart(1);
    if (ParticleSetup* p = particles(); p && cooked) p->ResetParticle(false, cooked->getPosition(), 0);
    play("Sparkle 1.mp3");
    log("Intersection....");
    P5_Which_Burger_Select = number;
    if (HintAnimation* h = hint()) h->HideHint();
    Which_burger1 = number;
    log("Which_burger %d", Which_burger1);

    // The dropped salad disappears and the burger's own layer takes its place with the matching
    // image; number 2 loads P5_burger_item_3_2.png.
    if (MenuItemSprite* s = salad(number - 1)) s->setVisible(false);
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* s = salad(i)) s->setEnabled(false);
    if (MenuItemSprite* layer = burgerPart(2)) {
        layer->setPosition(designPoint(370, 480));
        kitchen::setImage(layer, numbered("P5_burger_item_3_%d.png", number));
    }
    if (MenuItemSprite* top = burgerPart(3)) {
        // Set 20 above the layer, so the top bun rests on the salad and does not cover it.
        top->setPosition(designPoint(370, 500));
        EntryEffects::EntryAction(top, 0.8f, 0.2f, FromLeft);
    }
    if (MenuItemSprite* b = board()) b->runAction(soundAfter(0.3f, "Tool entry.mp3", 0.3f));
    for (Menu* m : {saladMenu(), dishMenu()})
        if (m) EntryEffects::EntryAction(m, 0.5f, ToLeft);
    // No touches are taken during the closing animation; Decoration_Screen_Comes() turns them on
    // again. The top bun needs 1.0 s to arrive, which leaves 0.8 s to see the finished burger.
    setTouchEnabled(false);
    scheduleOnce(
        "Decoration_Screen_Comes", [this](float) { Decoration_Screen_Comes(); }, 1.8f);
}

void Phase5_Popup_3::Decoration_Screen_Comes() {
    // Undoes the lock from saladOnBurger() before the frame takes over.
    setTouchEnabled(true);
    handOver();
}

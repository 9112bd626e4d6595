/*
 * Takes a pizza from bare base to baked through two drags, with step_ going from Topping to Pizza,
 * Baking and Done. The frame asks dropTarget() where the held item may land and reports a hit to
 * dropped(), which picks toppingOnBase() or intoOven() by item code and step. The pizza is two
 * items, base and topping: the frame drags the base while the touch overrides here carry the
 * topping along. The progress bar started in intoOven() leads to progressDone(), whose last
 * animation opens the next screen.
 */
#include "levels/kitchen/Phase5_Popup_5.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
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

const Point kToppings[3] = {{177, 240}, {374, 240}, {572, 240}};
const Point kOven[3] = {{370, 620}, {370, 580}, {370, 490}};
// Used both for the hidden topping picture and for the drop target, so a topping is dropped where
// its picture will appear.
const Point kOnPizza = {377, 462};

Action* toolEntries(float delay, float length, unsigned times) {
    return Sequence::create(DelayTime::create(delay),
                            Repeat::create(SoundAction::create("Tool entry.mp3", length), times), nullptr);
}

// The codes are the toppings' tags, 0..2. The pizza is picked up with a code outside this range,
// so one test tells the two drags apart.
bool isTopping(int code) { return code >= 0 && code <= 2; }

}  // namespace

bool Phase5_Popup_5::init() {
    if (!openFrame(5)) return false;

    BeganMenu* oven = BeganMenu::createWithArray({});
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* o = part(numbered("P5_P5_Pizza_Oven_%d.png", i + 1), kOven[i].x, kOven[i].y,
                                [this](Ref* s) { Stove_Click(s); });
        o->setTag(i);
        oven->addChild(o);
        oven_[i] = o;
    }
    // ovenPart() counts from 1, so this is oven_[1], the item with tag 1.
    ovenPart(2)->setVisible(false);

    BeganMenu* toppings = BeganMenu::createWithArray({});
    BeganMenu* dishes = BeganMenu::createWithArray({});
    std::array<Point, 3> starts{};
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* t = part(numbered("P5_P5_Panel_item_%d.png", i + 1), kToppings[i].x, kToppings[i].y,
                                [this](Ref* s) { Fruite_Click(s); });
        t->setTag(i);
        MenuItemImage* d = part("P5_P5_Pizza_Panel_Dish.png", kToppings[i].x, kToppings[i].y);
        toppings->addChild(t);
        dishes->addChild(d);
        toppings_[i] = t;
        dishes_[i] = d;
        starts[i] = kToppings[i];
    }
    showHint(1.0f, starts, {380, 470});
    const float delays[3] = {0.25f, 0.35f, 0.45f};
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(toppingDish(i), 0.35f, delays[i], FromRight);
    for (int i = 0; i < 3; ++i) EntryEffects::EntryAction(topping(i), 0.35f, delays[i], FromRight);
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(0.36f, 0.14f, 3));

    auto click = [this](Ref* s) { Pizza_Item_Click(s); };
    MenuItemImage* base = part("P5_P5_Pizza_1.png", 375, 455, click);
    // Pizza_Item_Click() accepts tag 1 alone, so the base cannot be lifted by a press on it until
    // Tag_Assign_Pizza() changes this 0.
    base->setTag(0);
    MenuItemImage* on = part("P5_P5_On_Pizza_item_1.png", kOnPizza.x, kOnPizza.y, click);
    on->setTag(1);
    on->setVisible(false);
    // The same picture at the same place as oven part 2, but in the pizza's menu and after base
    // and topping, so that it can cover the pizza once that is inside.
    MenuItemImage* door = part("P5_P5_Pizza_Oven_2.png", 370, 580, click);
    door->setTag(2);
    door->setVisible(false);
    base_ = base;
    onPizza_ = on;
    door_ = door;
    BeganMenu* pizza = BeganMenu::create(base, on, door, nullptr);

    buildProgressBar(false);
    finishFrame();
    // The oven waits here until a topping is on the base; toppingOnBase() brings it in.
    oven->setPosition(parkingPoint());
    addChild(oven);
    ovenMenu_ = oven;
    dishes->setPosition(0, 0);
    addChild(dishes);
    dishMenu_ = dishes;
    pizza->setPosition(0, 0);
    addChild(pizza);
    pizzaMenu_ = pizza;
    toppings->setPosition(0, 0);
    addChild(toppings);
    toppingMenu_ = toppings;
    for (Menu* m : {ovenMenu(), dishMenu(), pizzaMenu(), toppingMenu()}) addItemMenu(m);
    return true;
}

// --- the topping

void Phase5_Popup_5::Fruite_Click(Ref* sender) {
    // Once a topping has landed the step has moved on, so further presses on the toppings do
    // nothing.
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || step_ != Step::Topping) return;
    pickUp(item, item->getTag());
}

Point Phase5_Popup_5::dragOffset() const {
    return selectedItem() == PizzaCode ? Point(0, 60) : KitchenPopup::dragOffset();
}

// The base keeps its own z-order while dragged. Lifting it as other items are lifted could put it
// in front of the topping that lies on it.
int Phase5_Popup_5::dragZ() const {
    if (selectedItem() != PizzaCode) return KitchenPopup::dragZ();
    const Node* b = base();
    return b ? b->getZOrder() : 0;
}

// Mirrors dragZ(), so letting go of the pizza does not change the order of base and topping
// either.
int Phase5_Popup_5::restZ() const {
    if (selectedItem() != PizzaCode) return KitchenPopup::restZ();
    const Node* b = base();
    return b ? b->getZOrder() : 0;
}

// The position alone would not do, since toppingOnBase() sets it to (0, 0) before the slide
// starts. Having no running actions shows that the slide and its wait are over.
bool Phase5_Popup_5::ovenReady() const {
    const Menu* o = ovenMenu();
    return step_ == Step::Pizza && o && o->getPosition() == Point(0, 0) &&
           o->getNumberOfRunningActions() == 0;
}

// A topping aims at (377, 477), a little above its resting point, and the pizza at (370, 560). A
// pizza released before the oven stands still gets the empty rectangle, as does a code that does
// not fit the step.
Rect Phase5_Popup_5::dropTarget() const {
    const int code = selectedItem();
    if (isTopping(code) && step_ == Step::Topping) return {kOnPizza.x, kOnPizza.y + 15, 15, 15};
    if (code == PizzaCode && ovenReady()) return {370, 560, 10, 10};
    return {};
}

void Phase5_Popup_5::dropped() {
    const int code = droppedItem();
    if (isTopping(code) && step_ == Step::Topping)
        toppingOnBase(code);
    else if (code == PizzaCode && step_ == Step::Pizza)
        intoOven();
}

void Phase5_Popup_5::toppingOnBase(int t) {
    // Changed first, so that Fruite_Click() refuses a second topping while the animations below
    // run.
    step_ = Step::Pizza;
    log("Intersection....");
    play("P5_put sound.mp3");
    // The tag counts from 0 and the stored choice from 1: topping 2 is kept as 3, and the picture
    // name uses the same number.
    P5_Which_Pizza_Veriaty_Select = t + 1;
    if (HintAnimation* h = hint()) h->HideHint();
    // The dragged item is not moved onto the pizza; it disappears and the topping picture of the
    // pizza takes its place.
    if (MenuItemSprite* dragged = topping(t)) dragged->setVisible(false);
    MenuItemSprite* on = toppingOnPizza();
    kitchen::setImage(on, numbered("P5_P5_On_Pizza_item_%d.png", t + 1));
    for (int i = 0; i < 3; ++i) {
        EntryEffects::EntryAction(topping(i), 0.2f, 0.5f, ToLeft);
        EntryEffects::EntryAction(toppingDish(i), 0.2f, 0.5f, ToLeft);
        if (MenuItemSprite* tp = topping(i)) tp->setEnabled(false);
    }
    if (MenuItemSprite* first = topping(0)) first->runAction(toolEntries(0.2f, 0.18f, 3));
    // Base and topping are separate items, so they get the same wait, easing and time, and land at
    // 0.8 + 0.8 = 1.6 s. Their targets differ by (3, 8), close to the (2, 7) they start with;
    // changing one path alone would pull the topping off the base.
    if (MenuItemSprite* b = base())
        b->runAction(Sequence::create(DelayTime::create(0.8f),
                                      EaseBackOut::create(MoveTo::create(0.8f, designPoint(375, 250))),
                                      nullptr));
    if (on)
        on->runAction(Sequence::create(DelayTime::create(0.8f),
                                       EaseBackOut::create(MoveTo::create(0.8f, designPoint(378, 258))),
                                       nullptr));
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(1.0f, 0.18f, 2));
    if (on) on->setVisible(true);
    slideProgressIn(0.8f, 1.0f);
    if (Menu* o = ovenMenu()) {
        // Moves the menu out of its parking place before the effect; ovenReady() later looks for
        // exactly this position.
        o->setPosition(0, 0);
        EntryEffects::EntryAction(o, 0.8f, 1.0f, FromRight);
    }
    if (HintAnimation* h = hint()) h->OneWayHintAnimation(1.8f, 375, 250, 363, 591, -1, 1);
    scheduleOnce(
        "Tag_Assign_Pizza", [this](float) { Tag_Assign_Pizza(); }, 1.5f);
}

void Phase5_Popup_5::Tag_Assign_Pizza() {
    // The call comes from a timer. After progressDone() has set the tags to 100, a late run must
    // not turn them back to 1.
    if (step_ != Step::Pizza) return;
    if (MenuItemSprite* b = base()) b->setTag(1);
    if (MenuItemSprite* on = toppingOnPizza()) on->setTag(1);
}

// --- the pizza

void Phase5_Popup_5::Pizza_Item_Click(Ref* sender) {
    log("which_item_select => %d", selectedItem());
    auto* item = dynamic_cast<Node*>(sender);
    MenuItemSprite* b = base();
    MenuItemSprite* on = toppingOnPizza();
    // Base and topping both lead here, and either press lifts the whole pizza. The door's tag 2 is
    // refused, and both items must exist because both are used below.
    if (!item || item->getTag() != 1 || step_ != Step::Pizza || !b || !on) return;
    // The base is what the oven tests; the topping rides along.
    pickUp(b, item->getTag() + 9);
    // Tag 1 was passed on as code 10, clear of the topping codes. The home point kept here is the
    // topping's, and ccTouchesEnded() puts the topping back on it.
    setHomePoint(on->getPosition());
}

// The frame moves only the item it picked up, the base, so the topping is placed here with the
// same lift of 60. An empty touch list or a null first touch skips the topping but still reaches
// the frame.
void Phase5_Popup_5::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (selectedItem() == PizzaCode && !touches.empty() && touches.front())
        if (MenuItemSprite* on = toppingOnPizza()) {
            const Point p = convertToNodeSpace(
                Director::getInstance()->convertToGL(touches.front()->getLocationInView()));
            on->setPosition(p + designPoint(0, 60));
        }
    KitchenPopup::ccTouchesMoved(touches);
}

// The topping goes home before the frame handles the release: after a miss it is already in place,
// and after a hit intoOven() moves it from there.
void Phase5_Popup_5::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (selectedItem() == PizzaCode)
        if (MenuItemSprite* on = toppingOnPizza()) on->setPosition(homePoint());
    KitchenPopup::ccTouchesEnded(touches);
}

void Phase5_Popup_5::Stove_Click(Ref* sender) {
    log("which_item_select => %d", selectedItem());
    auto* item = dynamic_cast<Node*>(sender);
    // Only the hidden part 2 has tag 1, and a hidden part takes no touch.
    if (!item || item->getTag() != 1) return;
    pickUp(item, 1);
}

void Phase5_Popup_5::intoOven() {
    step_ = Step::Baking;
    const float u = designFactorUniform();
    for (MenuItemSprite* p : {base(), toppingOnPizza()}) {
        if (!p) continue;
        // An unfinished slide would pull against the move into the oven. The stop has to come
        // before the new actions are started, or it would end those too.
        p->stopAllActions();
        p->setEnabled(false);
    }
    play("P5_put sound.mp3");
    play("HEAT IT FOR SOMETIME .mp3");
    if (HintAnimation* h = hint()) h->HideHint();
    for (MenuItemSprite* p : {base(), toppingOnPizza()})
        if (p)
            p->runAction(Spawn::create(MoveTo::create(0.2f, designPoint(366, 575)),
                                       ScaleTo::create(0.2f, u * 0.5f), nullptr));
    log("INTERSECT");
    if (MenuItemSprite* o = ovenPart(2)) o->setVisible(false);
    // At 0.3 s the door appears and oven part 3 vanishes, both in a fade of length 0, so it looks
    // like one switch. The pizza needs 0.2 s to get in and is there by then.
    if (MenuItemSprite* d = ovenDoor()) {
        d->setVisible(true);
        d->setOpacity(0);
        d->runAction(Sequence::create(DelayTime::create(0.3f), FadeIn::create(0), nullptr));
    }
    if (MenuItemSprite* o = ovenPart(3))
        o->runAction(Sequence::create(DelayTime::create(0.3f), FadeOut::create(0), nullptr));
    if (MenuItemSprite* b = board()) b->runAction(SoundAction::create("oven sound.mp3", 4.5f));
    startProgress();
}

// Nothing on screen depends on a single tick here; the counter is just logged.
void Phase5_Popup_5::progressStep() { log("progressbar_increment => %d", progressCounter()); }

void Phase5_Popup_5::progressDone() {
    step_ = Step::Done;
    const float u = designFactorUniform();
    if (ParticleSetup* p = particles()) p->ResetParticle(false, designPoint(380, 600), 0);
    if (MenuItemSprite* b = base())
        b->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Spawn::create(MoveTo::create(0.3f, designPoint(375, 250)), ScaleTo::create(0.35f, u), nullptr),
            DelayTime::create(0.5f), MoveTo::create(0.3f, designPoint(366, 435)), nullptr));
    // The topping follows the base's path: 0.5 s wait, 0.35 s out of the oven, 0.5 s wait and 0.3
    // s to the middle, 1.65 s in all. The extra 0.3 s makes this the longer sequence, so the next
    // screen comes at 1.95 s, after both have landed.
    if (MenuItemSprite* on = toppingOnPizza())
        on->runAction(Sequence::create(
            DelayTime::create(0.5f),
            Spawn::create(MoveTo::create(0.3f, designPoint(378, 258)), ScaleTo::create(0.35f, u), nullptr),
            DelayTime::create(0.5f), MoveTo::create(0.3f, designPoint(368, 438)), DelayTime::create(0.3f),
            later(this, [](Phase5_Popup_5* p) { p->Decoration_Screen_Comes(); }), nullptr));
    if (MenuItemSprite* b = board()) b->runAction(toolEntries(0.5f, 0.9f, 2));
    if (MenuItemSprite* o = ovenPart(2)) o->setVisible(false);
    // Undoes the switch of intoOven() at once: the door becomes transparent and part 3 is solid
    // again before the pizza starts to leave at 0.5 s.
    if (MenuItemSprite* d = ovenDoor()) {
        d->setVisible(true);
        d->setOpacity(0);
    }
    if (MenuItemSprite* o = ovenPart(3)) o->setOpacity(255);
    for (MenuItemSprite* p : {base(), toppingOnPizza(), ovenDoor()}) {
        if (!p) continue;
        // Tag 100 fails the test in Pizza_Item_Click(), so the finished pizza cannot be picked up
        // again on its way to the next screen.
        p->setTag(100);
        p->setEnabled(false);
    }
    play("Sparkle 1.mp3");
    play("PIZZA IS DONE .mp3");
    // Oven, progress panel and cover get the same times and direction, so they leave as one group.
    if (Menu* o = ovenMenu()) EntryEffects::EntryAction(o, 0.5f, 0.7f, ToLeft);
    if (Sprite* s = progressPanel()) EntryEffects::EntryAction(s, 0.5f, 0.7f, ToLeft);
    if (Sprite* s = progressCover()) EntryEffects::EntryAction(s, 0.5f, 0.7f, ToLeft);
}

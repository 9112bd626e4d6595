/*
 * Takes a donut through stamping, plating and frying as a chain of drag-and-drop steps. The item
 * code in hand selects both the target in dropTarget() and the handler in dropped(): 0..2 for a
 * cutter, then CutStep, then FryerStep for the same cut donut. Each handler disables what was just
 * used, plays its animation and lets the last action call the method that prepares the next step.
 * That method, Cut_Part_Show() or Stove_Entry(), sets the donut's new tag. After the frying,
 * Done_ProgressBar() clears the scene and schedules the handover.
 */
#include "levels/kitchen/Phase5_Popup_2.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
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

const Point kCutters[3] = {{240, 250}, {400, 250}, {560, 250}};
const Point kDough = {360, 480};

Action* toolEntries(float delay, float length, unsigned times) {
    return Sequence::create(DelayTime::create(delay),
                            Repeat::create(SoundAction::create("Tool entry.mp3", length), times), nullptr);
}

// A design point from a position on the screen.
Point toDesign(Point p) { return {p.x / designFactorX(), p.y / designFactorY()}; }

}  // namespace

bool Phase5_Popup_2::init() {
    if (!openFrame(2)) return false;

    for (int i = 0; i < 2; ++i) {
        // The arrays count from 0 but stove(), bubble() and plate() count from 1, so stoves_[0] is
        // stove(1).
        stoves_[i] = part(numbered("P5_popup2_stove_%d.png", i + 1), 500, 400);
        bubbles_[i] = part(numbered("P5_popup2_bubble_%d.png", i + 1), 500, 400);
    }
    MenuItemImage* raw = part("P5_popup2_donut_1.png", 510, 430);
    // Hidden but placed, because dropTarget() uses its bounding box as the fryer's target. Moving
    // or resizing this item moves the target as well.
    raw->setVisible(false);
    MenuItemImage* fried = part(numbered("P5_popup2_donut_%d.png", 2), 510, 430);
    fried->setOpacity(0);
    raw_ = raw;
    fried_ = fried;
    // The argument order is the drawing order: stoves at the back, then both donuts, then the
    // bubbles over them.
    BeganMenu* fryer = BeganMenu::create(stove(1), stove(2), raw, fried, bubble(1), bubble(2), nullptr);
    fryer->setPosition(parkingPoint());
    addChild(fryer);
    fryerMenu_ = fryer;

    BeganMenu* doughMenu = BeganMenu::createWithArray({});
    const Point plates[3] = {{360, 450}, {1020, 480}, kDough};
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* p = part(numbered("P5_popup2_Plate_%d.png", i + 1), plates[i].x, plates[i].y);
        doughMenu->addChild(p);
        plates_[i] = p;
    }
    // Plate 2 waits hidden at x 1020 until Cut_Part_Show() slides it in. Its z of 2 puts it over
    // the rest of this menu, but still under the cut donut, whose own menu is added later.
    plate(2)->setVisible(false);
    doughMenu->reorderChild(plate(2), 2);
    std::array<Point, 3> starts{};
    for (int i = 0; i < 3; ++i) {
        MenuItemImage* c = part(numbered("P5_popup2_button_%d.png", i + 1), kCutters[i].x, kCutters[i].y,
                                [this](Ref* s) { Button_Click(s); });
        c->setTag(i);
        doughMenu->addChild(c);
        cutters_[i] = c;
        starts[i] = kCutters[i] - Point(25, 0);
    }
    MenuItemImage* left = part("P5_popup2_Cut_2.png", kDough.x, kDough.y);
    // Leftover and cut donut lie on the dough's spot at scale 0, so that Cut_Part_Show() can put
    // them in the dough's place without a visible jump.
    left->setVisible(false);
    left->setScale(0);
    doughMenu->addChild(left);
    leftover_ = left;
    MenuItemImage* cut =
        part(numbered("P5_popup2_Cut_%d.png", 1), kDough.x, kDough.y, [this](Ref* s) { Button_Click(s); });
    cut->setVisible(false);
    cut->setScale(0);
    cut_ = cut;
    BeganMenu* cutterMenu = BeganMenu::create(cut, nullptr);

    if (MenuItemSprite* b = board())
        b->runAction(
            Sequence::create(DelayTime::create(0.2f), SoundAction::create("Tool entry.mp3", 0.3f), nullptr));
    buildProgressBar(false);
    finishFrame();
    doughMenu->setPosition(0, 0);
    addChild(doughMenu);
    doughMenu_ = doughMenu;
    cutterMenu->setPosition(0, 0);
    addChild(cutterMenu);
    cutterMenu_ = cutterMenu;
    showHint(0.8f, starts, {315, 485});
    for (Menu* m : {fryerMenu(), doughMenu_.get(), cutterMenu_.get()}) addItemMenu(m);
    return true;
}

// --- picking up and letting go

void Phase5_Popup_2::Button_Click(Ref* sender) {
    // Serves the three cutters and the cut donut alike; the tag tells them apart.
    auto* item = dynamic_cast<MenuItemSprite*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    if (tag == CutStep || tag == FryerStep) {
        // At CutStep the donut can be lifted only once the close button is fully opaque. At
        // FryerStep that condition does not apply.
        MenuItemSprite* close = closeButton();
        if (tag == FryerStep || (close && close->getOpacity() == 255)) pickUp(item, tag);
    } else if (tag >= 0 && tag <= 2) {
        MenuItemSprite* d = dough();
        // The pulse lasts 0.4 s. A touch during it neither restarts it nor picks up a cutter.
        if (d && d->getNumberOfRunningActions() == 0) {
            const float u = designFactorUniform();
            d->runAction(
                Sequence::create(ScaleTo::create(0.2f, u * 1.06f), ScaleTo::create(0.2f, u), nullptr));
            pickUp(item, tag);
            kitchen::setImage(item, numbered("P5_popup2_button_Without_Shadow_%d.png", tag + 1));
        }
    }
    log("which_button_select => %d", selectedItem());
}

// Gives a released cutter its ordinary picture back, whether it hit the dough or not. It does so
// before the base class handles the release, so the code in hand is read while it still stands for
// this drag.
void Phase5_Popup_2::ccTouchesEnded(const std::vector<Touch*>& touches) {
    const int code = selectedItem();
    if (code >= 0 && code <= 2)
        kitchen::setImage(cutter(code), numbered("P5_popup2_button_%d.png", code + 1));
    KitchenPopup::ccTouchesEnded(touches);
}

// --- the three drops

Rect Phase5_Popup_2::dropTarget() const {
    const int code = selectedItem();
    if (code >= 0 && code <= 2) return {kDough.x, kDough.y, 30, 40};
    if (code == CutStep) return {570, 440, 10, 10};
    if (code == FryerStep) {
        MenuItemSprite* r = rawDonut();
        Menu* m = fryerMenu();
        if (!r || !m) return {};
        // The raw donut is hidden, but its box counts.
        Rect box = r->boundingBox();
        // The box is in the menu's space, so the menu's position is added to reach screen units.
        // Dividing by the design factors then matches the other targets: with both factors at 2, a
        // corner at (900, 700) becomes (450, 350).
        const Point o = toDesign(box.origin + m->getPosition());
        return {o.x, o.y, box.size.width / designFactorX(), box.size.height / designFactorY()};
    }
    return {};
}

// Relies on the three code ranges not overlapping; a code outside them does nothing.
void Phase5_Popup_2::dropped() {
    const int code = droppedItem();
    if (code >= 0 && code <= 2)
        stamp(code);
    else if (code == CutStep)
        ontoPlate();
    else if (code == FryerStep)
        intoFryer();
}

void Phase5_Popup_2::stamp(int i) {
    play("donut stand push.mp3");
    if (MenuItemSprite* b = board())
        b->runAction(Sequence::create(DelayTime::create(2.3f),
                                      SoundAction::create("PLACE IT ON A PLATE .mp3", 4.0f), nullptr));
    if (MenuItemSprite* c = closeButton()) c->runAction(toolEntries(2.2f, 0.18f, 3));
    if (HintAnimation* h = hint()) h->HideHint();
    log("which_button_select => %d", selectedItem());
    log("INTERSECTION.........");
    MenuItemSprite* c = cutter(i);
    if (!c) return;
    if (MenuItemSprite* d = dough()) c->setPosition(d->getPosition());
    // All three are disabled, the stamping one included, so the dough is stamped once.
    for (int k = 0; k < 3; ++k)
        if (MenuItemSprite* other = cutter(k)) other->setEnabled(false);
    // The two halves move by -1 and +1 and cancel out, so the cutter does not drift. One wobble
    // takes 0.2 s and ten take 2.0 s, after which Cut_Part_Show() runs.
    auto wobble = Sequence::create(
        Spawn::create(RotateTo::create(0.1f, 0.8f), MoveBy::create(0.1f, {-1, 0}), nullptr),
        Spawn::create(RotateTo::create(0.1f, -0.8f), MoveBy::create(0.1f, {1, 0}), nullptr), nullptr);
    c->runAction(Sequence::create(Repeat::create(wobble, 10), Place::create(homePoint()),
                                  later(this, [](Phase5_Popup_2* p) { p->Cut_Part_Show(); }), nullptr));
}

void Phase5_Popup_2::Cut_Part_Show() {
    const float u = designFactorUniform();
    MenuItemSprite* cut = cutDonut();
    MenuItemSprite* left = leftover();
    // The tag makes the donut liftable: from here Button_Click() treats it as waiting for its
    // plate.
    if (cut) cut->setTag(CutStep);
    // Both pieces get the same delay, move and easing, so the donut stays inside its leftover ring
    // on the way to (270, 480).
    for (MenuItemSprite* piece : {cut, left}) {
        if (!piece) continue;
        piece->setScale(u);
        piece->setVisible(true);
        piece->runAction(Sequence::create(DelayTime::create(0.4f),
                                          EaseBackOut::create(MoveTo::create(0.5f, designPoint(270, 480))),
                                          nullptr));
    }
    if (MenuItemSprite* d = dough()) d->setVisible(false);
    if (MenuItemSprite* p = plate(2)) {
        p->setVisible(true);
        p->runAction(Sequence::create(DelayTime::create(0.4f),
                                      EaseBackOut::create(MoveTo::create(0.7f, designPoint(520, 480))),
                                      nullptr));
    }
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* c = cutter(i)) {
            EntryEffects::EntryAction(c, 0.4f, ToLeft);
            c->setEnabled(false);
        }
    if (HintAnimation* h = hint()) h->OneWayHintAnimation(0.8f, 250, 460, 520, 440, -1, 1);
}

void Phase5_Popup_2::ontoPlate() {
    play("P5_put sound.mp3");
    play("PLACE THE DONUT ON THE FRYER .mp3");
    if (MenuItemSprite* c = closeButton()) c->runAction(toolEntries(0.6f, 0.2f, 3));
    if (HintAnimation* h = hint()) h->HideHint();
    log("INTERSECTION.....");
    if (MenuItemSprite* p = plate(1)) EntryEffects::EntryAction(p, 0.35f, ToLeft);
    if (MenuItemSprite* l = leftover()) EntryEffects::EntryAction(l, 0.35f, ToLeft);
    MenuItemSprite* cut = cutDonut();
    MenuItemSprite* p2 = plate(2);
    if (!cut || !p2) return;
    // Locked for the ride to the fryer's side; Stove_Entry() enables it again together with its
    // new tag.
    cut->setEnabled(false);
    cut->setPosition(p2->getPosition());
    // The plate slides in level at design y 480, so both moves below end at y 440. Plate and donut
    // share the 0.6 s wait and 0.5 s move and travel as one, the donut 20 further right.
    const float y = toDesign(p2->getPosition()).y;
    p2->runAction(Sequence::create(DelayTime::create(0.6f),
                                   EaseBackOut::create(MoveTo::create(0.5f, designPoint(185, y - 40))),
                                   nullptr));
    cut->runAction(Sequence::create(DelayTime::create(0.6f),
                                    EaseBackOut::create(MoveTo::create(0.5f, designPoint(205, y - 40))),
                                    later(this, [](Phase5_Popup_2* p) { p->Stove_Entry(); }), nullptr));
}

void Phase5_Popup_2::Stove_Entry() {
    MenuItemSprite* cut = cutDonut();
    if (cut) {
        cut->setEnabled(true);
        // The same donut now answers for the fryer step, so plate 2's target no longer applies to
        // it.
        cut->setTag(FryerStep);
    }
    if (Menu* f = fryerMenu()) {
        // Leaves the parking point before the entry, since the items inside are already placed for
        // a menu at (0, 0).
        f->setPosition(0, 0);
        EntryEffects::EntryAction(f, 0.5f, FromRight);
    }
    slideProgressIn(0.5f, 0);
    if (cut && hint()) {
        // Read from the donut's real place: at (205, 440) the hand starts from (185, 425).
        const Point at = toDesign(cut->getPosition());
        hint()->OneWayHintAnimation(0.5f, at.x - 20, at.y - 15, 500, 420, -1, 1);
    }
}

void Phase5_Popup_2::intoFryer() {
    if (HintAnimation* h = hint()) h->HideHint();
    if (MenuItemSprite* b = board())
        b->runAction(
            Sequence::create(SoundAction::create("donut dip in oil.mp3", 4.0f), DelayTime::create(0.5f),
                             SoundAction::create("IT'S DONE NOW TAKE IT TO THE PLATE .mp3", 2.4f), nullptr));
    if (Menu* c = closeMenu()) reorderChild(c, 20);
    play("LEAVE IT FOR SOMETIME .mp3");
    // The cut donut and the raw one change places here. The raw one belongs to the fryer's menu,
    // so it can lie beneath the bubbles.
    if (MenuItemSprite* cut = cutDonut()) {
        cut->setEnabled(false);
        cut->setVisible(false);
    }
    if (MenuItemSprite* r = rawDonut()) r->setVisible(true);
    // Above the dough menu at z 0, so the fried donut is drawn over plate 2 when it lands there.
    if (Menu* f = fryerMenu()) reorderChild(f, 1);

    // Five rounds of 0.8 s give 4.0 s, so the pulsing is over before the fried donut jumps at 4.8
    // s.
    auto pulse = [](int a, int b) {
        return Repeat::create(Sequence::create(FadeTo::create(0.4f, a), FadeTo::create(0.4f, b), nullptr), 5);
    };
    if (MenuItemSprite* s = stove(2)) s->runAction(pulse(200, 255));
    if (MenuItemSprite* b = bubble(1)) b->runAction(pulse(3, 255));
    if (MenuItemSprite* b = bubble(2)) b->runAction(pulse(255, 150));
    ParticleSystem* smoke = ParticleSystem::create("Smoke_Particle.plist");
    smoke->setScale(designFactorUniform());
    smoke->setPosition(designPoint(501, 435));
    addChild(smoke, 20);

    // The raw donut fades from 1.5 s to 3.7 s and the fried one appears from 1.5 s to 2.3 s, so
    // the fryer never looks empty in between.
    if (MenuItemSprite* r = rawDonut())
        r->runAction(Sequence::create(DelayTime::create(1.5f), FadeOut::create(2.2f), nullptr));
    // getPositionY() is already in screen units, so only the fallback goes through designPoint().
    // The jump can use the plate's height directly because both menus stand at (0, 0).
    const float plateY = plate(2) ? plate(2)->getPositionY() : designPoint(0, 440).y;
    // The jump lands at 5.2 s and the callback follows at 5.7 s. This sequence, not the progress
    // bar, moves the scene on.
    if (MenuItemSprite* f = friedDonut())
        f->runAction(Sequence::create(
            DelayTime::create(1.5f), FadeIn::create(0.8f), DelayTime::create(2.5f),
            JumpTo::create(0.4f, {designPoint(185, 0).x, plateY}, 70 * designFactorY(), 1),
            DelayTime::create(0.5f), later(this, [](Phase5_Popup_2* p) { p->Done_ProgressBar(); }), nullptr));
    log("INTERSECTION.....");
    startProgress();
}

void Phase5_Popup_2::Done_ProgressBar() {
    // The fried donut is in one menu and its plate in the other, so both need the same timing to
    // leave together. They are gone after 1.5 s, shortly before the handover at 1.8 s.
    for (Menu* m : {fryerMenu(), doughMenu()})
        if (m) EntryEffects::EntryAction(m, 1.0f, 0.5f, ToLeft);
    if (MenuItemSprite* c = closeButton()) c->runAction(toolEntries(0.5f, 0.18f, 2));
    scheduleOnce(
        "Decoration_Screen_Comes", [this](float) { Decoration_Screen_Comes(); }, 1.8f);
}

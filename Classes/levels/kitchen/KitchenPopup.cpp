/*
 * Carries a cooking pop-up from its opening to its serving screen, with a table row per food
 * supplying what differs. A subclass calls openFrame() first, adds its own items, then
 * finishFrame(), which turns touch on after a delay. From then on selectedItem_ and held_ hold the
 * drag state: pickUp() sets them, the touch handlers read them, and a drop, a release or the
 * hand-over clears them. Scene nodes are kept as weak pointers, so each use tests for null first.
 * Either Close_Click() removes the pop-up, or handOver() parks its nodes and puts the serving
 * screen on top.
 */
#include "levels/kitchen/KitchenPopup.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/BeganMenu.h"
#include "kit/EntryEffects.h"
#include "kit/GoogleAnalytics.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "levels/kitchen/Phase5_Common_Decoration_Screen.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

void play(const char* file) { Audio::instance().playEffect(file); }

// Rows are filled by position, so their order of values must follow the fields of
// KitchenPopupValues, and row n - 1 belongs to food n. The none value is 0 for juice and smoothie
// but -1 for the others, where 0 can therefore be a real item. Juice and smoothie have a tick of
// 0, which makes startProgress() do nothing.
const KitchenPopupValues kValues[5] = {
    {1, "Phase5_Popup_1", "LET'S MAKE SOME JUICE .mp3", false, false, 2.0f, "SELECT THE FRUIT .mp3", 1.25f,
     &P5_P1_Indication, &P5_JM_Particle, 0, {0, 50}, 5, 1, 0, 0, &P5_Juice},
    {2, "Phase5_Popup_2", "LET'S MAKE A DONUT .mp3", true, false, 1.5f, "CHOOSE A DESIGN FOR THE DONUT .mp3", 1.88f,
     &P5_P2_Indication, nullptr, -1, {0, 40}, 10, 1, 0.05f, 100, &Popup2_Decoration},
    {3, "Phase5_Popup_3", "NOW IT'S TIME TO MAKE A BURGER.mp3", true, true, 2.5f, "PUT IT ON THE HOT PLATE .mp3", 1.25f,
     &P5_P3_Indication, &P5_P3_Particle, -1, {0, 50}, 5, 2, 0.084f, 100, &Popup3_Decoration},
    {4, "Phase5_Popup_4", "NOW LET'S MAKE A NICE SMOOTHIE .mp3", true, false, 2.5f, "SELECT A FLAVOURE .mp3", 1.25f,
     &P5_P4_Indication, &P5_P4_JM_Particle, 0, {0, 50}, 5, 1, 0, 0, &P4_Decoration},
    {5, "Phase5_Popup_5", "NOW LET'S MAKE A PIZZA.mp3", true, false, 2.5f, "CHOOSE SOME TOPPINGS.mp3", 2.0f,
     &P5_P5_Indication, &P5_P5_Particle, -1, {0, 50}, 5, 2, 0.08f, 100, &Popup5_Decoration},
};

MenuItemSprite* screenItem(const char* image, bool perAxis) {
    MenuItemImage* item = MenuItemImage::create(image, image);
    item->setPosition(designPoint(384, 512));
    if (perAxis)
        item->setScale(designFactorX(), designFactorY());
    else
        item->setScale(designFactorUniform());
    return item;
}

// Scales origin and size per axis, so a drop target written in design units can be compared with a
// box in layer space.
Rect toScreen(const Rect& r) {
    const float fx = designFactorX(), fy = designFactorY();
    return {r.origin.x * fx, r.origin.y * fy, r.size.width * fx, r.size.height * fy};
}

// A node's box in the layer's space (items sit in menus at (0, 0)).
Rect boxIn(const Node* layer, const Node* node) {
    // boundingBox() is in the parent's space. Two opposite corners are taken through world space
    // into the layer; min and abs then keep the size positive even if a parent's transform swaps
    // the corners.
    const Rect box = node->boundingBox();
    const Node* parent = node->getParent();
    if (!parent || parent == layer) return box;
    const Point a = layer->convertToNodeSpace(parent->convertToWorldSpace(box.origin));
    const Point b = layer->convertToNodeSpace(
        parent->convertToWorldSpace({box.origin.x + box.size.width, box.origin.y + box.size.height}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

const KitchenPopupValues& kitchenPopupValues(int food) {
    return food >= 1 && food <= 5 ? kValues[food - 1] : kValues[0];
}

// --- the opening

bool KitchenPopup::openFrame(int food) {
    if (!Layer::init()) return false;
    values_ = kitchenPopupValues(food);
    // Must be set from the table: the member's default of 0 would count as a selected item in the
    // pop-ups whose none value is -1.
    selectedItem_ = values_.noneValue;
    if (values_.voiceFirst) play(values_.startVoice);

    GoogleAnalytics::sendScreen(std::string("morrowvale_") + values_.analyticsName);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    scheduleOnce("keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    if (!values_.voiceFirst) play(values_.startVoice);

    if (values_.particleGlobal) {
        ParticleSetup* particles = ParticleSetup::create();
        addChild(particles, 100);
        particles_ = particles;
        *values_.particleGlobal = particles;
    }
    HintAnimation* hint = HintAnimation::create();
    addChild(hint, 90);
    hint_ = hint;
    if (values_.hintGlobal) *values_.hintGlobal = hint;

    // Touch stays off until Set_touch() runs, one second after finishFrame(), so nothing can be
    // dragged while the pop-up is still being built.
    setTouchEnabled(false);

    MenuItemSprite* dim = screenItem("P3_IPAD_Transparent.png", true);
    MenuItemSprite* board = screenItem("P5_Pop_up.png", true);
    dim_ = dim;
    board_ = board;
    MenuItemSprite* carrier = values_.promptOnDim ? dim : board;
    carrier->runAction(Sequence::create(DelayTime::create(values_.promptDelay),
                                        SoundAction::create(values_.prompt, values_.promptLength), nullptr));
    BeganMenu* dimMenu = BeganMenu::create(dim, board, nullptr);
    dimMenu->setPosition(0, 0);
    addChild(dimMenu);
    dimMenu_ = dimMenu;
    return true;
}

void KitchenPopup::finishFrame() {
    MenuItemImage* close = MenuItemImage::create("P5_Poup_Close.png", "P5_Poup_Close.png",
                                                 [this](Ref* sender) { Close_Click(sender); });
    close->setScale(designFactorUniform());
    close->setTag(CloseTag);
    close->setPosition(designPoint(650, 890));
    // An opacity of 254 looks solid but fails the test for 255 in Close_Click(), so the fade acts
    // as a two-second lock on the button.
    close->setOpacity(254);
    close->runAction(FadeTo::create(2.0f, 255));
    close_ = close;
    Menu* closeMenu = Menu::create(close, nullptr);
    closeMenu->setPosition(0, 0);
    addChild(closeMenu);
    closeMenu_ = closeMenu;
    scheduleOnce("Set_touch", [this](float) { Set_touch(); }, 1.0f);
}

void KitchenPopup::keyPadTouch() { setKeypadEnabled(true); }

void KitchenPopup::Set_touch() { setTouchEnabled(true); }

void KitchenPopup::addItemMenu(Menu* menu) {
    if (menu) itemMenus_.emplace_back(menu);
}

// --- picking up, dragging and letting go

void KitchenPopup::readTouch(const std::vector<Touch*>& touches) {
    // With no touch to read, touchPoint keeps its last value.
    if (touches.empty() || !touches.front()) return;
    touchPoint = convertToNodeSpace(Director::getInstance()->convertToGL(touches.front()->getLocationInView()));
}

void KitchenPopup::pickUp(Node* item, int value, bool hideHint) {
    if (!item) return;
    play("P5_tap button.mp3");
    selectedItem_ = value;
    // The home point is in the space of the item's parent, which is why ccTouchesEnded() can set
    // it back without converting. The value passed in must differ from noneValue, or moves and
    // releases would ignore the item.
    homePoint_ = item->getPosition();
    held_ = item;
    if (HintAnimation* h = hint(); h && hideHint) h->HideHint();
}

void KitchenPopup::clearSelection() {
    selectedItem_ = values_.noneValue;
    held_.reset();
}

void KitchenPopup::ccTouchesBegan(const std::vector<Touch*>& touches) { readTouch(touches); }

void KitchenPopup::ccTouchesMoved(const std::vector<Touch*>& touches) {
    readTouch(touches);
    Node* item = heldItem();
    if (selectedItem_ == values_.noneValue || !item) return;
    const Point offset = dragOffset();
    // The offset is in design units and is scaled before it is added: {0, 50} for juice holds the
    // item 50 design units off the touch point in y.
    const Point at = touchPoint + designPoint(offset.x, offset.y);
    Node* parent = item->getParent();
    // The target position is in layer space, while setPosition() expects the parent's space, so an
    // item inside a menu goes through world space first.
    item->setPosition(parent && parent != this ? parent->convertToNodeSpace(convertToWorldSpace(at)) : at);
    if (parent) parent->reorderChild(item, dragZ());
    const Rect target = dropTarget();
    // An empty target means no drop is possible at the moment; the item simply keeps following the
    // finger.
    if (target.size.width <= 0 && target.size.height <= 0) return;
    if (!boxIn(this, item).intersectsRect(toScreen(target))) return;
    // Item and value are saved before clearSelection() wipes them, so dropped() can still read
    // them. As the selection is already empty by then, the later touch end does not send the item
    // home; placing it is up to dropped().
    droppedItem_ = selectedItem_;
    dropped_ = held_;
    clearSelection();
    dropped();
}

void KitchenPopup::ccTouchesEnded(const std::vector<Touch*>& touches) {
    readTouch(touches);
    // Skipped after a drop, which has already cleared the selection; only an item that met no
    // target returns home.
    if (selectedItem_ != values_.noneValue) {
        if (Node* item = heldItem()) {
            item->setPosition(homePoint_);
            if (Node* parent = item->getParent()) parent->reorderChild(item, restZ());
        }
        clearSelection();
        play("Tool entry.mp3");
    }
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

void KitchenPopup::ccTouchesCancelled(const std::vector<Touch*>& touches) { ccTouchesEnded(touches); }

// --- the hint

void KitchenPopup::showHint(float delay, const std::array<Point, 3>& starts, Point to) {
    HintAnimation* h = hint();
    if (!h) return;
    // x and y of the start come from two separate draws.
    const Point x = starts[random32() % 3];
    // The second draw is independent, so x from starts[0] and y from starts[2] can combine into a
    // point that is none of the three starts.
    const Point y = starts[random32() % 3];
    h->OneWayHintAnimation(delay, x.x, y.y, to.x, to.y, -1, 1);
}

// --- closing

void KitchenPopup::Close_Click(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || item->getTag() != CloseTag || item->getOpacity() != 255) return;
    isPopupOpen = 0;
    if (MenuItemSprite* b = board()) b->stopAllActions();
    // Stopping the effects has to come before the two closing sounds, or it would cut them off as
    // well. Removal comes last because it may release this pop-up.
    Audio::instance().stopAllEffects();
    play("P5_tap button.mp3");
    play("PopUp Window Exit.mp3");
    P5_Back_Touch_Manage = false;
    removeFromParent();
}

// --- the progress bar

void KitchenPopup::buildProgressBar(bool placed) {
    const Point at = placed ? designPoint(388, 823) : parkingPoint();
    Sprite* panel = Sprite::create("p5_ProgressPanel.png");
    panel->setScale(designFactorX(), designFactorY());
    panel->setPosition(at);
    addChild(panel);
    progressPanel_ = panel;

    ProgressTimer* bar = ProgressTimer::create(Sprite::create("p5_ProgressProgress.png"));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    // The position is in the panel's space. Being the panel's child, the bar moves, scales and
    // parks with it, whereas the cover is a sibling and has to be moved separately.
    bar->setPosition(211, 30);
    panel->addChild(bar);
    progressBar_ = bar;

    Sprite* cover = Sprite::create("p5_Progress_upper.png");
    cover->setScale(designFactorX(), designFactorY());
    cover->setPosition(at);
    addChild(cover);
    progressCover_ = cover;
}

void KitchenPopup::slideProgressIn(float duration, float delay) {
    for (Sprite* s : {progressPanel(), progressCover()}) {
        if (!s) continue;
        s->setPosition(designPoint(388, 823));
        EntryEffects::EntryAction(s, duration, delay, FromLeft);
    }
}

void KitchenPopup::startProgress() {
    // A tick of 0 marks a pop-up without a progress bar; scheduling it would run the step every
    // frame.
    if (values_.progressTick <= 0) return;
    schedule("Progress_Process", [this](float) { Progress_Process(); }, values_.progressTick);
}

void KitchenPopup::Progress_Process() {
    // Fifty ticks take the counter from 0 to 100 and the next one lands here. For the donut, at
    // 0.05 s a tick, the bar is full after about 2.5 s. progressStep() still runs on this last
    // tick, after progressDone().
    if (progressCounter_ > 99) {
        // The tick after the bar is full: done, and the counter still grows (to 102).
        unschedule("Progress_Process");
        progressDone();
    }
    progressStep();
    progressCounter_ += 2;
    if (ProgressTimer* bar = progressBar()) bar->setPercentage(static_cast<float>(progressCounter_));
}

// --- the hand-over

void KitchenPopup::handOver() {
    // Repeated calls are ignored, so a second serving screen is never stacked on the first.
    if (handedOver_) return;
    handedOver_ = true;
    clearSelection();
    // Menus are moved far off screen rather than removed, which puts their items out of reach
    // while the pop-up lives on as the parent of the serving screen.
    if (Menu* m = dimMenu()) m->setPosition(parkingPoint());
    for (const WeakPtr<Menu>& m : itemMenus_)
        if (m) m->setPosition(parkingPoint());
    if (Menu* m = closeMenu()) m->setPosition(parkingPoint());
    for (Sprite* s : {progressPanel(), progressCover()})
        if (s) s->setPosition(parkingPoint());
    if (HintAnimation* h = hint()) {
        h->HideHint();
        h->Hide_Arrow_hint();
    }

    Phase5_Common_Decoration_Screen* screen = Phase5_Common_Decoration_Screen::create();
    // Without a serving screen the player would be left with an emptied pop-up, so both guards are
    // cleared as in Close_Click() and the pop-up removes itself.
    if (!screen) {
        log("Phase5: the serving screen of food %d could not be built", values_.food);
        isPopupOpen = 0;
        P5_Back_Touch_Manage = false;
        removeFromParent();
        return;
    }
    screen_ = screen;
    if (values_.screenGlobal) *values_.screenGlobal = screen;
    // At z 0, as for juice and smoothie, the screen covers the other z 0 children because it is
    // added after them.
    addChild(screen, values_.screenZ);
}

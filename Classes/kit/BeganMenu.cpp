/*
 * The dispatcher drives this menu once registerWithTouchDispatcher has added it. Began picks the
 * item, fires it and records the touch; moved only changes which item is selected; ended and
 * cancelled both go through finishTouch, which clears the record and returns the menu to waiting.
 */
#include "kit/BeganMenu.h"

#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/input/touch_dispatcher.h>

using namespace engine;

BeganMenu* BeganMenu::createWithItems(MenuItem* item, const std::vector<MenuItem*>& more) {
    std::vector<MenuItem*> items;
    if (item) {
        items.push_back(item);
        for (MenuItem* m : more) {
            if (!m) break;
            items.push_back(m);
        }
    }
    return createWithArray(items);
}

BeganMenu* BeganMenu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new BeganMenu();
    if (!m->initWithArray(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

BeganMenu::~BeganMenu() = default;

void BeganMenu::registerWithTouchDispatcher() {
    // Not swallowing: the scene's own handlers get the same touch after us.
    Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, false);
    registered_ = true;
}

bool BeganMenu::ccTouchBegan(Touch* touch) {
    if (!touch || !acceptsTouches()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    RefPtr<BeganMenu> self(this);  // the callback may remove the menu
    RefPtr<MenuItem> keep(item);
    // The tracking fields are filled before activate() because the item's callback runs inside it:
    // whatever the callback does to this menu finds the touch already recorded.
    state_ = State::TrackingTouch;
    trackedTouch_ = touch->getID();
    // Only a weak pointer outlives this call; `keep` holds the item just until the callback has
    // returned.
    trackedItem_ = WeakPtr<MenuItem>(item);
    select(item);
    item->activate();
    return true;
}

void BeganMenu::ccTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) log("%s", "[Menu ccTouchMoved] -- invalid state");
    if (!touch) return;
    // Off the items itemForTouch gives null, so sliding away unselects. A wrong state is only
    // logged, and the selection still follows the finger.
    select(itemForTouch(touch));
}

void BeganMenu::ccTouchEnded(Touch*) {
    if (state_ != State::TrackingTouch) log("%s", "[Menu ccTouchEnded] -- invalid state");
    finishTouch();
}

void BeganMenu::ccTouchCancelled(Touch*) {
    if (state_ != State::TrackingTouch) log("%s", "[Menu ccTouchCancelled] -- invalid state");
    finishTouch();
}

void BeganMenu::finishTouch() {
    // Lifting fires nothing: the item already fired when the finger came down.
    select(nullptr);
    trackedItem_.reset();
    trackedTouch_ = -1;
    state_ = State::Waiting;
}

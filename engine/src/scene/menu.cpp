/*
 * Turns touches into button presses for the MenuItem children of a layer. The menu registers for
 * touches when it enters the running scene and unregisters when it leaves. One touch is followed
 * at a time: its start picks an item, moves switch the pressed look on and off, and its end
 * activates the item if the finger is still on it. The selected and tracked items are weak
 * pointers, so an item may be destroyed in the middle of a touch.
 */
#include "engine/scene/menu.h"

#include "engine/director/director.h"
#include "engine/input/touch.h"

namespace engine {

// A hidden ancestor hides the whole branch, so the walk goes up to the root. A null node counts as
// shown.
bool isShownWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Tests direct children in child order and returns the first hit, so that order decides between
// overlapping items. The touch is brought into the item's own space, which lets a plain rectangle
// test work for turned and scaled items.
MenuItem* itemForTouch(const Node* menu, Point worldPoint) {
    if (!menu) return nullptr;
    for (Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getScaleX() == 0 || item->getScaleY() == 0) continue;
        // Through a collapsed ancestor this gives a point no rect contains.
        const Point local = item->convertToNodeSpace(worldPoint);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        // The menu is not yet in the autorelease pool here, so it is deleted directly.
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size win = getContentSize();
    // The layer ignores its anchor, so this moves its origin to the middle of the window. In a 480
    // x 320 window an item at (0, 0) appears at (240, 160).
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items)
        if (item) addChild(item);
    enabled_ = true;
    state_ = State::Waiting;
    return true;
}

Menu::~Menu() = default;

void Menu::setOpacity(int opacity) {
    Layer::setOpacity(opacity);
    for (Node* child : getChildren()) child->setOpacity(opacity);
}

void Menu::setColor(const Color3B& color) {
    Layer::setColor(color);
    for (Node* child : getChildren()) child->setColor(color);
}

void Menu::onEnter() {
    Layer::onEnter();
    registerWithTouchDispatcher();
}

void Menu::onExit() {
    // Leaving in mid-touch must end the tracking, or the item would keep its pressed look and the
    // menu would refuse touches when it is entered again.
    if (state_ == State::TrackingTouch) {
        if (MenuItem* s = selectedItem_.get()) s->unselected();
        selectedItem_.reset();
        trackedItem_.reset();
        state_ = State::Waiting;
    }
    unregisterFromTouchDispatcher();
    Layer::onExit();
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher().addTargetedDelegate(this, kHandlerPriority, true);
    registered_ = true;
}

void Menu::unregisterFromTouchDispatcher() {
    // The check on the director keeps a late exit from asking for one that no longer exists.
    if (registered_ && Director::exists()) Director::getInstance()->getTouchDispatcher().removeDelegate(this);
    registered_ = false;
}

bool Menu::acceptsTouches() const {
    // Requiring the waiting state makes a second finger be refused while the first is tracked.
    return state_ == State::Waiting && enabled_ && isRunning() && isShownWithAncestors(this);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    return touch ? engine::itemForTouch(this, touch->getLocation()) : nullptr;
}

void Menu::select(MenuItem* item) {
    MenuItem* old = selectedItem_.get();
    // Without this test, each move inside the same item would call selected() again.
    if (old == item) return;
    if (old) old->unselected();
    selectedItem_ = WeakPtr<MenuItem>(item);
    if (item) item->selected();
}

bool Menu::ccTouchBegan(Touch* touch) {
    if (!touch || !acceptsTouches()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    state_ = State::TrackingTouch;
    trackedTouch_ = touch->getID();
    trackedItem_ = WeakPtr<MenuItem>(item);
    select(item);
    return true;
}

void Menu::ccTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch || !touch || touch->getID() != trackedTouch_) return;
    // Pressed look only while the finger is on the item it came down on.
    MenuItem* under = itemForTouch(touch);
    MenuItem* began = trackedItem_.get();
    // Sliding off clears the pressed look and sliding back restores it; sliding onto a neighbour
    // does not select that one.
    select(under && under == began ? under : nullptr);
}

void Menu::ccTouchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch || !touch || touch->getID() != trackedTouch_) return;
    RefPtr<Menu> self(this);  // the callback may remove the menu
    MenuItem* under = itemForTouch(touch);
    // Holds the item through unselected() and activate(); it is null if the item was destroyed
    // during the touch.
    RefPtr<MenuItem> began(trackedItem_.get());
    select(nullptr);
    trackedItem_.reset();
    trackedTouch_ = -1;
    // The state is reset before the callback runs, so a callback that removes the menu or starts
    // new input finds it idle.
    state_ = State::Waiting;
    if (began && under == began.get()) began->activate();
}

void Menu::ccTouchCancelled(Touch* touch) {
    if (state_ != State::TrackingTouch || !touch || touch->getID() != trackedTouch_) return;
    RefPtr<Menu> self(this);
    select(nullptr);
    trackedItem_.reset();
    trackedTouch_ = -1;
    state_ = State::Waiting;
}

}  // namespace engine

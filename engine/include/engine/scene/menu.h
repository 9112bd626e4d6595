#pragma once
// Menu: a full-window layer of menu items that takes touches before the
// scene's layers.
//
// Geometry: like every layer the menu is 768 x 1024, placed by its
// lower-left corner and scaled about its centre. It starts at the window
// centre (so items at (0, 0) sit in the middle); the game mostly moves it to
// (0, 0), where item positions are window positions.
//
// Touches: while the menu is in the running scene it is a targeted touch
// delegate at kHandlerPriority (-128, before the layers) that swallows the
// touches it claims. A touch is claimed when it begins on an item (see
// itemForTouch); the item shows selected while the finger is on it, and fires
// when the touch ends on the item it began on. A touch that ends elsewhere,
// or is cancelled, fires nothing.
//
// Deriving: override registerWithTouchDispatcher() to register differently
// and the ccTouch* handlers to fire at other moments; state_, selectedItem_
// and itemForTouch() are there for that.

#include <cstddef>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/touch_dispatcher.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu_item.h"

namespace engine {

class Touch;

// True if the node and all its ancestors are visible.
bool isShownWithAncestors(const Node* node);

// The item of `menu` that a touch at `worldPoint` hits: the first child, in
// draw order, that is a MenuItem, visible, enabled, not scaled to 0 on
// either axis, and whose content rect (in its own space, so its scale and
// rotation count) contains the point. Null if there is none. The menu's own
// visibility is not looked at.
MenuItem* itemForTouch(const Node* menu, Point worldPoint);

class Menu : public Layer, public TargetedTouchDelegate {
public:
    static constexpr int kHandlerPriority = -128;
    enum class State { Waiting, TrackingTouch };

    // Items up to the first null: Menu::create(a, b, nullptr). No items: an empty menu.
    template <class... Items>
    static Menu* create(Items... items) {
        std::vector<MenuItem*> list;
        [[maybe_unused]] bool ended = false;
        (collect(list, ended, items), ...);
        return createWithArray(list);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    bool init() override;
    // Adds the items in order (they keep their positions) and enables the menu.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Opacity and colour go to every item (and from there to their images).
    void setOpacity(int opacity) override;
    void setColor(const Color3B& color) override;

    void onEnter() override;
    void onExit() override;

    bool ccTouchBegan(Touch* touch) override;
    void ccTouchMoved(Touch* touch) override;
    void ccTouchEnded(Touch* touch) override;
    void ccTouchCancelled(Touch* touch) override;

protected:
    // Registers as a swallowing delegate at kHandlerPriority.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();
    // Whether a new touch may be looked at: waiting, visible, enabled, and
    // no ancestor hidden.
    bool acceptsTouches() const;
    MenuItem* itemForTouch(Touch* touch) const;
    // Shows `item` selected and the previous selection (if another) unselected.
    void select(MenuItem* item);

    State state_ = State::Waiting;
    WeakPtr<MenuItem> selectedItem_;  // shown selected now
    WeakPtr<MenuItem> trackedItem_;   // the item the tracked touch began on
    int trackedTouch_ = -1;
    bool enabled_ = true;
    bool registered_ = false;

private:
    static void collect(std::vector<MenuItem*>& list, bool& ended, MenuItem* item) {
        if (!item) ended = true;
        if (!ended) list.push_back(item);
    }
    static void collect(std::vector<MenuItem*>&, bool& ended, std::nullptr_t) { ended = true; }
};

}  // namespace engine

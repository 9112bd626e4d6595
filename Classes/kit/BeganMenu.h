#pragma once
// A menu whose items fire the moment a finger comes down on them, and which
// leaves the touch to the rest of the scene as well.
//
// It is a targeted touch delegate at priority 0 that does not swallow:
// targeted delegates run before the layers' set-based handlers, so an
// item's callback runs first and the layer under the menu then sees the
// same touch-began (to start dragging the item, say).
//
// A touch is taken when the menu is waiting, visible, enabled and every
// ancestor is visible, and the touch lands on an item; the item is shown
// selected and activated at once. Moving selects the item under the finger
// (without firing it); lifting or cancelling unselects. One touch at a time.

#include <engine/scene/menu.h>

#include <vector>

class BeganMenu : public engine::Menu {
public:
    // BeganMenu::create(a, b, nullptr): the items up to the first null; no
    // items gives an empty menu.
    template <class... Items>
    static BeganMenu* create(Items... items) {
        std::vector<engine::MenuItem*> list{static_cast<engine::MenuItem*>(items)...};
        if (list.empty()) return createWithArray({});
        return createWithItems(list.front(), std::vector<engine::MenuItem*>(list.begin() + 1, list.end()));
    }
    // `item` then `more`, up to the first null.
    static BeganMenu* createWithItems(engine::MenuItem* item, const std::vector<engine::MenuItem*>& more);
    static BeganMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    ~BeganMenu() override;

    bool ccTouchBegan(engine::Touch* touch) override;
    void ccTouchMoved(engine::Touch* touch) override;
    void ccTouchEnded(engine::Touch* touch) override;
    void ccTouchCancelled(engine::Touch* touch) override;

    static constexpr int kTouchPriority = 0;

protected:
    void registerWithTouchDispatcher() override;

private:
    BeganMenu() = default;
    void finishTouch();
};

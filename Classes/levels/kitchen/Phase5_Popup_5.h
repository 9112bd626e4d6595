#pragma once
// The pizza pop-up of the kitchen, on the kitchen's pop-up frame. A topping
// (tags 0..2) dropped on the base is the choice
// (P5_Which_Pizza_Veriaty_Select, 1..3); the pizza moves aside, the oven
// and the bar come in, and the pizza (base and topping together, taken by
// any part with tag 1: the topping at once, the base 1.5 s after the drop)
// goes into the oven. The bar fills in 4.0 s, the pizza comes out and the
// serving screen takes over.
//
// The oven takes the pizza only once the oven has come all the way in, and
// the drop stops the pizza's own moves, so nothing pulls it out while it
// bakes. Touching the oven picks nothing up.

#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

class Phase5_Popup_5 : public GameLayer<Phase5_Popup_5, KitchenPopup> {
public:
    static constexpr int PizzaCode = 10;
    enum class Step { Topping, Pizza, Baking, Done };

    bool init() override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void Fruite_Click(engine::Ref* sender);
    void Tag_Assign_Pizza();
    void Pizza_Item_Click(engine::Ref* sender);
    void Stove_Click(engine::Ref* sender);
    void Decoration_Screen_Comes() { handOver(); }

    // --- read back
    Step step() const { return step_; }
    engine::MenuItemSprite* base() const { return base_.get(); }
    engine::MenuItemSprite* toppingOnPizza() const { return onPizza_.get(); }
    engine::MenuItemSprite* ovenDoor() const { return door_.get(); }
    engine::MenuItemSprite* topping(int i) const { return toppings_[i].get(); }  // 0..2
    engine::MenuItemSprite* toppingDish(int i) const { return dishes_[i].get(); }
    engine::MenuItemSprite* ovenPart(int i) const { return oven_[i - 1].get(); }  // 1..3
    engine::Menu* pizzaMenu() const { return pizzaMenu_.get(); }
    engine::Menu* toppingMenu() const { return toppingMenu_.get(); }
    engine::Menu* dishMenu() const { return dishMenu_.get(); }
    engine::Menu* ovenMenu() const { return ovenMenu_.get(); }
    // Whether the oven has come in and takes the pizza.
    bool ovenReady() const;

protected:
    engine::Rect dropTarget() const override;
    engine::Point dragOffset() const override;
    int dragZ() const override;
    int restZ() const override;
    void dropped() override;
    void progressStep() override;
    void progressDone() override;

private:
    void toppingOnBase(int topping);
    void intoOven();

    Step step_ = Step::Topping;
    engine::WeakPtr<engine::MenuItemSprite> base_, onPizza_, door_;
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> toppings_{}, dishes_{}, oven_{};
    engine::WeakPtr<engine::Menu> pizzaMenu_, toppingMenu_, dishMenu_, ovenMenu_;
};

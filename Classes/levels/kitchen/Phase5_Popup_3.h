#pragma once
// The burger pop-up of the kitchen, on the kitchen's pop-up frame. The raw
// patty (tag 1 of the stove items; the others are ignored) goes onto the
// hot plate; while the bar fills it turns twice (counters 42 and 70) and
// in the 51st tick it is done: the cooked patty comes down onto the bottom
// bun and the salads come in. A salad (tags 0..2) on the patty is the
// choice (P5_Which_Burger_Select and Which_burger1, 1..3); the top bun
// closes the burger and 1.8 s later the serving screen takes over.
//
// Each drop is a step that runs once: the patty's only while the patty is
// waiting, the salad's only while the salads are out. The salads are
// disabled at their drop and touch stays off until the hand-over, so a
// salad tapped on its way out cannot start a second serving screen.

#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

class Phase5_Popup_3 : public GameLayer<Phase5_Popup_3, KitchenPopup> {
public:
    enum class Step { Patty, Cooking, Salad, Built };

    bool init() override;

    void Stove_Click(engine::Ref* sender);
    void Frute_Dish_Entry();
    void Fruite_Click(engine::Ref* sender);
    void Decoration_Screen_Comes();

    // --- read back
    Step step() const { return step_; }
    engine::MenuItemSprite* stoveItem(int tag) const {
        return stove_[tag].get();
    }                                                                        // 0 plate, 1 raw, 2 half, 3 done
    engine::MenuItemSprite* salad(int i) const { return salads_[i].get(); }  // 0..2
    engine::MenuItemSprite* saladDish(int i) const { return dishes_[i].get(); }
    engine::MenuItemSprite* burgerPart(int tag) const {
        return parts_[tag].get();
    }  // 0 bun, 1 patty, 2 salad, 3 top
    engine::Menu* stoveMenu() const { return stoveMenu_.get(); }
    engine::Menu* saladMenu() const { return saladMenu_.get(); }
    engine::Menu* dishMenu() const { return dishMenu_.get(); }
    engine::Menu* burgerMenu() const { return burgerMenu_.get(); }

protected:
    engine::Rect dropTarget() const override;
    int dragZ() const override;
    int restZ() const override;
    engine::Point dragOffset() const override;
    void dropped() override;
    void progressStep() override;
    void progressDone() override;

private:
    void pattyOnPlate();
    void saladOnBurger(int salad);

    Step step_ = Step::Patty;
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 4> stove_{}, parts_{};
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> salads_{}, dishes_{};
    engine::WeakPtr<engine::Menu> stoveMenu_, saladMenu_, dishMenu_, burgerMenu_;
};

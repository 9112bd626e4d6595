#pragma once
// The donut pop-up of the kitchen, on the kitchen's pop-up frame. A cutter
// (tags 0..2) stamps the dough; the cut donut goes onto plate 2, then into
// the fryer; the fried donut jumps onto the plate and the serving screen
// takes over. The design is not recorded.
//
// The cut donut's tag is the step: none until it is cut, 100 while it
// waits for plate 2 (its small target at (570, 440)), 150 once the fryer
// is in (the raw donut's box, which counts though it is hidden). The
// selected item is that step's code, so a drop can only run in its own
// step. A cutter is taken only while the dough is not pulsing from the
// last touch.

#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

class Phase5_Popup_2 : public GameLayer<Phase5_Popup_2, KitchenPopup> {
public:
    static constexpr int CutStep = 100;
    static constexpr int FryerStep = 150;

    bool init() override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void Button_Click(engine::Ref* sender);
    void Cut_Part_Show();
    void Stove_Entry();
    void Done_ProgressBar();
    void Decoration_Screen_Comes() { handOver(); }

    // --- read back
    engine::MenuItemSprite* cutter(int i) const { return cutters_[i].get(); }    // 0..2
    engine::MenuItemSprite* plate(int i) const { return plates_[i - 1].get(); }  // 1..3 (3 the dough)
    engine::MenuItemSprite* dough() const { return plate(3); }
    engine::MenuItemSprite* cutDonut() const { return cut_.get(); }
    engine::MenuItemSprite* leftover() const { return leftover_.get(); }
    engine::MenuItemSprite* stove(int i) const { return stoves_[i - 1].get(); }    // 1, 2
    engine::MenuItemSprite* bubble(int i) const { return bubbles_[i - 1].get(); }  // 1, 2
    engine::MenuItemSprite* rawDonut() const { return raw_.get(); }
    engine::MenuItemSprite* friedDonut() const { return fried_.get(); }
    engine::Menu* fryerMenu() const { return fryerMenu_.get(); }
    engine::Menu* doughMenu() const { return doughMenu_.get(); }
    engine::Menu* cutterMenu() const { return cutterMenu_.get(); }

protected:
    engine::Rect dropTarget() const override;
    void dropped() override;

private:
    void stamp(int cutter);
    void ontoPlate();
    void intoFryer();

    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> cutters_{}, plates_{};
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 2> stoves_{}, bubbles_{};
    engine::WeakPtr<engine::MenuItemSprite> cut_, leftover_, raw_, fried_;
    engine::WeakPtr<engine::Menu> fryerMenu_, doughMenu_, cutterMenu_;
};

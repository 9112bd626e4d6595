#pragma once
// The kitchen of levels 5 and 8. Five foods (1 juice, 2 donut, 3 burger,
// 4 smoothie, 5 pizza) are cooked one by one: the food's round button is
// dragged from the panel on the right onto its own appliance on the
// counter, which opens the food's pop-up (Phase5_Popup_1..5); the pop-up
// ends in the serving screen, whose Serve sets the food's complete flag. A
// per-frame check then ticks the food on the panel, marks its task done
// and puts the dressed food on the counter where its appliance stood.
// With all five done the panel leaves and the serving stage begins: two
// customers come five times, each wanting one food dragged to them; every
// food served fills the serving bar by 20, and 1.0 s after it is full the
// ending story covers the scene.
//
// The row of Treatment_Donetool is 8 when Which_Level is 8 at init, else 5;
// the kitchen never writes Which_Level.
//
// Guards: P5_Back_Touch_Manage is set while a pop-up, its serving screen or
// the task board is open, and isPopupOpen (which the settings fan waits
// for) from the moment a button reaches its appliance until the pop-up or
// its screen closes. The kitchen takes no touch while P5_Back_Touch_Manage
// is set. Leaving the kitchen by any path stops everything under it and
// clears both; nothing that was pending opens a pop-up afterwards.
//
// On the frame (LevelScene): the class shape, the touch conversion and
// lock, the back key (off for 3.0 s; a PopupTag child first, else the level
// map), the task-board button and the ending story.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/LevelScene.h"

namespace engine {
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Ref;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class KitchenPopup;

class Phase5 : public GameLayer<Phase5, LevelScene> {
public:
    static constexpr int FoodCount = 5;
    static constexpr int NoneHeld = 10;

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    void Panel_Item_Click(engine::Ref* sender);
    void Playarea_Item_Click(engine::Ref* sender);
    void Which_Select_Item();
    void Juice_Ready_Update();
    void Item_Ready_Update_Texture();
    void Complete_All_Veriaty();
    // The serving stage.
    void Character_Come_and_Popup_Open();
    void Appreciation_Vocal();

    // --- read back
    int row() const { return values().level; }
    int heldButton() const { return held_; }
    int reachedIndex() const { return reached_; }
    int draggedFood() const { return dragged_; }
    int popup_increment() const { return visit_; }
    int barValue() const { return bar_; }
    bool cookingDone() const { return cookingDone_; }
    engine::MenuItemSprite* panelButton(int i) const;
    engine::MenuItemSprite* panelSlot(int i) const;
    engine::MenuItemSprite* appliance(int i) const;
    engine::Menu* buttonMenu() const { return buttonMenu_.get(); }
    engine::Menu* slotMenu() const { return slotMenu_.get(); }
    engine::Menu* applianceMenu() const { return applianceMenu_.get(); }
    engine::Sprite* tick(int i) const;
    engine::Sprite* hitArea(int i) const;
    engine::Sprite* counter() const { return counter_.get(); }
    engine::Sprite* panelSprite() const { return panelSprite_.get(); }
    // Food f's group on the counter and its plate, napkin, straw and food items.
    engine::Menu* finishedFood(int f) const;
    engine::MenuItemSprite* foodPlate(int f) const;
    engine::MenuItemSprite* foodNapkin(int f) const;
    engine::MenuItemSprite* foodStraw(int f) const;
    engine::MenuItemSprite* foodImage(int f) const;
    engine::SkeletonAnimation* customer(int which) const;  // 0 A, 1 B
    engine::Sprite* bubble() const { return bubble_.get(); }
    engine::Sprite* wish(int k) const;
    engine::Sprite* barPanel() const { return barPanel_.get(); }
    engine::ProgressTimer* barFill() const { return barFill_.get(); }
    engine::Sprite* barFrame() const { return barFrame_.get(); }

    // Design positions.
    static engine::Point appliancePoint(int i);
    static engine::Point slotPoint(int i);

    // The stage's food codes, in the order a touch tests them: 1 juice,
    // 2 smoothie, 3 donut, 4 burger, 5 pizza; the food number of each.
    static int foodOfCode(int code);
    // The food visit k (1..5) takes; 0 for any other k.
    static int foodOfVisit(int k);

protected:
    bool touchGuarded() const override;
    bool propBegan(engine::Point p) override;
    void touchMoved() override;
    void touchEnded() override;
    void clearPopupGuards() override;

private:
    void buildStage();
    void buildFinishedFoods();
    void buildPanel();
    bool leaving() const;
    void buttonMoved();
    void buttonEnded();
    bool foodBegan(engine::Point p);
    void foodMoved();
    void foodEnded();
    void serve(int code);
    void showFinished(int f);
    void setFoodOffset(int f, engine::Point designOffset);
    engine::Point foodOffset(int f) const;

    int held_ = NoneHeld;
    int reached_ = 0;
    engine::Point heldHome_;
    int dragged_ = NoneHeld;
    engine::Point draggedHome_;
    int visit_ = 0;
    int bar_ = 0;
    bool cookingDone_ = false;

    engine::WeakPtr<engine::Sprite> counter_, panelSprite_;
    std::array<engine::WeakPtr<engine::MenuItemSprite>, FoodCount> slots_{}, buttons_{}, appliances_{};
    engine::WeakPtr<engine::Menu> slotMenu_, buttonMenu_, applianceMenu_;
    std::array<engine::WeakPtr<engine::Sprite>, FoodCount> ticks_{}, hitAreas_{};
    std::array<engine::WeakPtr<engine::Menu>, FoodCount> foods_{};
    std::array<engine::WeakPtr<engine::MenuItemSprite>, FoodCount> plates_{}, napkins_{}, straws_{}, foodImages_{};
    std::array<engine::WeakPtr<engine::SkeletonAnimation>, 2> customers_{};
    engine::WeakPtr<engine::Sprite> bubble_;
    std::array<engine::WeakPtr<engine::Sprite>, FoodCount> wishes_{};
    engine::WeakPtr<engine::Sprite> barPanel_, barFrame_;
    engine::WeakPtr<engine::ProgressTimer> barFill_;
};

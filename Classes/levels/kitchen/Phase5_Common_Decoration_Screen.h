#pragma once
// The serving screen: the last step of every cooking pop-up. The cooked
// food (Which_Number_Item_isProcessing, 1..5) stands on a board and the
// player dresses it with a plate (11), a napkin (10) and a straw (10),
// each chosen in a sub-panel of pages of four. The first choice brings the
// Serve button in; Serve records the choices and the food's complete flag
// in the kitchen's globals, shrinks the screen away and removes it; the
// close button (ready 2.0 s after the opening) leaves without serving.
//
// The screen lives in its cooking pop-up, which has nothing of its own
// left on show: when the screen goes, the emptied pop-up goes with it
// (a screen added elsewhere removes only itself). The screen is used once:
// the first Serve switches its menus and touch off, and after Serve or
// Close it never touches itself again.
//
// Choices toggle: tapping the item on show hides it, tapping it again (or
// another item) shows it. A kind is busy while its decoration moves (napkin
// and straw 0.25 s in, 0.26 s out) or for 0.2 s after a plate tap; taps then
// do nothing at all.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

class Phase5_Common_Decoration_Screen : public GameLayer<Phase5_Common_Decoration_Screen> {
public:
    enum Kind { Plates = 1, Napkins = 2, Straws = 3 };
    static constexpr int CloseTag = 100;
    static constexpr int NextTag = 101;
    static constexpr int PreviousTag = 102;
    static constexpr int ServeTag = 101;

    bool init() override;
    void keyPadTouch();
    void Set_touch();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // The kitchen's back key removes the pop-up with the screen in it.
    void keyBackClicked() override {}

    void Panel_Main_Items_Click(engine::Ref* sender);
    void Next_Previous_Click(engine::Ref* sender);
    void Dish_Change(engine::Ref* sender);
    void Napkin_Click(engine::Ref* sender);
    void Strow_Click(engine::Ref* sender);
    void Serve_Button_Show();
    void Serve_Button_Click(engine::Ref* sender);
    void Close_Click(engine::Ref* sender);
    // Removes the screen (and the emptied pop-up holding it).
    void Remove_Parent();

    void Event_Particle(engine::Point designAt);
    void Napkin_Particle();
    void Strow_Particle();
    void Appreciation_Vocal();

    // --- read back
    int food() const { return food_; }
    int activeSubPanel() const { return active_; }
    int page(Kind kind) const { return pages_[kind - 1]; }
    int current(Kind kind) const { return current_[kind - 1]; }
    bool hidden(Kind kind) const { return hidden_[kind - 1]; }
    int serveState() const { return serveState_; }
    bool served() const { return served_; }
    // Item n (1-based) of a sub-panel, a main button (kind), next / previous.
    engine::MenuItemSprite* item(Kind kind, int n) const;
    engine::MenuItemSprite* mainButton(Kind kind) const;
    engine::MenuItemSprite* nextButton() const { return next_.get(); }
    engine::MenuItemSprite* previousButton() const { return previous_.get(); }
    engine::MenuItemSprite* closeButton() const { return close_.get(); }
    engine::MenuItemSprite* serveButton() const { return serve_.get(); }
    engine::Menu* serveMenu() const { return serveMenu_.get(); }
    engine::MenuItemSprite* board() const { return board_.get(); }
    engine::MenuItemSprite* plateItem() const { return plate_.get(); }
    engine::Sprite* napkinDecoration() const { return napkin_.get(); }
    engine::MenuItemSprite* strawDecoration() const { return straw_.get(); }
    // Items per sub-panel and its last page (0-based).
    static int itemCount(Kind kind) { return kind == Plates ? 11 : 10; }
    static int lastPage(Kind kind) { return (itemCount(kind) - 1) / 4; }

    engine::Point touchPoint;

private:
    void readTouch(const std::vector<engine::Touch*>& touches);
    void buildFood();
    void buildSubPanel(Kind kind);
    void showPaging();
    void choose(Kind kind, engine::Ref* sender);
    void decorate(Kind kind, int n);
    void undecorate(Kind kind);
    bool busy(Kind kind) const;
    // Menus and touch off: the screen takes nothing more.
    void shutDown();
    void remove();

    int food_ = 1;
    int active_ = Plates;
    std::array<int, 3> pages_{};
    std::array<int, 3> current_{};
    std::array<bool, 3> hidden_{};
    int serveState_ = 0;
    bool served_ = false;
    bool removed_ = false;
    engine::Point napkinTarget_, strawTarget_, startPoint_;

    engine::WeakPtr<engine::MenuItemSprite> board_, plate_, straw_, next_, previous_, close_, serve_;
    engine::WeakPtr<engine::Sprite> napkin_;
    engine::WeakPtr<engine::Menu> serveMenu_;
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> mainButtons_{};
    std::array<std::vector<engine::WeakPtr<engine::MenuItemSprite>>, 3> items_{};
    std::vector<engine::WeakPtr<engine::Menu>> menus_;
};

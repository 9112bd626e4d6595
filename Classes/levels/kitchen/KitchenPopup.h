#pragma once
// The frame of the kitchen's five cooking pop-ups (Phase5_Popup_1 to
// Phase5_Popup_5). The kitchen adds a pop-up at z 50 under PopupTag with
// isPopupOpen and P5_Back_Touch_Manage already set; what differs between
// the five is data, in KitchenPopupValues (kitchenPopupValues(food)).
//
// A pop-up builds itself in three steps:
//
//   bool Phase5_Popup_1::init() {
//       if (!openFrame(1)) return false;  // analytics, back key, start voice, kit layers,
//                                         // touch off, dim and board with the first prompt
//       ... the pop-up's items, each item menu given to addItemMenu() ...
//       finishFrame();                    // close button (ready at 2.0 s), touch on at 1.0 s
//       return true;
//   }
//
// What the frame does for it:
//
//   pick up    pickUp(item, value) in an item's call-back: "P5_tap button.mp3",
//              the selected item, its home point, the hand hint hidden.
//   drag       while an item is selected, every move puts it at the touch
//              point + dragOffset(), raised to dragZ(), and tests its box
//              against dropTarget() (design units; an empty rect: no
//              target). On a meet the selection is cleared first, then
//              dropped() runs: a drop runs once.
//   let go     an item still selected when the finger lifts goes home at
//              once, back to restZ(), with "Tool entry.mp3". Every touch
//              end logs the point. A cancelled touch ends like an ended one.
//   close      Close_Click (tag 100, only once the button has faded to
//              255, 2.0 s after the opening): isPopupOpen 0, the board's
//              prompts stopped, every effect stopped, "P5_tap button.mp3"
//              and "PopUp Window Exit.mp3", P5_Back_Touch_Manage 0, removed.
//   hint       showHint(delay, starts, to): the hand from a start item to
//              the target, x and y taken from two independent draws of
//              the three starts.
//   progress   buildProgressBar / startProgress: Progress_Process every
//              tick adds 2 to the counter and shows it on the bar; the
//              tick after the counter passes 99 stops the timer and runs
//              progressDone() (full after 50 ticks, done in the 51st, the
//              counter ends at 102).
//   hand-over  handOver(): the dim menu, the item menus, the close menu
//              and the progress bar parked, then the serving screen added
//              to the pop-up at the table's z and kept in its global. A
//              screen that cannot be built clears both guards and the
//              pop-up leaves. The emptied pop-up leaves with its serving
//              screen, so nothing is left over the kitchen after Serve.
//
// Positions given to the frame are design units (768 x 1024).

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>

#include <array>
#include <vector>

namespace engine {
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

class HintAnimation;
class ParticleSetup;
class Phase5_Common_Decoration_Screen;

struct KitchenPopupValues {
    int food = 0;                   // 1 juice, 2 donut, 3 burger, 4 smoothie, 5 pizza
    const char* analyticsName = ""; // "morrowvale_" + this
    const char* startVoice = "";
    bool voiceFirst = true;         // false (juice): the voice after analytics and the back key
    bool promptOnDim = false;       // the first prompt runs on the dim, else on the board
    float promptDelay = 0;
    const char* prompt = "";
    float promptLength = 0;
    engine::WeakPtr<HintAnimation>* hintGlobal = nullptr;
    engine::WeakPtr<ParticleSetup>* particleGlobal = nullptr;  // null: no particle layer
    int noneValue = 0;              // the selected item when nothing is in the hand
    engine::Point dragOffset;
    int dragZ = 5;
    int restZ = 1;
    float progressTick = 0;         // 0: no progress bar
    int screenZ = 0;
    engine::WeakPtr<Phase5_Common_Decoration_Screen>* screenGlobal = nullptr;
};

// The values of food 1..5 (food 1's for anything else).
const KitchenPopupValues& kitchenPopupValues(int food);

class KitchenPopup : public engine::Layer {
public:
    static constexpr int CloseTag = 100;

    void keyPadTouch();
    void Set_touch();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // The kitchen's back key closes the pop-up; its own does nothing.
    void keyBackClicked() override {}

    void Close_Click(engine::Ref* sender);
    void Progress_Process();
    // Parks the pop-up's own nodes and opens the serving screen over them.
    void handOver();

    const KitchenPopupValues& values() const { return values_; }
    engine::MenuItemSprite* dim() const { return dim_.get(); }
    engine::MenuItemSprite* board() const { return board_.get(); }
    engine::MenuItemSprite* closeButton() const { return close_.get(); }
    engine::Menu* dimMenu() const { return dimMenu_.get(); }
    engine::Menu* closeMenu() const { return closeMenu_.get(); }
    HintAnimation* hint() const { return hint_.get(); }
    ParticleSetup* particles() const { return particles_.get(); }
    engine::Sprite* progressPanel() const { return progressPanel_.get(); }
    engine::ProgressTimer* progressBar() const { return progressBar_.get(); }
    engine::Sprite* progressCover() const { return progressCover_.get(); }
    Phase5_Common_Decoration_Screen* servingScreen() const { return screen_.get(); }
    int progressCounter() const { return progressCounter_; }
    bool handedOver() const { return handedOver_; }
    int selectedItem() const { return selectedItem_; }
    engine::Point homePoint() const { return homePoint_; }

    engine::Point touchPoint;  // the last touch, in this layer's space

protected:
    bool openFrame(int food);
    void finishFrame();

    // An item menu of the pop-up, parked at the hand-over.
    void addItemMenu(engine::Menu* menu);

    // hideHint false: the hand keeps running until the drop (the burger's salads).
    void pickUp(engine::Node* item, int value, bool hideHint = true);
    void setHomePoint(engine::Point p) { homePoint_ = p; }
    engine::Node* heldItem() const { return held_.get(); }
    void clearSelection();
    virtual engine::Rect dropTarget() const { return {}; }
    virtual engine::Point dragOffset() const { return values_.dragOffset; }
    virtual int dragZ() const { return values_.dragZ; }
    virtual int restZ() const { return values_.restZ; }
    virtual void dropped() {}
    // What the drop that runs dropped() had in the hand.
    int droppedItem() const { return droppedItem_; }
    engine::Node* droppedNode() const { return dropped_.get(); }

    void showHint(float delay, const std::array<engine::Point, 3>& starts, engine::Point to);

    // Panel, bar and cover; at (388, 823) when `placed`, else parked.
    void buildProgressBar(bool placed);
    // Panel and cover to (388, 823), sliding in from the left.
    void slideProgressIn(float duration, float delay);
    void startProgress();
    virtual void progressDone() {}
    // Every tick after the done test and before the counter grows.
    virtual void progressStep() {}

    static engine::Point parkingPoint() { return {10000, 10000}; }

private:
    void readTouch(const std::vector<engine::Touch*>& touches);

    KitchenPopupValues values_;
    engine::WeakPtr<engine::MenuItemSprite> dim_, board_, close_;
    engine::WeakPtr<engine::Menu> dimMenu_, closeMenu_;
    std::vector<engine::WeakPtr<engine::Menu>> itemMenus_;
    engine::WeakPtr<HintAnimation> hint_;
    engine::WeakPtr<ParticleSetup> particles_;
    engine::WeakPtr<engine::Sprite> progressPanel_, progressCover_;
    engine::WeakPtr<engine::ProgressTimer> progressBar_;
    engine::WeakPtr<Phase5_Common_Decoration_Screen> screen_;
    engine::WeakPtr<engine::Node> held_, dropped_;
    int selectedItem_ = 0;
    int droppedItem_ = 0;
    engine::Point homePoint_;
    int progressCounter_ = 0;
    bool handedOver_ = false;
};

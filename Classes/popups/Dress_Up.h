#pragma once
// The dress-up activity. The princess stands on the screen, a column of
// category buttons on the left (three pages: 1-3, 4-6, 7-8) offers eight
// categories, and the bottom panel shows the chosen category's thumbnails
// page by page. A thumbnail tap flies the item onto her; tapping the item
// she wears takes it off. Once every category has had an item put on, the
// done button pulses.
//
// Two forms, told apart by Which_Level:
//   12      the free dress-up room, a scene of its own: its settings fan and
//           background, the back key (from 3.0 s) and done lead to the level
//           map under a 1.5 s round fade.
//   other   the finale of levels 2, 3, 4, 6 and 9, added by the level over
//           itself at z 1000 without a tag: done parks everything but the
//           princess and adds the level's ending page to this layer. It
//           never calls the level back and ignores the back key.
//
// Timeline: voice at 0.5 s, an idle animation queued every 1.0 s, the
// column and the dress page come in at 2.0 s, the back key at 3.0 s.
// Controls are live only at opacity 255 (page and column buttons: and not
// while they pulse; thumbnails and page buttons: and while panelTapAllowed).
//
// The wardrobe's choices live in the Selected* globals (SelectedDress ..
// SelectedBag) and are never reset, so a later opening keeps them: a first
// tap on a thumbnail whose number its global still holds is a take-off,
// although the new princess does not wear that item.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

class GameSkeleton;
class ParticleSetup;
class SettingPanel;

// The room's settings fan (level 12 only); null once the room has gone.
extern engine::WeakPtr<SettingPanel> sett12_call;

enum class DressUpCategory {
    Dress = 1,
    Shoes = 2,
    Crown = 3,
    Necklace = 4,
    Socks = 5,
    Earrings = 6,
    Bracelets = 7,
    Bag = 8,
};

class Dress_Up : public GameLayer<Dress_Up> {
public:
    static constexpr int Categories = 8;
    static constexpr int MaxItems = 20;

    ~Dress_Up() override;
    bool init() override;
    void onExit() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // Scheduled by init.
    void StartPhaseVocal();
    void FirstTime_Init();
    void Call_IdelAnimation();
    void keyPadTouch();

    void MainPanel_Action();
    void SubPanel_Action();
    void Selected_Tool_Effect();
    void Manage_MainpanelTap();
    void Manage_Vocals();
    void PhaseComplate();
    void Replace_Level();
    void Done_Action();
    void Happy_Animation();
    void Idel_Animation();

    void PrevSubAction(engine::Ref* sender);
    void NextSubAction(engine::Ref* sender);
    void Dress_Thumb_Panel_Touch(engine::Ref* sender);
    void Shoes_Thumb_Panel_Touch(engine::Ref* sender);
    void Crown_Thumb_Panel_Touch(engine::Ref* sender);
    void Neckless_Thumb_Panel_Touch(engine::Ref* sender);
    void Shocks_Thumb_Panel_Touch(engine::Ref* sender);
    void Earring_Thumb_Panel_Touch(engine::Ref* sender);
    void Bracelet_Thumb_Panel_Touch(engine::Ref* sender);
    void Bag_Thumb_Panel_Touch(engine::Ref* sender);

    // Landings, at the end of a flight.
    void dressChange();
    void shoesChange();
    void crownChange();
    void necklessChange();
    void shocksChange();
    void earringChange();
    void braceletChange();
    void bagChange();

    void TapSound();
    // "Sparkle 1.mp3" .. "Sparkle 4.mp3"; nothing for other n.
    void SparkelSound(int n);
    // Praise, while no prompt or praise is playing.
    void Appriciation();

    // The category's thumbnails; 1..items, null outside.
    engine::MenuItemImage* thumbnailOf(int c, int n) const;
    // Pages of a category, and the thumbnails one page shows.
    static int pageCount(int c);
    static std::vector<int> pageItems(int c, int page);

    // Index 0 unused throughout: categories and buttons count from 1.
    std::array<bool, Categories + 1> categoryChosen{};
    engine::WeakPtr<ParticleSetup> leftBurst;
    engine::WeakPtr<ParticleSetup> rightBurst;
    engine::WeakPtr<engine::Sprite> doneButton;
    engine::WeakPtr<engine::Sprite> roomBackground;
    engine::Point touchPoint;
    engine::WeakPtr<GameSkeleton> princessSkeleton;
    std::array<engine::Point, 4> buttonSlot{};
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> mainIcon{};
    engine::WeakPtr<engine::Sprite> mainUpButton;
    engine::WeakPtr<engine::Sprite> mainDownButton;
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> mainButton{};
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> panelBack{};
    engine::WeakPtr<engine::Sprite> mainPanel;
    engine::WeakPtr<engine::MenuItemImage> subPrevButton;
    engine::WeakPtr<engine::MenuItemImage> subNextButton;
    std::array<engine::WeakPtr<engine::Layer>, Categories + 1> subPanel{};
    bool panelTapAllowed = false;
    int selectedCategory = 1;
    int previousCategory = 1;
    int mainPage = 1;
    int subPage = 1;
    bool vocalBusy = false;
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> flyingItem{};
    std::array<std::array<engine::WeakPtr<engine::MenuItemImage>, MaxItems + 1>, Categories + 1> thumbnail{};
    std::array<engine::WeakPtr<engine::Menu>, Categories + 1> thumbnailMenu{};
    // Set by the done press or the back key: the layer leaves once.
    bool leaving = false;

private:
    void buildWardrobe();
    void thumbnailTapped(int c, engine::Ref* sender);
    void land(int c);
    void chooseCategory(int n);
    void wobble(engine::Node* node);
    void stopWobble(engine::Node* node);
    void pageStep(engine::MenuItemImage* pressed, engine::MenuItemImage* other, int delta);
    void pulse(engine::Sprite* button);
};

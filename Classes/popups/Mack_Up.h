#pragma once
// The make-up pop-up of level 4: a face whose eyes follow the finger and a
// bottom panel of six categories, three thumbnails a page. A pick flies the
// make-up to the face and keeps it in the category's global; the chosen
// thumbnail again takes it off. Done hands the six globals to
// Phase_4::Show_Makeup at the press and the pop-up goes 0.5 s later.

#include <array>
#include <string>

#include "kit/GameLayer.h"
#include "popups/PopupFrame.h"

class ParticleSetup;

namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class Mack_Up : public GameLayer<Mack_Up, PopupFrame> {
public:
    static constexpr int Categories = 6;
    static constexpr int MaxItems = 10;

    struct Category {
        const char* name;  // the global's name, as the pick logs it
        int items;
        int pages;
        const char* thumbImage;    // %d: item
        const char* overlayImage;  // %d: item
        int* global;
        int sparkle;  // SparkelSound number
        int bursts;   // 1: at the overlay, 2: at the two points
        engine::Point burst[2];
        float thumbScale;   // of the x and y factors
        bool flies;         // blush is shown at the pick
        bool checksOnPick;  // sticker and eye upper schedule no check
    };
    static const std::array<Category, Categories + 1>& categories();  // 1..6

    Mack_Up() : GameLayer(popupValues(PopupKind::Makeup)) {}

    void FirstTime_Init();
    void SubPanel_Action();
    void Selected_Tool_Effect(int n);
    void Manage_MainpanelTap() { panelTapAllowed = true; }
    void Manage_Vocals() { vocalBusy = false; }
    void PhaseComplate() override;
    void removeFrom() { finishDone(); }
    void TapSound();
    void SparkelSound(int n);
    void Appriciation();

    void NextAction(engine::Ref* sender);
    void PrevAction(engine::Ref* sender);
    void NextSubAction(engine::Ref* sender);
    void PrevSubAction(engine::Ref* sender);
    // One handler for the six categories' thumbnails (the tag says which).
    void Thumb_Panel_Touch(int c, engine::Ref* sender);
    // The end of a flight: the overlay takes the pick.
    void Change(int c);

    engine::MenuItemImage* thumbnailOf(int c, int n) const;
    engine::Sprite* overlayOf(int c) const;

    std::array<bool, Categories + 1> categoryChosen{};
    engine::WeakPtr<ParticleSetup> leftBurst;
    engine::WeakPtr<ParticleSetup> rightBurst;
    engine::WeakPtr<engine::Layer> faceLayer;
    engine::Point leftEyeHome, rightEyeHome;
    engine::WeakPtr<engine::Sprite> eyeBack, faceSprite, hairSprite;
    engine::WeakPtr<engine::Sprite> leftEyeball, rightEyeball;
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> overlay{};  // by category
    bool vocalBusy = false;
    engine::WeakPtr<engine::Sprite> panelFront;
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> mainButton{};
    engine::WeakPtr<engine::MenuItemImage> mainPrevButton, mainNextButton;
    engine::WeakPtr<engine::Sprite> doneButton;
    int mainPage = 1;
    bool panelTapAllowed = true;
    int selectedCategory = 1;
    int previousCategory = 1;
    int subPage = 1;
    engine::WeakPtr<engine::Sprite> panelHitArea;
    engine::WeakPtr<engine::MenuItemImage> subPrevButton, subNextButton;
    std::array<engine::WeakPtr<engine::Layer>, Categories + 1> subPanel{};
    std::array<std::array<engine::WeakPtr<engine::MenuItemImage>, MaxItems + 1>, Categories + 1> thumbnail{};
    std::array<engine::WeakPtr<engine::Sprite>, Categories + 1> flyingItem{};

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;
    void touchMoved(engine::Point p) override;
    void touchEnded(engine::Point p) override;

private:
    bool pagePress(engine::MenuItemImage* pressed, engine::MenuItemImage* opposite);
    void chooseCategory(int n);
    void wobble(int c, int k);
    void squashThumb(int c, int k);
    void burstsFor(int c);
    float thumbScale(int c) const;
};

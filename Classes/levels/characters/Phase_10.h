#pragma once
// Level 10: after the witch's mischief a girl and a boy sleep in a room
// full of cobwebs. A feather from the tray tickles each awake; then five
// tools come: paint for the wall (the painting pop-up), a clipper for the
// eight cobwebs (each carried to the tray), a comb (the braiding pop-up), a
// toothbrush for both mouths and a food plate (the feeding pop-up, then each
// item fed to either of them). When all five are done the witch's warning
// plays, the two run off and the ending page covers the scene.
//
// The invisible boxes keep state in their opacity: a sleep marker 255
// asleep, 254 woken; a mouth box counts the teeth still to brush down to 0
// (clean, parked); the hair and food boxes and tool plate 1 go 254 once
// their pop-up has opened. The feather's own opacity counts the wakings
// (255, 254, 253).

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"
#include "levels/characters/CharacterLevel.h"
#include "levels/characters/PaintedSurface.h"
#include "painting/PaintHost.h"

class Chotli_Popup;
class Food_PopUp;
class GameSkeleton;
class HintAnimation;
class Pain_View;
class ParticleSetup;
class SettingPanel;
class SkeletonSprite;
class Treatment_Bord;

namespace engine {
class Layer;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

// Level 10's kit layers (entries [1..5] particles, [1..8] hints) and the
// pop-ups it opened; each is null once its node has gone.
extern engine::WeakPtr<SettingPanel> Sett10_call;
extern engine::WeakPtr<ParticleSetup> Part10_call[10];
extern engine::WeakPtr<HintAnimation> Hint10_call[10];
extern engine::WeakPtr<Treatment_Bord> TreatmentPop10;
extern engine::WeakPtr<Pain_View> PaintPop10;
extern engine::WeakPtr<Chotli_Popup> ChotliPop10;
extern engine::WeakPtr<Food_PopUp> FoodPop10;
// Foam and crumbs at the mouths: [1] the girl, [2] the boy.
extern engine::WeakPtr<engine::ParticleSystem> Brush_Part[3];
extern engine::WeakPtr<engine::ParticleSystem> Eating_Part[3];

class Phase_10 : public GameLayer<Phase_10, CharacterLevel>, public PaintHost {
public:
    enum Tool { Paint = 1, Clipper = 2, Comb = 3, Toothbrush = 4, FoodPlate = 5 };
    static constexpr int Feather = 10;
    static constexpr int Carrying = 50;  // the clipper holds a cobweb
    static constexpr int Dropped = 100;
    static constexpr int Girl = 1, Boy = 2;
    static constexpr int Webs = 8;

    bool init() override;
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    void keyPadTouch() { setKeypadEnabled(true); }
    void Vocal_Manage() { voiceLock = false; }
    void Tap_Management() { tapLock = false; }
    void Manage_BrushSFX() { brushSoundLock = false; }
    void Manage_Multi() { surface.Manage_Multi(); }
    void TapSound();
    void PutSound();
    void Appriciation();

    // The sleepers' life.
    void Hide_Slots();
    void Idel_Animation();
    void Idel_AnimationB();
    void Happy_Animation();
    void Happy_AnimationB();
    void Call_Happy();
    void Open_Eyes();
    void Feather_Back();
    void ToolPanel_Come();
    void TreatmentOpen();
    void Treatment_Bord_done();

    // The drop animations' ends and the pop-ups' reports.
    void PaintOpen();
    void HairstyleOpen();
    void FoodOpen();
    void Show_HairStyle();
    void Food_Change();
    void Done_Brush();

    // Feeding.
    void Eating_Animation();
    void Drink_Animation();
    void Drink_Out();
    void Stop_Eating();
    void Empty_Plate();

    // The painting pop-up's host.
    void BurnColorSet() override;
    void BurnRND() override;
    void Paint_Wall() override;

    GameSkeleton* girl10() const { return girl_.get(); }
    GameSkeleton* boy() const { return boy_.get(); }
    GameSkeleton* sleeperSkeleton(int p) const { return p == Girl ? girl10() : boy(); }
    // The item sprites of plate n (1..4), item i from 1; null outside.
    engine::Sprite* foodItem(int plate, int item) const;
    static int itemCount(int plate) { return plate == 3 ? 4 : 3; }
    static engine::Point itemPoint(int plate, int item);

    int selected = 0;
    bool tapLock = false;
    bool voiceLock = false;
    bool brushSoundLock = false;
    std::array<bool, 3> foam{};  // [p]: the foam at mouth p runs
    int sleeper = 0;             // the last one tickled
    int eater = 0;
    int currentWeb = 0;
    std::array<bool, Webs + 1> webFlags{};  // [k]: cobweb k lies on the tray
    int eaten = 0;
    bool foodReady = false;
    bool holding = false;
    int picked = 0;
    int mealPlate = 0;  // the plate laid out by the last Food_Change

    PaintedSurface surface{10};

    std::array<engine::WeakPtr<engine::Sprite>, 6> plates{}, icons{}, tools{}, hitBoxes{};  // [1..5]
    engine::WeakPtr<engine::Sprite> wall, greyWall, paintedWall, table, plate, foodPlate;
    engine::WeakPtr<engine::Layer> surfaceLayer;
    engine::WeakPtr<engine::Sprite> panel, board, tray, trayWeb, feather;
    std::array<engine::WeakPtr<engine::Sprite>, 3> mouthBoxes{}, sleepMarkers{}, feedBoxes{};  // [1..2]
    std::array<engine::WeakPtr<engine::Sprite>, Webs + 1> webBoxes{};                          // [1..8]
    engine::WeakPtr<engine::Sprite> wallBox, hairBox, foodBox, trayBox;
    engine::WeakPtr<SkeletonSprite> messyHair;
    std::array<engine::WeakPtr<SkeletonSprite>, Webs + 1> cobwebs{};  // [1..8]

protected:
    void toolsOutB() override;
    void endingOpens() override;

private:
    void buildSleepers();
    void buildPanel10();
    void buildBoxes();
    void buildFood();
    void take(int tool);
    void prompt(int tool);
    bool featherTakeable() const;
    void tickle(int p);
    void toolMoved();
    void clipperMoved();
    void brushMoved();
    void feedMoved();
    void pickFood(engine::Point p);
    void sendHome(int tool);
    void clearTool(int tool);
    void moveTray(engine::Point to, float delay, float seconds);
    void stopFoam(int p);
    void happy(int p) { p == Girl ? Happy_Animation() : Happy_AnimationB(); }

    engine::WeakPtr<GameSkeleton> girl_, boy_;
    std::array<std::array<engine::WeakPtr<engine::Sprite>, 5>, 5> food_{};  // [plate][item]
};

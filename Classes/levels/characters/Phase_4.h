#pragma once
// Level 4: the sleeping princess, built of some thirty sprites on one
// breathing layer. A feather stroked over her face wakes her; then five
// tools come in: a needle for three rips in her dress, a lipstick (the
// make-up pop-up), a purse (the purse pop-up, Phase_4_Clothview), a magnet
// for five pins and a comb (the braid pop-up). When all five tasks are done
// the panel leaves and the dress-up takes over 5.0 s later.
//
// The tool code is the state of a drag: 0 nothing in hand, 1..5 the tool
// of panel slot 1..5, 10 the feather, 50 the magnet carrying a pin, 100 a
// tool whose action runs. The invisible targets keep their task's state in
// their opacity: 255 to do, 254 done (rip 1: 253 once all three are closed).

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"
#include "levels/characters/CharacterLevel.h"
#include "levels/characters/Phase_4_Clothview.h"

class Dress_Up;
class Chotli_Popup;
class Mack_Up;

namespace engine {
class Layer;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

// The pop-ups this level opened; each is null once it has gone.
extern engine::WeakPtr<Dress_Up> DressupPop;
extern engine::WeakPtr<Mack_Up> MackupPop;
extern engine::WeakPtr<Chotli_Popup> ChotliPop;
extern engine::WeakPtr<Phase_4_Clothview> PursePop;

class Phase_4 : public GameLayer<Phase_4, CharacterLevel>, public PurseHost {
public:
    enum Tool { Needle = 1, Lipstick = 2, Purse = 3, Magnet = 4, Comb = 5 };
    static constexpr int Feather = 10;
    static constexpr int MagnetWithPin = 50;
    static constexpr int InAction = 100;
    static constexpr int Rips = 3;
    static constexpr int Pins = 5;
    static constexpr int FloorItems = 7;

    bool init() override;

    void keyPadTouch() { setKeypadEnabled(true); }
    void StartPhaseVocal();
    void Open_Mouth();
    void Close_Mouth();
    void feather_animation();
    void OpenCharEyes();
    void sad_animation();
    void Normal_animation();
    void Happy_animation();
    void ToolPanel_Come();
    void Call_EyeBlink() { EyeBlink_Animation(); }
    void EyeBlink_Animation();
    void Vocal_play();
    void Vocal_Management() { voiceLock = false; }
    void Appriciation();
    void Tap_Management() { tapLock = false; }
    void TapSound();
    void PutSound();
    void Treatment_Bord_done();

    void Niddle_Done();
    void Magnet_Done();

    // The pop-up openers, each under PopupTag at z 1000.
    void MakeupOpen();
    void PurseOpen();
    void HairOpen();

    // What the pop-ups call when their task is done.
    void Show_Makeup();
    void Show_HairStyle();
    void Hide_FloorClothes() override;
    void hideLapPurse() override;
    bool purseTaskDone() const override { return columnDone(3); }

    // --- state
    int toolCode = 0;
    int pinIndex = 1;
    std::array<bool, Pins + 1> pinTaken{};  // [1..5]
    int voiceStep = 1;
    bool voiceLock = false;
    bool tapLock = false;

    // --- nodes
    std::array<engine::WeakPtr<engine::Sprite>, FloorItems + 1> floorItems{};  // [1..7]
    engine::WeakPtr<engine::Sprite> panel;
    std::array<engine::WeakPtr<engine::Sprite>, 6> backs{}, icons{}, inUse{}, hitAreas{},
        fallingPins{};  // [1..5]
    engine::WeakPtr<engine::Sprite> plateDrop, lapTarget, hairTarget, faceTarget;
    engine::WeakPtr<engine::Layer> princess;
    engine::WeakPtr<engine::Sprite> backHair, body, braid, whiteL, whiteR, eyeballL, eyeballR, face;
    engine::WeakPtr<engine::Sprite> eyelidL, eyelidR, browMark, eyebrowL, eyebrowR, eyeDirt, lipsDirt;
    engine::WeakPtr<engine::Sprite> frontHair, lips, blush, sideHair, crown, topHair;
    std::array<engine::WeakPtr<engine::Sprite>, Rips + 1> rips{};  // [1..3]
    std::array<engine::WeakPtr<engine::Sprite>, Pins + 1> pins{};  // [1..5]
    engine::WeakPtr<engine::Sprite> lapPurse, purseStrap, sticker, eyeLower, eyeUpper, glitter;
    engine::WeakPtr<engine::ParticleSystem> sleepParticles;
    engine::WeakPtr<engine::Sprite> plate, platePin, feather;

    engine::Point eyeballHomeL, eyeballHomeR;  // in the princess layer

    // A princess part's box in this layer's space.
    engine::Rect partBox(const engine::Sprite* part) const;

protected:
    bool sceneBegan(engine::Point p) override;
    void levelMoved() override;
    void levelEnded() override;
    void toolsOutB() override;
    void dressUpOpened() override;

private:
    bool guarded() const;
    void pickBack(int i);
    void pickFeather();
    void movedMagnetWithPin();
    void movedNeedle();
    void movedToTarget(int tool, engine::Sprite* target, engine::Point placeAt);
    void movedMagnet();
    void movedFeather();
    // A tool's in-use sprite flies home (0.2 s), hides and parks; its icon
    // shows after 0.2 s.
    void sendHome(int tool);
    // An opener's common part: tool i's hit area and in-use sprite parked, icon shown.
    void clearTool(int tool);
    void burst(engine::Point at, float delay);
    void arrowAt(int layer, engine::Point scenePoint, int dy);
    void showOrHide(engine::Sprite* layer, const char* image, int choice);

    // Lets go of what the hand holds (codes 1..5, 10, 50), as a lifted finger does.
    void releaseHeld();

    // The tool whose action runs while the code is 100.
    int actionTool_ = 0;
    // Tool i's drop still plays (a stitch, a wiggle before its pop-up).
    std::array<bool, 6> acting_{};
};

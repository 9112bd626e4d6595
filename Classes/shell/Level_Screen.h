#pragma once
// The level map: a village with twelve level boards. A tap on a board sets
// Which_Level and, after a 1.4 s board animation, starts the level: 1 to 10
// through their starting story page, 11 the colouring studio, 12 the
// dress-up room. The home button and the back key lead to the title screen;
// the language button opens the language pop-up over the map.
//
// Every opening shows the host's promotion button and asks for the
// full-screen advert 1.0 s after init. The back key is live from 3.0 s
// until a board or the home button is pressed.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class GameSkeleton;
class LanguageSelection;

// The language pop-up opened from the map (null when none is open).
extern engine::WeakPtr<LanguageSelection> lang1;

class Level_Screen : public GameLayer<Level_Screen> {
public:
    bool init() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // Scheduled and sequenced steps.
    void keyPadTouch();
    void SetTouch();
    void ShowMoreButton();
    void Replace_Main();
    void Open_Multi();
    void Replace_Playarea();
    void BgMusic();

    static constexpr int BoardCount = 12;
    static constexpr int HouseCount = 7;

    // Index 0 unused: board i is boards[i].
    std::array<engine::WeakPtr<engine::Sprite>, BoardCount + 1> boards{};
    std::array<engine::WeakPtr<engine::Sprite>, HouseCount + 1> houses{};
    std::array<engine::WeakPtr<engine::Sprite>, HouseCount + 1> trees{};
    std::array<float, HouseCount + 1> treeSwayTime{};
    std::array<engine::WeakPtr<engine::Sprite>, 3> clouds{};
    std::array<engine::WeakPtr<GameSkeleton>, 3> characters{};
    engine::WeakPtr<engine::Sprite> background;
    engine::WeakPtr<engine::Sprite> funSprite;  // "Level_fun.png", pulses with house 5
    engine::WeakPtr<engine::Sprite> homeButton;
    engine::WeakPtr<engine::Sprite> languageButton;
    engine::Point touchPoint;

private:
    void buildVillage();
    void buildCharacters();
    void buildClouds();
    void pressBoard(int board);
    void pulseHouse(int house);
};

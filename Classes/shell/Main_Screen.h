#pragma once
// The title screen: two sleeping characters under the game's title, the
// title music and voice, and five controls: play (through the first story to
// the level map), music on/off, voice and effects on/off, the language
// pop-up, and a tap on the title, which speaks it again.
//
// Timeline: 0.5 s voice and music, 0.5 to 1.1 s the buttons arrive, 1.1 s the
// host's promotion shows, 1.2 s the buttons idle, 3.0 s the back key and the
// title tap become live. Play ends the screen: 0.6 s later a 1.0 s round fade
// to FirstStory_View.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

class GameSkeleton;
class LanguageSelection;

// The language pop-up opened from the title (null when none is open).
extern engine::WeakPtr<LanguageSelection> lang;
extern engine::WeakPtr<engine::ParticleSystem> Sleeping_Particle1;
extern engine::WeakPtr<engine::ParticleSystem> Sleeping_Particle2;

// The title image for a language id; English for an id without one.
const char* titleImageFor(int languageID);

class Main_Screen : public GameLayer<Main_Screen> {
public:
    bool init() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // Scheduled steps.
    void keyPadTouch();
    void setTouch();
    void startVocal();
    void Play_BGMUsic();
    void Btn_ideal();
    void LoadVEYPromotion();
    void Custom_Popup();
    void ReplaceScene();
    // Building steps of init.
    void Btn_all();
    void multi_lang();

    bool isPlayPressed = false;
    engine::WeakPtr<engine::Sprite> background;  // its actions are the title tap's cool-down
    std::array<engine::WeakPtr<engine::Sprite>, 4> decorations{};
    engine::Point touchPoint;
    engine::WeakPtr<engine::Sprite> playButton;
    engine::WeakPtr<engine::Sprite> musicButton;
    engine::WeakPtr<engine::Sprite> voiceButton;
    engine::WeakPtr<engine::Sprite> languageButton;
    engine::WeakPtr<engine::Sprite> titleImage;
    engine::Point titleHome{407, 862};
    std::array<engine::WeakPtr<GameSkeleton>, 2> sleepers{};

private:
    void popButton(engine::Sprite* button);
    void runTitleIdle();
    void toggleMusic();
    void toggleVoice();
    void openLanguages();
    void pressPlay();
    void tapTitle();
};

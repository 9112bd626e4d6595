#pragma once
// The cut-scene after every press of play: a title card, narrators and a
// horse walking in, a pan to the sky while the witch casts her spell behind
// clouds and a black curtain, the pan back to everyone asleep, a girl who
// calls for help, and at 16.5 s a 1.5 s round fade to the level map.
//
// The skip button goes to the level map at once (0.2 s of button
// animation); the back key (live from 3.0 s) returns to the title screen.
// Once either way out has started the back key stays off.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

class GameSkeleton;

class FirstStory_View : public GameLayer<FirstStory_View> {
public:
    // The characters, in the order of their table.
    enum Role {
        Narrator1,
        Narrator2,
        Narrator3,
        Horse,
        Sleeper1,
        Sleeper2,
        Sleeper3,
        Girl,
        Witch,
        RoleCount
    };
    static constexpr int CloudCount = 17;
    bool init() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // The timeline's steps.
    void StartPhaseVocal();
    void Stand_LayerCome();
    void Cloud_Come();
    void Witch_Come();
    void Horse_Sleep();
    void Girl_Come();
    void Speech_Animation();
    void Zoom_View();
    void Replace_View();
    void keyPadTouch();

    engine::WeakPtr<engine::Label> titleLabel;
    engine::WeakPtr<engine::Sprite> skipButton;
    engine::WeakPtr<engine::Layer> sceneLayer;
    std::array<engine::WeakPtr<GameSkeleton>, RoleCount> characters{};
    std::array<engine::WeakPtr<GameSkeleton>, RoleCount> shadows{};
    std::array<engine::Point, 30> cloudStartPoints{};
    engine::WeakPtr<engine::Sprite> dimmer;
    engine::WeakPtr<engine::Sprite> titleCard;
    engine::WeakPtr<engine::Sprite> storyMask;
    engine::WeakPtr<engine::Sprite> zoomBackground;
    engine::WeakPtr<engine::Sprite> curtain;
    std::array<engine::WeakPtr<engine::Sprite>, CloudCount> clouds{};
    engine::WeakPtr<engine::Sprite> fullBackground;
    engine::Point touchPoint;

private:
    void buildSprites();
    void buildCharacters();
    // Both the character and its shadow.
    void play(Role role, const char* animation, bool loop);
};

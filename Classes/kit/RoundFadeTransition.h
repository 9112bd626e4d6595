#pragma once
// The game's one scene transition: an image drawn over both scenes shrinks
// from 17 times its size to its own size over the outgoing scene, the scenes
// swap at exactly half the duration, and it grows back to 17 times over the
// incoming scene. Touches reach no scene from its enter to its exit.

#include <engine/scene/transition_scene.h>

// The covering image, centred on the window, at z 2 under this tag.
inline constexpr const char* roundFadeImage = "RoundFade.png";
inline constexpr int roundFadeTag = static_cast<int>(0xFADEFADEu);

class RoundFadeTransition : public engine::TransitionScene {
public:
    // Null (logged) for a missing incoming scene or the scene already running.
    static RoundFadeTransition* create(float duration, engine::Scene* incoming);

    void onEnter() override;
    void onExit() override;
    // Both scenes inside this one's transform (so they share its banner
    // squeeze), outgoing below incoming, then the image above both.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

private:
    void swapScenes();
    void end();
};

#pragma once
// Base of scene transitions: holds the incoming and the outgoing scene for a
// duration. Touch dispatch is off from its enter to its exit. When it ends
// (finish()), the director switches to the incoming scene at the next frame.
// Subclasses animate in onEnter and decide in visit() what to draw. An
// incoming scene that is already running is refused (init fails, logged).
// finish() puts both scenes back in place (visible, at 0,0, scale 1, no
// rotation) before the hand-over.

#include "engine/scene/scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float seconds, Scene* incoming);
    ~TransitionScene() override;

    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    // Ends the transition: the incoming scene takes over next frame.
    void finish();
    // Draws the outgoing scene, then the incoming one, then the transition's
    // own children, all in the transition's space.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    bool finished_ = false;
};

}  // namespace engine

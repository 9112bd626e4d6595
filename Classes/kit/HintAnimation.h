#pragma once
// A see-through layer that shows the player what to do next: a hand that
// slides from a tool to its target again and again (or blinks over a spot),
// and an arrow that bounces over a thing to tap.
//
// Hand and arrow are independent: each start or hide touches only its own
// sprite's actions, so both may show at once. Hidden sprites wait far off
// screen at opacity 0.
//
// The layer records touch positions only; it never takes a touch from the
// layers under it.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class HintAnimation : public GameLayer<HintAnimation> {
public:
    bool init() override;

    // After `delay` the hand shows at (fromX, fromY) and slides to (toX, toY)
    // in `moveTime` seconds, `repeat` times (unsigned: -1 slides until hidden),
    // pausing 0.2 s hidden at the start between rounds. Both points are taken
    // 50 design units to the right, where the fingertip of the picture is.
    // A new call replaces a running slide (or blink); the hand slides at its
    // own scale.
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int repeat,
                             int moveTime);
    void HideHint();
    // The hand blinks over `p`; it stays invisible (scale 0) for `delay`.
    void BlinkHint(engine::Point p, float delay);

    // The arrow at `p` (plus (dx, dy)), turned by `rotation` degrees, fully
    // opaque after `delay`, jumping 5 units in place every 0.5 s.
    void Arrow_hint(engine::Point p, float delay, int rotation);
    void Arrow_hint1(engine::Point p, float delay, int rotation, int dx, int dy);
    void Hide_Arrow_hint();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    engine::WeakPtr<engine::Sprite> hintHand;   // "Tindrel Hand.png"
    engine::WeakPtr<engine::Sprite> hintArrow;  // "Common_hint_Arrow.png"

    // Where hidden sprites wait.
    static engine::Point parkedPoint() { return {10000, 100000}; }

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);

    engine::Point touchPoint_;
};

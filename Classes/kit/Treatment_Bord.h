#pragma once
// The task board: a pop-up that lists the current level's five tasks as
// pictures and pops a tick, one after another with a sound, onto each task
// that Treatment_Donetool marks done. A tap on the close button or anywhere
// off the board closes it.
//
// While it is open isTreatment is set (from init until it is removed), so
// the level scene and the settings fan ignore input. Closing clears the
// touch guards of levels 1, 5, 7 and 8 at once, then shrinks the board for
// 1.2 s before it removes itself and clears isTreatment.
//
// The opener adds it with PopupTag; the level's back key removes it at any
// time, so the board's own back-key handler does nothing.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class Treatment_Bord : public GameLayer<Treatment_Bord> {
public:
    static constexpr int Rows = 5;
    bool init() override;

    // Touches are off for the first second.
    void SetTouch();
    // Ticks the done tasks; runs when the board has bounced in.
    void Tick_Mark_Effect();
    // Closes the board for good.
    void Remove_PopUp();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override {}

    engine::Point touchPoint;                 // last touch, in boardLayer's space
    engine::WeakPtr<engine::Sprite> boardBackdrop;  // shows at once, outside the animated layer
    engine::WeakPtr<engine::Layer> boardLayer;      // starts at scale 0; holds the rest
    engine::WeakPtr<engine::Sprite> boardSprite;
    engine::WeakPtr<engine::Sprite> boardClose;
    std::array<engine::Point, Rows> rowPoints{};
    std::array<engine::WeakPtr<engine::Sprite>, Rows> rowFrames{};
    std::array<engine::WeakPtr<engine::Sprite>, Rows> rowItems{};
    std::array<engine::WeakPtr<engine::Sprite>, Rows> rowBoxes{};
    std::array<engine::WeakPtr<engine::Sprite>, Rows> rowTicks{};
    float tickDelay = 0.2f;  // delay of the next tick

private:
    void close();
    void recordTouch(const std::vector<engine::Touch*>& touches);
};

#pragma once
// The germ pop-up. For now a stand-in that does what levels 1 and 9 rely
// on: five germs to squash with a tap (no crawling), the close button, and
// the completion two seconds after the last squash. On level 1 the
// completion hides the scene's five germs, credits task 4 once (praise, the
// board button's spin, the sparkle 1.0 s later on the scene) and clears
// P1_Back_Touch_Manage; its removal 0.8 s later clears isLiceOpen. The close
// button removes it with no credit. It reaches the scene only through a
// checked cast of its parent.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class Lice_View : public GameLayer<Lice_View> {
public:
    bool init() override;

    void StartPhaseVocal();
    void PhaseComplate();
    void removeFrom();
    void removeFromClose();
    void SetTouch() { setTouchEnabled(true); }

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override {}

    engine::Sprite* germ(int k) const { return k >= 1 && k <= 5 ? germs_[k - 1].get() : nullptr; }
    engine::Sprite* closeButton() const { return close_.get(); }

    std::array<bool, 5> germSquashed{};
    int squashCount = 0;
    engine::Point touchPoint;

private:
    engine::WeakPtr<engine::Layer> content_;
    std::array<engine::WeakPtr<engine::Sprite>, 5> germs_{};
    engine::WeakPtr<engine::Sprite> close_;
};

#pragma once
// Level 1's soup pop-up: a recipe of three fruits (one from each row of the
// table of nine) goes into the bowl, the spoon stirs, three drops fall and
// the soup is handed to the scene: the three soup sprites wait at its panel
// in place of the food icon, the hint points from there to the horse's
// mouth, and task 5 is done. The close button leaves without a soup.
//
// Fruit opacity is its state: 253 not in the recipe, 255 still to add, 254
// added, 252 once the soup is cooking. It reaches the scene only through a
// checked cast of its parent to Phase1.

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

class HintAnimation;
class ParticleSetup;
class Phase1;

class Phase1_Tool_5 : public GameLayer<Phase1_Tool_5> {
public:
    bool init() override;

    void keyPadTouch() { setKeypadEnabled(true); }
    void Set_touch() { setTouchEnabled(true); }
    void Fruite_Part_Particle(int fruit);
    void Reset_Move_Counter() { inHand = 0; }
    void Texture_Change();
    void Spoon_Texture_Change();
    void Drops_Comes();
    void Appreciation_Vocal_1();
    void Remove_Class();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override { ccTouchesEnded(touches); }
    // The scene's back key closes the pop-up.
    void keyBackClicked() override {}

    engine::Sprite* fruit(int i) const { return i >= 1 && i <= 9 ? fruits_[i - 1].get() : nullptr; }
    engine::Sprite* recipePicture(int k) const { return k >= 1 && k <= 3 ? pictures_[k - 1].get() : nullptr; }
    engine::Sprite* spoon() const { return spoon_.get(); }
    engine::Sprite* closeButton() const { return close_.get(); }
    engine::Sprite* soup(int k) const { return k >= 1 && k <= 3 ? soups_[k - 1].get() : nullptr; }
    engine::Sprite* drop(int k) const { return k >= 1 && k <= 3 ? drops_[k - 1].get() : nullptr; }
    engine::Sprite* fruitBit(int k) const { return k >= 1 && k <= 3 ? bits_[k - 1].get() : nullptr; }
    engine::Layer* content() const { return content_.get(); }
    HintAnimation* hint() const { return P1_T5.get(); }

    std::array<int, 3> recipe{};  // a 1..3, b 4..6, c 7..9
    int inHand = 0;               // 0 nothing, 1..9 a fruit, 15 the spoon
    bool stirring = false;
    engine::Point homePoint;
    engine::Point touchPoint;

    engine::WeakPtr<HintAnimation> P1_T5;
    engine::WeakPtr<ParticleSetup> Pareticle1_T5;

private:
    bool readTouch(const std::vector<engine::Touch*>& touches);
    void fruitMoved();
    void spoonMoved();
    void cookingReady();
    void close();
    Phase1* parentScene() const;

    engine::WeakPtr<engine::Layer> content_;
    engine::WeakPtr<engine::Sprite> backdrop_;
    std::array<engine::WeakPtr<engine::Sprite>, 9> fruits_{};
    std::array<engine::Point, 9> places_{};
    std::array<engine::WeakPtr<engine::Sprite>, 3> pictures_{}, bowl_{}, soups_{}, bits_{}, drops_{};
    engine::WeakPtr<engine::Sprite> spoon_, close_;
};

#pragma once
// The juice pop-up of the kitchen, on the kitchen's pop-up frame: a fruit
// (tags 1..3) dropped into the blender jar is the choice
// (P5_Which_Fruite_Flavour_Select); the switch, ready 2.0 s after the drop
// (its opacity 255) and used once (its tag 100), shakes the blender for
// 2.99 s while the jar fills with the fruit's colour; 2.2 s after the
// shaking the serving screen takes over.
//
// The fruits are disabled at the drop, so a fruit on its way out cannot be
// dropped again and rewrite the choice of a juice already blending.

#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

namespace engine {
class Label;
class ParticleSystem;
}  // namespace engine

class Phase5_Popup_1 : public GameLayer<Phase5_Popup_1, KitchenPopup> {
public:
    bool init() override;

    void Dish_on_Click(engine::Ref* sender);
    void Mixture_Particle();
    void Event_Particle(engine::Point p);
    void Mixer_On_Click(engine::Ref* sender);
    void Juice_Done();
    void Juice_Ready_Open() { handOver(); }

    // --- read back
    engine::MenuItemSprite* dish(int i) const { return dishes_[i].get(); }   // 0..2
    engine::MenuItemSprite* fruit(int i) const { return fruits_[i].get(); }  // 0..2
    engine::MenuItemSprite* base() const { return base_.get(); }
    engine::MenuItemSprite* jar() const { return jar_.get(); }
    engine::MenuItemSprite* lid() const { return lid_.get(); }
    engine::MenuItemSprite* fullJar() const { return fullJar_.get(); }
    engine::MenuItemSprite* mixerSwitch() const { return switch_.get(); }
    engine::Label* switchLabel() const { return label_.get(); }
    engine::Menu* blenderMenu() const { return blenderMenu_.get(); }
    engine::Menu* switchMenu() const { return switchMenu_.get(); }
    engine::Menu* dishMenu() const { return dishMenu_.get(); }
    engine::Menu* fruitMenu() const { return fruitMenu_.get(); }
    engine::ParticleSystem* juiceParticle() const { return juice_.get(); }
    engine::ParticleSystem* eventParticle() const { return event_.get(); }
    bool running() const { return running_; }
    int chosenFruit() const { return chosen_; }

protected:
    engine::Rect dropTarget() const override;
    void dropped() override;

private:
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> dishes_{}, fruits_{};
    engine::WeakPtr<engine::MenuItemSprite> base_, jar_, lid_, fullJar_, switch_;
    engine::WeakPtr<engine::Label> label_;
    engine::WeakPtr<engine::Menu> blenderMenu_, switchMenu_, dishMenu_, fruitMenu_;
    engine::WeakPtr<engine::ParticleSystem> juice_, event_;
    bool running_ = false;
    int chosen_ = 0;
};

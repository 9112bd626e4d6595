#pragma once
// The smoothie pop-up of the kitchen, on the kitchen's pop-up frame: a
// flavour (tags 1..3) dropped into the glass is the choice
// (P5_Which_Icecream_Select); the blender slides in, and its switch (an
// invisible area over the body, ready once the body has faded to 255,
// 2.0 s after the drop; tag 100 once used) squashes the jar while the glass
// fills with the flavour's colour in 4.0 s; 2.2 s later the serving screen
// takes over. The body is only shown: the switch area takes the press.

#include <engine/base/ref.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

namespace engine {
class ParticleSystem;
}

class Phase5_Popup_4 : public GameLayer<Phase5_Popup_4, KitchenPopup> {
public:
    bool init() override;

    void Dish_on_Click(engine::Ref* sender);
    void Mixture_Particle();
    void Event_Particle(engine::Point p);
    void Mixer_On_Click(engine::Ref* sender);
    void Juice_Done();
    void Juice_Ready_Open() { handOver(); }

    // --- read back
    engine::MenuItemSprite* dish(int i) const { return dishes_[i].get(); }       // 0..2
    engine::MenuItemSprite* flavour(int i) const { return flavours_[i].get(); }  // 0..2
    engine::MenuItemSprite* glass1() const { return glass1_.get(); }
    engine::MenuItemSprite* glass2() const { return glass2_.get(); }
    engine::MenuItemSprite* glassTop() const { return glassTop_.get(); }
    engine::MenuItemSprite* fullGlass() const { return fullGlass_.get(); }
    engine::MenuItemSprite* blenderJar() const { return jar_.get(); }
    engine::MenuItemSprite* blenderBase() const { return base_.get(); }
    engine::MenuItemSprite* body() const { return body_.get(); }
    engine::MenuItemSprite* mixerSwitch() const { return switch_.get(); }
    engine::Menu* glassMenu() const { return glassMenu_.get(); }
    engine::Menu* baseMenu() const { return baseMenu_.get(); }
    engine::Menu* switchMenu() const { return switchMenu_.get(); }
    engine::Menu* dishMenu() const { return dishMenu_.get(); }
    engine::Menu* flavourMenu() const { return flavourMenu_.get(); }
    engine::ParticleSystem* juiceParticle() const { return juice_.get(); }
    bool running() const { return running_; }
    int chosenFlavour() const { return chosen_; }

protected:
    engine::Rect dropTarget() const override;
    void dropped() override;

private:
    std::array<engine::WeakPtr<engine::MenuItemSprite>, 3> dishes_{}, flavours_{};
    engine::WeakPtr<engine::MenuItemSprite> glass1_, glass2_, glassTop_, fullGlass_, jar_, base_, body_,
        switch_;
    engine::WeakPtr<engine::Menu> glassMenu_, baseMenu_, switchMenu_, dishMenu_, flavourMenu_;
    engine::WeakPtr<engine::ParticleSystem> juice_, event_;
    bool running_ = false;
    int chosen_ = 0;
};

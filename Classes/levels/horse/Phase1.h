#pragma once
// Level 1, the sleeping unicorn. The player lays the horn back on its
// forehead, which wakes it; then five tools come in: the necklace (task 1)
// and the horseshoe (task 3) with their in-scene layers, the shower that
// washes four mud patches off (task 2), the comb that opens the germ pop-up
// Lice_View (task 4) and the food that opens the soup pop-up Phase1_Tool_5
// (task 5) and then serves the soup, as often as the player likes.
//
// What the pop-ups reach through a checked cast of their parent: the five
// germs (germ(1..5), in the order of their bones "Hair", "bone9", "bone10",
// "bone11", "bone5"), the board button, Appreciation_Vocal_PHASE1 and
// Treatment_Partice (the germ pop-up); the three soups, the food icon, the
// hint layer and the settings fan (the soup pop-up).

#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>

#include "kit/GameLayer.h"
#include "levels/horse/HorseLevel.h"

class Common_Ending_Story;
class ParticleSetup;
class Treatment_Bord;

class Phase1 : public GameLayer<Phase1, HorseLevel> {
public:
    bool init() override;

    // The praise line, then the completion when the five tasks are done.
    void Appreciation_Vocal_PHASE1() { Appreciation_Vocal(); }
    // The waking chain, 1.5 s after the horn lands.
    void Horse_Eye_Open();
    // End of the soup's return after it was eaten: soups away, food icon back.
    void Tool5_Show();

    engine::Sprite* germ(int k) const { return k >= 1 && k <= 5 ? germs_[k - 1].get() : nullptr; }
    engine::Sprite* soup(int k) const { return k >= 1 && k <= 3 ? soups_[k - 1].get() : nullptr; }
    engine::Sprite* horn() const { return horn_.get(); }
    engine::Sprite* handPlate() const { return plate_.get(); }
    bool hornInHand() const { return hornInHand_; }
    bool toolsPhase() const { return toolsLive(); }

protected:
    void Panel_Object_Comes() override;
    bool toolsLive() const override;
    bool propBegan(engine::Point p) override;
    bool ownToolBegan(int i) override;
    bool ownToolMoved() override;
    bool ownToolEnded() override;
    void parkOwnTools() override;
    void dishLeaves() override;
    void clearPopupGuards() override;

private:
    void hornLands();
    bool soupsShown() const;
    void soupsHome(float seconds);
    void eat();

    engine::WeakPtr<engine::Sprite> horn_, plate_;
    engine::WeakPtr<engine::Node> sleepSparkle_;
    std::array<engine::WeakPtr<engine::Sprite>, 5> germs_{};
    std::array<engine::WeakPtr<engine::Sprite>, 3> soups_{};
    engine::Point hornHome_;
    bool hornInHand_ = false;
};

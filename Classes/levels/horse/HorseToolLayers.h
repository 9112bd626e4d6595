#pragma once
// The two in-scene layers of the horse levels: the necklace layer (tool 0,
// task 1: choose one of four colours, drag the five beads back onto the
// string) and the horseshoe layer (tool 2, task 3: choose one of four
// horseshoes, hammer in its eight nails). Both are plain layers built once
// into the scene at z 20, scale 0 and parked; the scene's touch handlers
// hand them the touches while one is open.
//
// States of a layer: closed -> choosing (open, waiting for a choice) ->
// playing (beads or nails in play) -> closed. Only one layer is open at a
// time, and neither opens while the horseshoe layer is pending (the two
// seconds of hammering after the drop). A new choice replaces the items of
// the one before. One progress value serves both bars.
//
// A finish closes its layer a little later; that close is skipped when the
// layer has been closed, or closed and opened again, meanwhile.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <array>

namespace engine {
class Layer;
class ProgressTimer;
class Sprite;
}  // namespace engine

class HorseLevel;

class HorseToolLayers {
public:
    struct Values {
        bool necklaceBackdropPerAxis = false;
        bool hideFan = false;          // opening also hides the fan (not only its menu)
        bool removeHidesHint = false;  // closing the horseshoe layer hides the hand hint
        // Necklace finished: level 1 spins (1.2, 1.0 s) every time and
        // sparkles after 1.8 s on the credit; level 7 only on the credit,
        // spin (1.0, 0.8 s, tail 0.5) and sparkle after 1.5 s.
        bool necklaceSpinsAlways = true;
        float necklaceSpinDelay = 1.2f, necklaceSpinTurn = 1.0f, necklaceSpinTail = 0;
        float necklaceSparkle = 1.8f;
        // Horseshoes credited: level 7 also spins and sparkles at once.
        bool hoofCreditSpins = false;
    };

    enum State { Closed, Choosing, Playing };

    struct Progress {
        engine::WeakPtr<engine::Sprite> panel, cover;
        engine::WeakPtr<engine::ProgressTimer> bar;
    };

    explicit HorseToolLayers(HorseLevel& scene) : scene_(scene) {}

    // Builds the two layers into the scene (the level decides when).
    void buildNecklace(const Values& values);
    void buildHoof();

    void Tool1_Layer_Create();
    void Tool1_Click_on_BG_Items();
    void Tool1_Layer_Remove();
    void Tool3_Layer_Create();
    void Tool3_Click_on_BG_Items();
    void Tool3_Layer_Remove();

    // The scene's handlers: true while an open layer has taken the touch.
    bool began(engine::Point p);
    bool moved(engine::Point p);
    bool ended();

    bool anyOpen() const { return necklaceOpen || hoofOpen; }
    // Parks both layers (the completion).
    void park();

    // --- state
    int layerMode = 0;  // 1 necklace opened last, 2 horseshoe, -1 horseshoes done
    bool necklaceOpen = false, hoofOpen = false;
    State necklaceState = Closed, hoofState = Closed;
    int choice = 0, necklaceColour = 0, hoofChoice = 0;
    int selectedBead = -1;
    float progress = 0;
    std::array<engine::Point, 30> targets{};

    // --- nodes (null until built)
    engine::Layer* necklaceLayer() const { return necklace_.get(); }
    engine::Layer* hoofLayer() const { return hoof_.get(); }
    engine::Sprite* colourButton(int k) const {
        return k >= 1 && k <= 4 ? colourButtons_[k - 1].get() : nullptr;
    }
    engine::Sprite* hoofButton(int k) const { return k >= 1 && k <= 4 ? hoofButtons_[k - 1].get() : nullptr; }
    engine::Sprite* bead(int i) const { return i >= 0 && i <= 5 ? beads_[i].get() : nullptr; }
    engine::Sprite* looseNail(int i) const { return i >= 1 && i <= 8 ? looseNails_[i - 1].get() : nullptr; }
    engine::Sprite* drivenNail(int i) const { return i >= 1 && i <= 8 ? drivenNails_[i - 1].get() : nullptr; }
    engine::Sprite* hoofItem() const { return hoofItem_.get(); }
    engine::Sprite* hammer() const { return hammer_.get(); }
    engine::Sprite* hammerHitBox() const { return hammerHit_.get(); }
    engine::Sprite* necklaceClose() const { return necklaceClose_.get(); }
    engine::Sprite* hoofClose() const { return hoofClose_.get(); }
    engine::ProgressTimer* necklaceBar() const { return necklaceProgress_.bar.get(); }
    engine::ProgressTimer* hoofBar() const { return hoofProgress_.bar.get(); }

private:
    Progress buildProgress(engine::Layer* layer);
    void showProgress(Progress& p, float delay);
    void resetProgress(Progress& p);
    void openLayer(engine::Layer* layer, const char* voice);
    void closeLayer(engine::Layer* layer);
    void pressClose(engine::Sprite* button, bool necklace);
    bool necklaceBegan(engine::Point p);
    bool hoofBegan(engine::Point p);
    void necklaceMoved(engine::Point p);
    void hoofMoved(engine::Point p);
    void necklaceFinished();
    void hoofFinished();
    void clearNecklaceItems();
    void clearHoofItems();

    HorseLevel& scene_;
    Values values_;
    engine::WeakPtr<engine::Layer> necklace_, hoof_;
    std::array<engine::WeakPtr<engine::Sprite>, 4> colourButtons_{}, colourPictures_{}, hoofButtons_{};
    std::array<engine::WeakPtr<engine::Sprite>, 6> beads_{};
    engine::Point beadHome_;
    engine::WeakPtr<engine::Sprite> hoofItem_;
    std::array<engine::WeakPtr<engine::Sprite>, 8> looseNails_{}, drivenNails_{};
    engine::WeakPtr<engine::Sprite> hammer_, hammerHit_;
    engine::WeakPtr<engine::Sprite> necklaceClose_, hoofClose_;
    Progress necklaceProgress_, hoofProgress_;
    // Counts the openings, so a delayed close can tell a layer opened since.
    unsigned necklaceOpenings_ = 0, hoofOpenings_ = 0;
};

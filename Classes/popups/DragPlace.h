#pragma once
// Drag and place: the play the shoe and feeding pop-ups share. Four bases
// (shoes, plates) wait in the pop-up; the player chooses one, it comes
// forward and its items spill out around it; each item is dragged back onto
// its place on the base. Every difference between the two is a value of
// DragPlaceValues.
//
// Touch began: a base is chosen (the first of 1..4 at opacity 255 under the
// finger); the close control; an item is picked (the first of the chosen
// base at opacity 255 under the finger, in the base's own space). Moved: the
// held item follows the finger, offset up by `liftOffset`, and is placed the
// moment its box meets its marker's. Ended (or cancelled): a held item goes
// back to its start in 0.2 s at z 1.
//
// Bases and items hold their opacity apart (opacity does not pass from a
// node to its children): bases go to 244 once one is chosen, items keep 255
// until placed (254).

#include <engine/base/geometry.h>

#include <array>
#include <string>

#include "popups/PopupFrame.h"

struct DragPlaceBase {
    engine::Point place;  // in contentLayer, design units
    std::string shadow;   // "" for none
    engine::Point shadowAt;
    int items = 0;  // 3 or 4
    std::array<std::string, 4> item;
    std::array<engine::Point, 4> itemPlace;  // base space, also the markers'
    std::array<engine::Point, 4> itemStart;  // base space, after the spill
    int progressStep = 25;                   // percent a placement
};

struct DragPlaceValues {
    const char* baseImage = "";
    float baseScale = 0.5f;    // of the x and y factors
    float chosenScale = 1.0f;  // of the x and y factors
    engine::Point chosenAt{380, 552};
    float markerScale = 1.0f;
    float liftOffset = 10;           // design units above the finger
    int liftZ = 2;                   // a held item's z within its base
    bool progressSlidesIn = false;   // the bar waits off screen at x 1388 until the spill
    bool progressOverBases = false;  // the progress display is added after the bases, over them
    bool putSoundOnDrop = false;     // "put sound.mp3" when a held item goes back
    bool placedGrows = false;        // a placed item: z its number, scale 1.1, a 20-unit jump
    int* choice = nullptr;           // the global that keeps the chosen base
    std::array<DragPlaceBase, 4> bases;
};

class DragPlace : public PopupFrame {
public:
    DragPlace(const PopupValues& frame, const DragPlaceValues& values) : PopupFrame(frame), drag_(values) {}

    // Brings the chosen base forward; the others go.
    void Big_Plates();
    // Spills the chosen base's items to their starts.
    void Items_random();
    void Tap_SND();
    // Close-path and done-path ends.
    void Close_PopUp() { finishClose(); }
    void Remove_PopUp() { finishDone(); }

    int chosen() const { return chosenBase; }
    const DragPlaceValues& dragValues() const { return drag_; }

    std::array<engine::WeakPtr<engine::Sprite>, 4> base{};
    std::array<std::array<engine::WeakPtr<engine::Sprite>, 4>, 4> item{};
    std::array<std::array<engine::WeakPtr<engine::Sprite>, 4>, 4> itemTarget{};
    std::array<engine::Point, 4> baseTouch{};  // the touch in each base's space
    int chosenBase = 0;                        // 1..4 once chosen
    int placedCount = 0;
    int heldIndex = 0;  // 1..4 while holding
    bool holdingItem = false;
    bool platePicked = false;

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;
    void touchMoved(engine::Point p) override;
    void touchEnded(engine::Point p) override;
    // What a class adds to a placement (the praise of the shoe pop-up).
    virtual void placed() {}
    // Percent the bar aims at after `placed` placements.
    virtual float progressFor(int placed) const;

private:
    void storeBaseTouches(engine::Point p);
    void place(int index);
    const DragPlaceValues& drag_;
};

#pragma once
// The shoe pop-up of levels 3 and 6: the player chooses one of four shoes
// (Selected_Shoose), it comes apart into four parts and each part is
// dragged back onto its place. The fourth part reports to the scene's
// Shoose_Change as the pop-up goes.

#include "kit/GameLayer.h"
#include "popups/DragPlace.h"

class Shoose_PopUp : public GameLayer<Shoose_PopUp, DragPlace> {
public:
    Shoose_PopUp();
    // "YOU DID IT .mp3" on an odd draw, else "GREAT CHOICE .mp3".
    void Appriciation();

protected:
    void placed() override;
};

#pragma once
// The feeding pop-up of levels 2 and 10: the player chooses one of four
// plates (Selected_Plate), its food spills out and each item is dragged
// back onto its place on the plate. A full plate reports to the scene's
// Food_Change as the pop-up goes.

#include "kit/GameLayer.h"
#include "popups/DragPlace.h"

class Food_PopUp : public GameLayer<Food_PopUp, DragPlace> {
public:
    Food_PopUp();
    void Put_SND();
};

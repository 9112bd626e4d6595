#pragma once
// The wound pop-up of levels 3, 6 and 9: the player rubs a cotton pad over
// a wound. Each counted rub step (at most one every 0.3 s, with the pad over
// rubTarget) fades the wound by the number of steps so far and dirties the
// pad; at opacity 10 or less the wound is clean, the scene is told at once
// and the pop-up goes 1.5 s later. Touch is live from the first frame.

#include "kit/GameLayer.h"
#include "popups/PopupFrame.h"

class Injury_PopUp : public GameLayer<Injury_PopUp, PopupFrame> {
public:
    Injury_PopUp() : GameLayer(popupValues(PopupKind::Wound)) {}

    // One rub step.
    void Mark_Opacity();
    void Allow_Opacity() { rubAllowed = true; }
    void Rubbing_Stop() { rubSoundReady = true; }
    void ClosePopUp() { finishClose(); }
    void Remove_PopUp() { finishDone(); }

    engine::WeakPtr<engine::Sprite> wound;
    engine::WeakPtr<engine::Sprite> cottonPad;
    engine::WeakPtr<engine::Sprite> cottonDirt;
    engine::WeakPtr<engine::Sprite> rubTarget;
    bool rubAllowed = true;
    bool holdingItem = false;
    int rubCount = 0;
    int progressValue = 0;
    unsigned rubSoundId = 0;
    bool rubSoundReady = true;

    static engine::Point padHome() { return {575, 379}; }

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;
    void touchMoved(engine::Point p) override;
    void touchEnded(engine::Point p) override;
};

#pragma once
// The donut pop-up of the kitchen, on the kitchen's pop-up frame. For now
// the frame alone: its opening, prompts, close button and back key, with
// nothing to cook yet.

#include "kit/GameLayer.h"
#include "levels/kitchen/KitchenPopup.h"

class Phase5_Popup_2 : public GameLayer<Phase5_Popup_2, KitchenPopup> {
public:
    bool init() override;
    // The end of the cooking: the serving screen takes over.
    void Decoration_Screen_Comes() { handOver(); }
};

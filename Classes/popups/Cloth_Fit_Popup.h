#pragma once
// The lace pop-up of levels 2 and 9: six loose laces of a dress, tied one a
// tap in any order. A lace's two tap areas are searched in the order laces
// 2, 4, 6, 1, 3, 5, and one touch ties at most one lace. The sixth reports
// to the scene (Change_Cloth or Done_ClothFit) as the pop-up goes, 1.5 s
// later.

#include <array>

#include "kit/GameLayer.h"
#include "popups/PopupFrame.h"

class Cloth_Fit_Popup : public GameLayer<Cloth_Fit_Popup, PopupFrame> {
public:
    Cloth_Fit_Popup() : GameLayer(popupValues(PopupKind::Laces)) {}

    void Close_PopUp() { finishClose(); }
    void Remove_PopUp() { finishDone(); }

    int tapCount = 0;
    engine::WeakPtr<engine::Sprite> clothStrap;
    std::array<engine::WeakPtr<engine::Sprite>, 6> tiedLace{};
    std::array<engine::WeakPtr<engine::Sprite>, 6> looseLace{};
    // Lace k's two areas at 2k and 2k + 1.
    std::array<engine::WeakPtr<engine::Sprite>, 12> laceHitArea{};

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;

private:
    void tie(int lace);
};

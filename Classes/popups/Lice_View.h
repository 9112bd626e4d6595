#pragma once
// The germ pop-up of levels 1 and 9: five germs crawl over a picture of
// hair and each tap squashes the first live one under the finger. The check
// two seconds after a squash finds all five gone and starts the exit; on
// level 1 the pop-up credits the scene's germ task itself, on level 9 its
// removal calls Phase_9::Done_Lice.

#include <array>

#include "kit/GameLayer.h"
#include "popups/PopupFrame.h"

class Lice_View : public GameLayer<Lice_View, PopupFrame> {
public:
    Lice_View() : GameLayer(popupValues(PopupKind::Germs)) {}

    void PhaseComplate() override;
    void removeFrom() { finishDone(); }
    void removeFromClose() { finishClose(); }

    engine::WeakPtr<engine::Sprite> hairPicture;
    std::array<engine::WeakPtr<engine::Sprite>, 5> germ{};
    std::array<bool, 5> germSquashed{};
    int squashCount = 0;

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;

private:
    void squashGerm(int k);
    void creditLevel1();
    bool completing_ = false;
};

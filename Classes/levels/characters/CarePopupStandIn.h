#pragma once
// Until the lacing, feeding, bruise and shoe pop-ups are built, the
// character levels open this one in their place: the real pop-up frame of
// that kind (flag, entry, exits, the checked callback to the level) around
// a single "done" button. Done leaves the choice a real pop-up would leave
// (Selected_Plate / Selected_Shoose step through 1..4) and completes; the
// close button leaves without a result.

#include <engine/base/ref.h>

#include "popups/PopupFrame.h"

namespace engine {
class Sprite;
}

class CarePopupStandIn : public PopupFrame {
public:
    static CarePopupStandIn* create(PopupKind kind);
    explicit CarePopupStandIn(PopupKind kind) : PopupFrame(popupValues(kind)) {}

    engine::WeakPtr<engine::Sprite> doneButton;

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;
};

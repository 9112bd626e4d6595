#include "levels/kitchen/Phase5_Popup_1.h"

bool Phase5_Popup_1::init() {
    if (!openFrame(1)) return false;
    finishFrame();
    return true;
}

#include "levels/kitchen/Phase5_Popup_2.h"

bool Phase5_Popup_2::init() {
    if (!openFrame(2)) return false;
    finishFrame();
    return true;
}

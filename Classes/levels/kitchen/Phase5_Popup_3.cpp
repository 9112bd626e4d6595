#include "levels/kitchen/Phase5_Popup_3.h"

bool Phase5_Popup_3::init() {
    if (!openFrame(3)) return false;
    finishFrame();
    return true;
}

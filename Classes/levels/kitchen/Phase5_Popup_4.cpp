#include "levels/kitchen/Phase5_Popup_4.h"

bool Phase5_Popup_4::init() {
    if (!openFrame(4)) return false;
    finishFrame();
    return true;
}

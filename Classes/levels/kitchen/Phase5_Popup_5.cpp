#include "levels/kitchen/Phase5_Popup_5.h"

bool Phase5_Popup_5::init() {
    if (!openFrame(5)) return false;
    finishFrame();
    return true;
}

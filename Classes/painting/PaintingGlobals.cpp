/*
 * Start state of the shared modes: with section 0, touches draw no stroke.
 */
#include "painting/PaintingGlobals.h"

int Selected_Section = 0;
bool Eraser_On = false;
int brushSize = 1;

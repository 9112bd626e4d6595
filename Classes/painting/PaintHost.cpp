/*
 * Logs the current level number when a finished painting reaches a hook that the scene of that
 * level has not overridden.
 */
#include "painting/PaintHost.h"

#include <engine/base/log.h>

#include "shell/Globals.h"

void PaintHost::Change_Wall_Paint_effect() {
    engine::log("PaintHost: level %d has no Change_Wall_Paint_effect", Which_Level);
}

void PaintHost::Change_Wall_Paint() {
    engine::log("PaintHost: level %d has no Change_Wall_Paint", Which_Level);
}

void PaintHost::Paint_Wall() { engine::log("PaintHost: level %d has no Paint_Wall", Which_Level); }

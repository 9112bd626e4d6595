#pragma once
// The game in an SDL2 window: a GLES2 context, the mouse as a finger (with
// Ctrl held a second finger mirrored about the window's centre, for
// two-finger moves), Escape or Backspace as the back key, focus loss and
// gain as background and foreground, SDL2_mixer sound.

namespace desktop {

struct RunOptions;

// Returns the exit status; without a display it says so (and how to run
// headless) and returns non-zero.
int runWindow(const RunOptions& options);

}  // namespace desktop

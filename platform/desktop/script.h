#pragma once
// The headless run's script: one command a line.
//
//   wait SECONDS               let game time pass (whole frames of 1/60 s)
//   tap X Y                    finger 0 down, then up (a frame each)
//   down X Y [ID]              one finger (default 0), one frame
//   move X Y [ID]
//   up X Y [ID]
//   drag X1 Y1 X2 Y2 SECONDS   down, a move a frame for SECONDS, up
//   pinch AX AY BX BY AX2 AY2 BX2 BY2 SECONDS
//                              fingers 0 and 1 down at A and B together, moved
//                              together a frame at a time to A2 and B2, up
//   back                       the back key
//   pause / resume             the app goes to the background / comes back
//   host ad-available | video-shown | share-done | banner TEXT
//   shot FILE.png              the screen as a picture
//   dump FILE.json             the game's state
//   # comment
//
// Coordinates are design units: 0..768 across, 0..1024 up, origin bottom
// left. File names and the banner text are the rest of the line.

#include <string>
#include <string_view>
#include <vector>

#include "engine/host/callbacks.h"

namespace desktop {

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Drag, Pinch, Back, Pause, Resume, Host, Shot, Dump };
    Kind kind = Kind::Wait;
    int line = 0;
    float x = 0, y = 0, x2 = 0, y2 = 0;
    float x3 = 0, y3 = 0, x4 = 0, y4 = 0;  // a pinch's ends
    double seconds = 0;
    int id = 0;
    engine::host::CallbackKind host = engine::host::CallbackKind::AdAvailable;
    std::string text;  // file name, or the banner text

    bool operator==(const ScriptCommand&) const = default;
};

struct Script {
    std::vector<ScriptCommand> commands;
    // One entry per bad line: "LINE: what is wrong" (prefixed with the file
    // name by loadScript).
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Longest wait a line (or --seconds) may ask for: a typo such as
// "wait 60000" should not hang a run for hours.
inline constexpr double kMaxScriptWait = 3600;

// The highest finger id a script may use.
inline constexpr int kMaxScriptFinger = 9;

Script parseScript(std::string_view text);
// Reads and parses a file; a file that cannot be read (missing, a folder, a
// device, a pipe, over kMaxTextFileBytes) is one error.
Script loadScript(const std::string& path);

}  // namespace desktop

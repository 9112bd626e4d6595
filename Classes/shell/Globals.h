#pragma once
// The game's shared state. Scenes and pop-ups talk to each other through
// these globals, so they keep the names the rest of the game uses. Nothing
// here is saved: it lives as long as the process.
//
// Flags are bytes holding 0 or 1. Arrays indexed by level or food number
// leave entry 0 unused.

#include <engine/base/color.h>
#include <engine/base/geometry.h>
#include <engine/base/ref.h>

#include <string>
#include <type_traits>
#include <vector>

// The nodes that globals point at (held weakly).
class Common_Ending_Story;
class HintAnimation;
class ParticleSetup;
class Phase5_Common_Decoration_Screen;
class SettingPanel;
class Treatment_Bord;

// The tag under which a pop-up layer is added to its scene.
constexpr int PopupTag = 5000000;

constexpr int PaletteSize = 50;
constexpr int PaletteColours = 21;  // entries 0..20 are filled at launch

// Whether the headless state dump lists a global.
enum class GlobalDump { Dumped, Hidden };

// Every global, declared from its one definition in Globals.def (read that
// file for what each one means and where it starts).
#define GLOBAL(type, name, dump, ...) extern std::type_identity_t<type> name;
#include "shell/Globals.def"
#undef GLOBAL

// Design-space factors, from My_ScreenSize at the time of the call.
float designFactorX();
float designFactorY();
float designFactorUniform();
// A design position placed by the factors.
engine::Point designPoint(float x, float y);

// Palette entry as the colour it draws (each channel truncated to 8 bits).
// Out-of-range entries draw black.
engine::Color3B paletteColor(int entry);

// Fills entries 0..20 of the palette (the launch does this).
void fillPalette();

// Puts every global back to its start value, the one it holds at process
// start (a fresh game in tests).
void resetGlobals();

// Every Dumped global by name, in table order, for the headless state dump.
// Scalars have one value and an empty shape; arrays list their entries row
// by row; a size is {width, height} of shape {2}.
struct GlobalValue {
    std::string name;
    std::vector<double> values;
    std::vector<int> shape;
};
std::vector<GlobalValue> listGlobals();

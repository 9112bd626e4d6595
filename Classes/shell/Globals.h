#pragma once
// The game's shared state. Scenes and pop-ups talk to each other through
// these globals, so they keep the names the rest of the game uses. Nothing
// here is saved: it lives as long as the process.
//
// Flags are bytes holding 0 or 1. Arrays indexed by level or food number
// leave entry 0 unused.

#include <engine/base/color.h>
#include <engine/base/geometry.h>

#include <string>
#include <vector>

// The tag under which a pop-up layer is added to its scene.
constexpr int PopupTag = 5000000;

// Design space: every position is written for 768 x 1024; the launch sets
// this and nothing changes it afterwards.
extern engine::Size My_ScreenSize;

extern int Which_Level;                 // 1..12; 0 on the title screen
extern int Treatment_Donetool[15][15];  // [level][task 1..5] = 1 when done

// A pop-up of that kind is open: scenes and the settings fan ignore input.
extern bool isTreatment;
extern bool isPaintPopUp;
extern bool isClothPopUp;
extern bool isInjurtyPopUp;
extern bool isShoosePopUp;
extern bool isFoodPopUp;
extern bool isLiceOpen;
extern bool isHairOpen;
extern bool isMakeupOpen;
extern bool isPurseOpen;
extern bool isDressup;

// Touch guards.
extern bool IsKeyback;
extern bool P1_Back_Touch_Manage;
extern bool P5_Back_Touch_Manage;
extern int isPopupOpen;

// What the player chose in a pop-up.
extern int Selected_Shoose;
extern int SelectedChotli;  // starts at 1
extern int Selected_Plate;
extern int Selected_Injury;
extern int SelectedDress;
extern int SelectedShoes;
extern int SelectedCrown;
extern int SelectedNeckless;
extern int SelectedShocks;
extern int SelectedEairRing;
extern int SelectedBracelet;
extern int SelectedBag;
extern int SelectedLips;
extern int SelectedBlush;
extern int SelectedGlitter;
extern int SelectedEyelower;
extern int SelectedEyeupper;
extern int SelectedSticker;

// Palette: entries 0..20 are filled at launch. Readers pack an entry into an
// 8-bit channel (Bcolor[2] is held as 413 and draws as 157): use paletteColor.
constexpr int PaletteSize = 50;
constexpr int PaletteColours = 21;
extern int Rcolor[PaletteSize];
extern int Gcolor[PaletteSize];
extern int Bcolor[PaletteSize];
extern int selected_Color;       // pencil: 1 rainbow, 2 eraser, 3..20 palette
extern int selected_Color_Bord;  // board: 0 white, 1..20 palette
extern int MultiR;
extern int MultiG;
extern int MultiB;

extern float ScalePixels;  // percentage of the height the banner leaves; 100

extern int isBackground_SoundOn;  // 1 on
extern int isEffect_SoundOn;      // 1 on

extern int LanguageID;  // index into DeviceLanguageCodes; 13 (en)

// Painting guards and the picture chooser.
extern bool isPaintImage;
extern bool ISCapture;
extern bool Allow_DeletImag;
extern int Select_Image;  // 1..8
// The colouring studio's modes that its canvas reads.
extern int Selected_Section;  // 2 brush, 1 paint pot, 100 stickers
extern bool Eraser_On;        // the brush and the fill erase
extern int brushSize;         // stamp spacing: 1 -> every 6 units, 3 -> every unit, else 3

extern bool isMultiLanguagePopupOpen;
extern bool isMainScreen;

// The kitchen's shared state (index 1..5 = the food number).
extern int Which_Number_Item_isProcessing;
extern bool P5_Item_Complete_Or_Not[10];
extern bool P5_Check_Complete_Or_Not[10];
extern bool Dish_Visible_or_Not[10];
extern int P5_Which_Dish_Select[10];
extern int P5_Which_Napkin_Select[10];
extern int P5_Which_Strow_Select[10];
extern int P5_Which_Fruite_Flavour_Select;
extern int P5_Which_Juice_Select;
extern int P5_Which_Icecream_Select;
extern int P5_Which_Burger_Select;
extern int Which_burger1;
extern int P5_Which_Pizza_Veriaty_Select;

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

// Puts every global back to its value at process start (a fresh game in tests).
void resetGlobals();

// Every global by name, for the headless state dump. Scalars have one value
// and an empty shape; arrays list their entries row by row.
struct GlobalValue {
    std::string name;
    std::vector<double> values;
    std::vector<int> shape;
};
std::vector<GlobalValue> listGlobals();

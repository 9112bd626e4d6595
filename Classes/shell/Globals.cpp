#include "shell/Globals.h"

#include <algorithm>

namespace {
// The globals that do not start at zero.
constexpr int kSelectedChotli = 1;
constexpr float kScalePixels = 100.0f;
constexpr int kSoundOn = 1;
constexpr int kLanguageID = 13;
constexpr int kSelectImage = 1;
// The kitchen's plate, napkin and straw choices before its first scene.
constexpr int kKitchenChoice[10] = {0, -1, -1, -1, -1, -1, -1, 0, 0, 0};
}  // namespace

engine::Size My_ScreenSize;

int Which_Level = 0;
int Treatment_Donetool[15][15] = {};

bool isTreatment = false;
bool isPaintPopUp = false;
bool isClothPopUp = false;
bool isInjurtyPopUp = false;
bool isShoosePopUp = false;
bool isFoodPopUp = false;
bool isLiceOpen = false;
bool isHairOpen = false;
bool isMakeupOpen = false;
bool isPurseOpen = false;
bool isDressup = false;

bool IsKeyback = false;
bool P1_Back_Touch_Manage = false;
bool P5_Back_Touch_Manage = false;
int isPopupOpen = 0;

int Selected_Shoose = 0;
int SelectedChotli = kSelectedChotli;
int Selected_Plate = 0;
int Selected_Injury = 0;
int SelectedDress = 0;
int SelectedShoes = 0;
int SelectedCrown = 0;
int SelectedNeckless = 0;
int SelectedShocks = 0;
int SelectedEairRing = 0;
int SelectedBracelet = 0;
int SelectedBag = 0;
int SelectedLips = 0;
int SelectedBlush = 0;
int SelectedGlitter = 0;
int SelectedEyelower = 0;
int SelectedEyeupper = 0;
int SelectedSticker = 0;

int Rcolor[PaletteSize] = {};
int Gcolor[PaletteSize] = {};
int Bcolor[PaletteSize] = {};
int selected_Color = 0;
int selected_Color_Bord = 0;
int MultiR = 0;
int MultiG = 0;
int MultiB = 0;

float ScalePixels = kScalePixels;

int isBackground_SoundOn = kSoundOn;
int isEffect_SoundOn = kSoundOn;

int LanguageID = kLanguageID;

bool isPaintImage = false;
bool ISCapture = false;
bool Allow_DeletImag = false;
int Select_Image = kSelectImage;
int Selected_Section = 0;
bool Eraser_On = false;
int brushSize = 1;

bool isMultiLanguagePopupOpen = false;
bool isMainScreen = false;

int Which_Number_Item_isProcessing = 0;
bool P5_Item_Complete_Or_Not[10] = {};
bool P5_Check_Complete_Or_Not[10] = {};
bool Dish_Visible_or_Not[10] = {};
int P5_Which_Dish_Select[10] = {0, -1, -1, -1, -1, -1, -1, 0, 0, 0};
int P5_Which_Napkin_Select[10] = {0, -1, -1, -1, -1, -1, -1, 0, 0, 0};
int P5_Which_Strow_Select[10] = {0, -1, -1, -1, -1, -1, -1, 0, 0, 0};
int P5_Which_Fruite_Flavour_Select = 0;
int P5_Which_Juice_Select = 0;
int P5_Which_Icecream_Select = 0;
int P5_Which_Burger_Select = 0;
int Which_burger1 = 0;
int P5_Which_Pizza_Veriaty_Select = 0;

namespace {

// One table drives both the dump and the reset, so a global added to one
// cannot be forgotten by the other.
struct Entry {
    const char* name;
    enum Kind { Int, Bool, Float, SizeXY } kind;
    void* data;
    std::vector<int> shape;  // empty for a scalar

    int count() const {
        int n = 1;
        for (int s : shape) n *= s;
        return n;
    }
};

const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = {
        {"My_ScreenSize", Entry::SizeXY, &My_ScreenSize, {2}},
        {"Which_Level", Entry::Int, &Which_Level, {}},
        {"Treatment_Donetool", Entry::Int, Treatment_Donetool, {15, 15}},
        {"isTreatment", Entry::Bool, &isTreatment, {}},
        {"isPaintPopUp", Entry::Bool, &isPaintPopUp, {}},
        {"isClothPopUp", Entry::Bool, &isClothPopUp, {}},
        {"isInjurtyPopUp", Entry::Bool, &isInjurtyPopUp, {}},
        {"isShoosePopUp", Entry::Bool, &isShoosePopUp, {}},
        {"isFoodPopUp", Entry::Bool, &isFoodPopUp, {}},
        {"isLiceOpen", Entry::Bool, &isLiceOpen, {}},
        {"isHairOpen", Entry::Bool, &isHairOpen, {}},
        {"isMakeupOpen", Entry::Bool, &isMakeupOpen, {}},
        {"isPurseOpen", Entry::Bool, &isPurseOpen, {}},
        {"isDressup", Entry::Bool, &isDressup, {}},
        {"IsKeyback", Entry::Bool, &IsKeyback, {}},
        {"P1_Back_Touch_Manage", Entry::Bool, &P1_Back_Touch_Manage, {}},
        {"P5_Back_Touch_Manage", Entry::Bool, &P5_Back_Touch_Manage, {}},
        {"isPopupOpen", Entry::Int, &isPopupOpen, {}},
        {"Selected_Shoose", Entry::Int, &Selected_Shoose, {}},
        {"SelectedChotli", Entry::Int, &SelectedChotli, {}},
        {"Selected_Plate", Entry::Int, &Selected_Plate, {}},
        {"Selected_Injury", Entry::Int, &Selected_Injury, {}},
        {"SelectedDress", Entry::Int, &SelectedDress, {}},
        {"SelectedShoes", Entry::Int, &SelectedShoes, {}},
        {"SelectedCrown", Entry::Int, &SelectedCrown, {}},
        {"SelectedNeckless", Entry::Int, &SelectedNeckless, {}},
        {"SelectedShocks", Entry::Int, &SelectedShocks, {}},
        {"SelectedEairRing", Entry::Int, &SelectedEairRing, {}},
        {"SelectedBracelet", Entry::Int, &SelectedBracelet, {}},
        {"SelectedBag", Entry::Int, &SelectedBag, {}},
        {"SelectedLips", Entry::Int, &SelectedLips, {}},
        {"SelectedBlush", Entry::Int, &SelectedBlush, {}},
        {"SelectedGlitter", Entry::Int, &SelectedGlitter, {}},
        {"SelectedEyelower", Entry::Int, &SelectedEyelower, {}},
        {"SelectedEyeupper", Entry::Int, &SelectedEyeupper, {}},
        {"SelectedSticker", Entry::Int, &SelectedSticker, {}},
        {"Rcolor", Entry::Int, Rcolor, {PaletteSize}},
        {"Gcolor", Entry::Int, Gcolor, {PaletteSize}},
        {"Bcolor", Entry::Int, Bcolor, {PaletteSize}},
        {"selected_Color", Entry::Int, &selected_Color, {}},
        {"selected_Color_Bord", Entry::Int, &selected_Color_Bord, {}},
        {"MultiR", Entry::Int, &MultiR, {}},
        {"MultiG", Entry::Int, &MultiG, {}},
        {"MultiB", Entry::Int, &MultiB, {}},
        {"ScalePixels", Entry::Float, &ScalePixels, {}},
        {"isBackground_SoundOn", Entry::Int, &isBackground_SoundOn, {}},
        {"isEffect_SoundOn", Entry::Int, &isEffect_SoundOn, {}},
        {"LanguageID", Entry::Int, &LanguageID, {}},
        {"isPaintImage", Entry::Bool, &isPaintImage, {}},
        {"ISCapture", Entry::Bool, &ISCapture, {}},
        {"Allow_DeletImag", Entry::Bool, &Allow_DeletImag, {}},
        {"Select_Image", Entry::Int, &Select_Image, {}},
        {"Selected_Section", Entry::Int, &Selected_Section, {}},
        {"Eraser_On", Entry::Bool, &Eraser_On, {}},
        {"brushSize", Entry::Int, &brushSize, {}},
        {"isMultiLanguagePopupOpen", Entry::Bool, &isMultiLanguagePopupOpen, {}},
        {"isMainScreen", Entry::Bool, &isMainScreen, {}},
        {"Which_Number_Item_isProcessing", Entry::Int, &Which_Number_Item_isProcessing, {}},
        {"P5_Item_Complete_Or_Not", Entry::Bool, P5_Item_Complete_Or_Not, {10}},
        {"P5_Check_Complete_Or_Not", Entry::Bool, P5_Check_Complete_Or_Not, {10}},
        {"Dish_Visible_or_Not", Entry::Bool, Dish_Visible_or_Not, {10}},
        {"P5_Which_Dish_Select", Entry::Int, P5_Which_Dish_Select, {10}},
        {"P5_Which_Napkin_Select", Entry::Int, P5_Which_Napkin_Select, {10}},
        {"P5_Which_Strow_Select", Entry::Int, P5_Which_Strow_Select, {10}},
        {"P5_Which_Fruite_Flavour_Select", Entry::Int, &P5_Which_Fruite_Flavour_Select, {}},
        {"P5_Which_Juice_Select", Entry::Int, &P5_Which_Juice_Select, {}},
        {"P5_Which_Icecream_Select", Entry::Int, &P5_Which_Icecream_Select, {}},
        {"P5_Which_Burger_Select", Entry::Int, &P5_Which_Burger_Select, {}},
        {"Which_burger1", Entry::Int, &Which_burger1, {}},
        {"P5_Which_Pizza_Veriaty_Select", Entry::Int, &P5_Which_Pizza_Veriaty_Select, {}},
    };
    return entries;
}

}  // namespace

float designFactorX() {
    const float w = My_ScreenSize.width, h = My_ScreenSize.height;
    return w / (w < h ? 768.0f : 1024.0f);
}

float designFactorY() {
    const float w = My_ScreenSize.width, h = My_ScreenSize.height;
    return h / (w > h ? 768.0f : 1024.0f);
}

float designFactorUniform() { return (designFactorX() + designFactorY()) / 2; }

engine::Point designPoint(float x, float y) { return {x * designFactorX(), y * designFactorY()}; }

engine::Color3B paletteColor(int entry) {
    if (entry < 0 || entry >= PaletteSize) return {0, 0, 0};
    return {static_cast<uint8_t>(Rcolor[entry]), static_cast<uint8_t>(Gcolor[entry]),
            static_cast<uint8_t>(Bcolor[entry])};
}

void fillPalette() {
    static constexpr int rgb[PaletteColours][3] = {
        {255, 255, 255}, {0, 174, 255},  {33, 158, 413}, {180, 238, 242}, {50, 209, 57},   {247, 195, 240},
        {253, 177, 103}, {216, 95, 200}, {252, 75, 45},  {135, 40, 174},  {255, 238, 107}, {200, 45, 162},
        {159, 33, 154},  {132, 4, 37},   {244, 85, 15},  {192, 68, 0},    {150, 245, 175}, {254, 248, 151},
        {255, 145, 183}, {245, 219, 0},  {231, 158, 3},
    };
    for (int i = 0; i < PaletteColours; ++i) {
        Rcolor[i] = rgb[i][0];
        Gcolor[i] = rgb[i][1];
        Bcolor[i] = rgb[i][2];
    }
}

void resetGlobals() {
    for (const Entry& e : table()) {
        const int n = e.count();
        switch (e.kind) {
            case Entry::Int:
                std::fill_n(static_cast<int*>(e.data), n, 0);
                break;
            case Entry::Bool:
                std::fill_n(static_cast<bool*>(e.data), n, false);
                break;
            case Entry::Float:
                std::fill_n(static_cast<float*>(e.data), n, 0.0f);
                break;
            case Entry::SizeXY:
                *static_cast<engine::Size*>(e.data) = {};
                break;
        }
    }
    SelectedChotli = kSelectedChotli;
    ScalePixels = kScalePixels;
    isBackground_SoundOn = kSoundOn;
    isEffect_SoundOn = kSoundOn;
    LanguageID = kLanguageID;
    Select_Image = kSelectImage;
    Selected_Section = 0;
    Eraser_On = false;
    brushSize = 1;
    std::copy_n(kKitchenChoice, 10, P5_Which_Dish_Select);
    std::copy_n(kKitchenChoice, 10, P5_Which_Napkin_Select);
    std::copy_n(kKitchenChoice, 10, P5_Which_Strow_Select);
}

std::vector<GlobalValue> listGlobals() {
    std::vector<GlobalValue> out;
    out.reserve(table().size());
    for (const Entry& e : table()) {
        GlobalValue v{e.name, {}, e.shape};
        const int n = e.count();
        v.values.reserve(n);
        if (e.kind == Entry::SizeXY) {
            const auto* size = static_cast<const engine::Size*>(e.data);
            v.values = {size->width, size->height};
            out.push_back(std::move(v));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            switch (e.kind) {
                case Entry::Int:
                    v.values.push_back(static_cast<int*>(e.data)[i]);
                    break;
                case Entry::Bool:
                    v.values.push_back(static_cast<bool*>(e.data)[i] ? 1 : 0);
                    break;
                case Entry::Float:
                    v.values.push_back(static_cast<float*>(e.data)[i]);
                    break;
                case Entry::SizeXY:
                    break;
            }
        }
        out.push_back(std::move(v));
    }
    return out;
}

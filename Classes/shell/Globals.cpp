/*
 * Defines the shared globals and the helpers that reset them, list them and scale design positions
 * to the screen. The table in Globals.def is expanded three times here, with a different GLOBAL
 * macro each time: to define the variables, to assign their start values again and to list them. A
 * type used in the table must therefore suit assignStart() and, if it is Dumped, addValues() and
 * shapeOf() too.
 */
#include "shell/Globals.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#define GLOBAL(type, name, dump, ...) std::type_identity_t<type> name{__VA_ARGS__};
#include "shell/Globals.def"
#undef GLOBAL

namespace {

template <class T>
void assignStart(T& global, const T& start) {
    global = start;
}

// Built-in arrays cannot be assigned whole, so this goes entry by entry and recurses through
// nested arrays.
template <class T, std::size_t N>
void assignStart(T (&global)[N], const T (&start)[N]) {
    for (std::size_t i = 0; i < N; ++i) assignStart(global[i], start[i]);
}

void addValues(GlobalValue& g, int v) { g.values.push_back(v); }
void addValues(GlobalValue& g, bool v) { g.values.push_back(v ? 1 : 0); }
void addValues(GlobalValue& g, float v) { g.values.push_back(v); }
void addValues(GlobalValue& g, const engine::Size& v) {
    g.values.insert(g.values.end(), {v.width, v.height});
}

template <class T, std::size_t N>
void addValues(GlobalValue& g, const T (&array)[N]) {
    for (const T& entry : array) addValues(g, entry);
}

// The outer extent goes in front of the inner shape: int[3][4] gives {3, 4}, and an array of five
// sizes gives {5, 2}.
template <class T>
std::vector<int> shapeOf() {
    if constexpr (std::is_array_v<T>) {
        std::vector<int> shape = shapeOf<std::remove_extent_t<T>>();
        shape.insert(shape.begin(), static_cast<int>(std::extent_v<T>));
        return shape;
    } else if constexpr (std::is_same_v<T, engine::Size>) {
        return {2};
    } else {
        return {};
    }
}

// For a Hidden global the body is discarded at compile time, so its type needs no addValues()
// overload.
template <GlobalDump dump, class T>
void list(std::vector<GlobalValue>& out, const char* name, const T& global) {
    if constexpr (dump == GlobalDump::Dumped) {
        GlobalValue g{name, {}, shapeOf<T>()};
        addValues(g, global);
        out.push_back(std::move(g));
    }
}

}  // namespace

// The short side counts as 768 and the long side as 1024: a 1536 x 2048 screen gives 2 for both
// factors. A square screen divides by 1024 both ways.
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
    // Entry 2 has blue 413, which draws as 413 - 256 = 157.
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
#define GLOBAL(type, name, dump, ...) assignStart(name, std::type_identity_t<type>{__VA_ARGS__});
#include "shell/Globals.def"
#undef GLOBAL
}

std::vector<GlobalValue> listGlobals() {
    std::vector<GlobalValue> out;
#define GLOBAL(type, name, dump, ...) list<GlobalDump::dump>(out, #name, name);
#include "shell/Globals.def"
#undef GLOBAL
    return out;
}

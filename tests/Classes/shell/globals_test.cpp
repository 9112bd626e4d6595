/*
 * Checks the game's global variables through listGlobals(), which gives a name, a shape and a flat
 * list of numbers for each one. Snapshots of that list are compared around resetGlobals(), and
 * once more in a fresh process. The palette and the design factors are tested through the globals
 * they read, so fillPalette() or a screen size has to come first. Globals outlive a test, which is
 * why the tests that change them end with a reset or reset before their last snapshot.
 */
#include <cstdio>
#include <cstdlib>
#include <map>

#include "shell_fixture.h"

namespace {

// emplace() keeps the first entry of a name and drops a later one. A duplicate therefore makes the
// map smaller than the list, which the size check in the first test relies on.
std::map<std::string, GlobalValue> globalsByName() {
    std::map<std::string, GlobalValue> out;
    for (auto& g : listGlobals()) out.emplace(g.name, g);
    return out;
}

}  // namespace

TEST(Globals, StartValuesAndDumpAgree) {
    resetGlobals();
    const auto globals = globalsByName();
    EXPECT_EQ(globals.size(), listGlobals().size()) << "every name listed once";
    const std::pair<const char*, double> scalars[] = {
        {"Which_Level", 0},
        {"LanguageID", 13},
        {"ScalePixels", 100},
        {"SelectedChotli", 1},
        {"Select_Image", 1},
        {"isBackground_SoundOn", 1},
        {"isEffect_SoundOn", 1},
        {"isTreatment", 0},
        {"IsKeyback", 0},
        {"isPopupOpen", 0},
        {"Selected_Shoose", 0},
        {"selected_Color", 0},
        {"isMultiLanguagePopupOpen", 0},
        {"Which_burger1", 0},
    };
    for (auto [name, value] : scalars) {
        auto it = globals.find(name);
        ASSERT_NE(it, globals.end()) << name;
        // An empty shape with a single value marks a scalar; arrays carry their dimensions.
        EXPECT_TRUE(it->second.shape.empty()) << name;
        ASSERT_EQ(it->second.values.size(), 1u) << name;
        EXPECT_EQ(it->second.values[0], value) << name;
    }
    const auto& done = globals.at("Treatment_Donetool");
    EXPECT_EQ(done.shape, (std::vector<int>{15, 15}));
    // The table is flattened: 15 * 15 = 225 values.
    EXPECT_EQ(done.values.size(), 225u);
    EXPECT_EQ(globals.at("Rcolor").values, std::vector<double>(50, 0.0)) << "palette empty before launch";
    EXPECT_EQ(globals.at("My_ScreenSize").values, (std::vector<double>{0, 0}));
    // Only entries 1 to 6 start at -1; entry 0 and entries 7 to 9 start at 0.
    const std::vector<double> kitchen = {0, -1, -1, -1, -1, -1, -1, 0, 0, 0};
    for (const char* name : {"P5_Which_Dish_Select", "P5_Which_Napkin_Select", "P5_Which_Strow_Select"})
        EXPECT_EQ(globals.at(name).values, kitchen) << name;
}

TEST(Globals, ResetPutsEveryChangedValueBack) {
    resetGlobals();
    const auto before = listGlobals();
    // Each value has to differ from its start value, such as 29 against 13 for LanguageID, or it
    // would not be counted below.
    Which_Level = 7;
    Treatment_Donetool[7][3] = 1;
    LanguageID = 29;
    ScalePixels = 96;
    SelectedChotli = 4;
    isMakeupOpen = true;
    P5_Which_Dish_Select[2] = 5;
    My_ScreenSize = engine::Size(768, 1024);
    fillPalette();
    const auto changed = listGlobals();
    resetGlobals();
    const auto after = listGlobals();
    ASSERT_EQ(before.size(), after.size());
    int differed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Snapshots are matched by position, so the list must keep the same order from call to
        // call.
        EXPECT_EQ(before[i].values, after[i].values) << before[i].name;
        if (before[i].values != changed[i].values) ++differed;
    }
    // The eight assignments change one global each, and fillPalette() accounts for the other
    // three. A new global changed above needs this number raised.
    EXPECT_EQ(differed, 11) << "the dump saw every change";
}

TEST(Globals, PaletteHoldsTheTableAndEntryTwoDrawsAs157) {
    resetGlobals();
    fillPalette();
    EXPECT_EQ(Bcolor[2], 413);
    // A colour channel holds eight bits, so 413 wraps to 413 - 256 = 157 when the colour is built,
    // while the table keeps 413.
    EXPECT_EQ(paletteColor(2), (engine::Color3B{33, 158, 157}));
    EXPECT_EQ(paletteColor(0), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(paletteColor(13), (engine::Color3B{132, 4, 37}));
    EXPECT_EQ(paletteColor(20), (engine::Color3B{231, 158, 3}));
    EXPECT_EQ(Rcolor[21], 0) << "entries past 20 stay 0";
    EXPECT_EQ(paletteColor(-1), (engine::Color3B{0, 0, 0}));
    // The palette has 50 entries, so 50 is the first index past the end. Like -1 it gives black
    // instead of reading outside the arrays.
    EXPECT_EQ(paletteColor(50), (engine::Color3B{0, 0, 0}));
    resetGlobals();
}

TEST(Globals, DesignFactorsFollowTheScreenSize) {
    // In portrait x is measured against 768 and y against 1024: 384 / 768 = 0.5. The square screen
    // has both sides measured against 1024, so 768 / 1024 = 0.75 each way.
    struct Case {
        float w, h, fx, fy;
    } cases[] = {
        {768, 1024, 1, 1},    {1536, 2048, 2, 2},
        {1024, 768, 1, 1},  // landscape: x against 1024, y against 768
        {384, 1024, 0.5f, 1}, {768, 768, 0.75f, 0.75f},
    };
    for (auto c : cases) {
        My_ScreenSize = engine::Size(c.w, c.h);
        EXPECT_FLOAT_EQ(designFactorX(), c.fx) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designFactorY(), c.fy) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(designFactorUniform(), (c.fx + c.fy) / 2);
    }
    My_ScreenSize = engine::Size(1536, 2048);
    // Both factors are 2 here, so (384, 512) doubles to (768, 1024).
    EXPECT_EQ(designPoint(384, 512), engine::Point(768, 1024));
    resetGlobals();
}

// The death-test machinery runs the block in a new process of this program
// (re-executed, not forked), so the globals there hold their process-start
// values: the ones a freshly launched game starts from. They must be what
// resetGlobals() gives, or a test that resets would see another game.
TEST(Globals, AFreshProcessStartsWithTheResetValues) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process can only answer through its exit code: 0 when names and values all agree,
    // 1 otherwise. The name of the first global that differs goes to stderr, and the loop stops
    // there.
    EXPECT_EXIT(
        {
            const auto fresh = listGlobals();
            resetGlobals();
            const auto reset = listGlobals();
            bool same = fresh.size() == reset.size() && !fresh.empty();
            for (std::size_t i = 0; same && i < fresh.size(); ++i) {
                if (fresh[i].name == reset[i].name && fresh[i].values == reset[i].values) continue;
                std::fprintf(stderr, "%s starts other than it resets\n", fresh[i].name.c_str());
                same = false;
            }
            std::_Exit(same ? 0 : 1);  // no exit handlers: only the comparison decides
        },
        ::testing::ExitedWithCode(0), "");
}

/*
 * Checks the code that turns a string into wrapped lines and a four-byte-per-pixel bitmap, and the
 * font library that maps a font name to a file or to the DejaVu Sans fallback. Sizes are compared
 * with each other or with loose bounds, so the tests do not depend on exact glyph metrics. The
 * library is shared by all tests in the process, so the fixture puts its default locator back
 * before and after each one.
 */
#include "engine/text/text_raster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/text/font_library.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A zero side in dims is left to the text: {120, 0} wraps at 120 pixels and lets the height follow
// the number of lines.
TextDefinition def(float size, Size dims = {}, TextHAlignment h = TextHAlignment::Left) {
    TextDefinition d;
    d.fontName = "DejaVuSans";  // not in any asset folder: the fallback draws it
    d.fontSize = size;
    d.dimensions = dims;
    d.hAlign = h;
    return d;
}

// First and last columns holding ink.
std::pair<int, int> inkColumns(const TextBitmap& b) {
    // On a bitmap without ink, first stays at the width and last at -1, so first is greater than
    // last. Alpha is the fourth byte of a pixel: in a 300 wide bitmap, x = 2 and y = 1 is byte
    // (300 + 2) * 4 + 3 = 1211.
    int first = b.width, last = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.pixels[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

class TextRaster : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        FontLibrary::instance().setLocator(nullptr);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("mv_text_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A test's locator may capture its local variables by reference, so it must not outlive
        // the test.
        FontLibrary::instance().setLocator(nullptr);
        fs::remove_all(dir_);
        logbook::setEcho(true);
    }
    fs::path dir_;
};

TEST_F(TextRaster, EmptyTextIsTwoByTwoAndTransparent) {
    TextBitmap b = rasterizeText("", def(30));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    // 2 * 2 pixels of four bytes each.
    ASSERT_EQ(b.pixels.size(), 16u);
    for (uint8_t p : b.pixels) EXPECT_EQ(p, 0);
}

TEST_F(TextRaster, WidthGrowsWithTextAndSizeAndIsDeterministic) {
    TextBitmap a = rasterizeText("Hello", def(30));
    TextBitmap ab = rasterizeText("Hello there", def(30));
    TextBitmap small = rasterizeText("Hello there", def(15));
    TextBitmap again = rasterizeText("Hello there", def(30));
    EXPECT_GT(a.width, 30);
    EXPECT_GT(ab.width, a.width);
    EXPECT_LT(small.width, ab.width);
    EXPECT_NEAR(small.width * 2.0, ab.width, 4.0);  // advances scale with the size
    EXPECT_LT(small.height, ab.height);
    EXPECT_EQ(again.width, ab.width);
    EXPECT_EQ(again.height, ab.height);
    EXPECT_EQ(again.pixels, ab.pixels);
    ASSERT_EQ(ab.lines.size(), 1u);
    EXPECT_EQ(ab.lines[0], "Hello there");
}

TEST_F(TextRaster, WhiteGlyphsWithPremultipliedCoverage) {
    TextBitmap b = rasterizeText("Ag", def(40));
    size_t inked = 0;
    bool solid = false;
    // White multiplied by its coverage is the coverage itself, so the four bytes of a pixel are
    // equal: half covered gives about 128 in each.
    for (size_t i = 0; i < b.pixels.size(); i += 4) {
        EXPECT_EQ(b.pixels[i], b.pixels[i + 3]);
        EXPECT_EQ(b.pixels[i + 1], b.pixels[i + 3]);
        EXPECT_EQ(b.pixels[i + 2], b.pixels[i + 3]);
        if (b.pixels[i + 3]) ++inked;
        if (b.pixels[i + 3] == 255) solid = true;
    }
    EXPECT_GT(inked, 100u);
    EXPECT_TRUE(solid);
}

TEST_F(TextRaster, WrapsWordsInsideTheGivenWidth) {
    // Drawn without a width the text is one line, so the height of this bitmap is the height of a
    // line.
    TextBitmap one = rasterizeText("the quick brown fox jumps", def(20));
    TextBitmap b = rasterizeText("the quick brown fox jumps", def(20, {120, 0}));
    EXPECT_EQ(b.width, 120);
    ASSERT_GT(b.lines.size(), 1u);
    EXPECT_EQ(b.height, one.height * static_cast<int>(b.lines.size()));
    std::string joined;
    for (const auto& l : b.lines) {
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
        // Each line is drawn again without a limit to measure its natural width, because the
        // wrapped bitmap is 120 wide whatever the lines measure.
        EXPECT_LE(rasterizeText(l, def(20)).width, 120) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    // The space at a break belongs to neither line; putting one back between the lines must give
    // the original text.
    EXPECT_EQ(joined, "the quick brown fox jumps");
}

TEST_F(TextRaster, BreaksAWordLongerThanTheWidthAndKeepsNewlines) {
    TextBitmap b = rasterizeText("abcdefghijklmnopqrstuvwxyz", def(20, {60, 0}));
    ASSERT_GT(b.lines.size(), 2u);
    std::string joined;
    // Joined without a separator: breaking inside a word may neither drop a letter nor add a
    // hyphen.
    for (const auto& l : b.lines) joined += l;
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");

    TextBitmap nl = rasterizeText("one\ntwo\n\nfour", def(20));
    ASSERT_EQ(nl.lines.size(), 4u);
    // Two newlines in a row keep an empty line between them.
    EXPECT_EQ(nl.lines[2], "");
    EXPECT_EQ(nl.lines[3], "four");
}

TEST_F(TextRaster, FixedHeightAndHorizontalAlignment) {
    Size box{300, 80};
    auto [lf, ll] = inkColumns(rasterizeText("Hi", def(20, box, TextHAlignment::Left)));
    auto [cf, cl] = inkColumns(rasterizeText("Hi", def(20, box, TextHAlignment::Center)));
    auto [rf, rl] = inkColumns(rasterizeText("Hi", def(20, box, TextHAlignment::Right)));
    EXPECT_LT(lf, 5);
    // The middle of a 300 wide box is 150. The margin allows for the blank space glyphs carry at
    // their sides, since only ink is measured.
    EXPECT_NEAR((cf + cl) / 2.0, 150.0, 6.0);
    EXPECT_GT(rl, 290);
    TextBitmap b = rasterizeText("Hi", def(20, box));
    EXPECT_EQ(b.width, 300);
    EXPECT_EQ(b.height, 80);
}

TEST_F(TextRaster, MissingFontFallsBackWithOneLogLinePerName) {
    logbook::clear();
    TextBitmap a = rasterizeText("abc", def(20));
    TextDefinition missing = def(20);
    missing.fontName = "NoSuchFontAnywhere";
    TextBitmap b = rasterizeText("abc", missing);
    rasterizeText("abcd", missing);
    // Two different strings were drawn with the missing name, yet it is reported once.
    EXPECT_EQ(logbook::count("Label: font \"NoSuchFontAnywhere\" not found, using DejaVu Sans"), 1u);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(TextRaster, FontsAreFoundThroughTheLocatorByNameWithTtfAdded) {
    fs::copy_file(FontLibrary::fallbackPath(), dir_ / "Story.ttf");
    std::ofstream(dir_ / "Broken.ttf") << "not a font";
    std::vector<std::string> asked;
    // The locator receives a file name and answers with a path, or with "" when it has none.
    FontLibrary::instance().setLocator([&](const std::string& file) -> std::string {
        asked.push_back(file);
        fs::path p = dir_ / file;
        return fs::exists(p) ? p.string() : "";
    });
    logbook::clear();
    TextDefinition story = def(20);
    story.fontName = "Story";
    EXPECT_EQ(FontLibrary::instance().resolve("Story"), (dir_ / "Story.ttf").string());
    EXPECT_GT(rasterizeText("abc", story).width, 10);
    EXPECT_EQ(FontLibrary::instance().resolve("Broken.ttf"), FontLibrary::fallbackPath());
    // The one line is for Broken.ttf, which was found but is not a font; Story resolves silently.
    EXPECT_EQ(logbook::lines().size(), 1u);
    EXPECT_TRUE(logbook::contains("Label: font \"Broken.ttf\" unreadable"));
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Story.ttf");
    // Story was resolved and then drawn before this, so a second question about Broken.ttf shows
    // that the first answer was remembered. A name that already ends in .ttf is asked for as it
    // is.
    EXPECT_EQ(asked[1], "Broken.ttf");
}

TEST_F(TextRaster, OddInputDoesNotBreakLayout) {
    // Invalid UTF-8, control characters, absurd sizes.
    TextBitmap bad = rasterizeText("a\xff\xc3(b\xe2\x82", def(20));
    EXPECT_GT(bad.width, 2);
    TextBitmap tiny = rasterizeText("abc", def(0));
    EXPECT_GE(tiny.width, 1);
    // A NaN width and a negative height must act as no limit, leaving the text on one line.
    TextBitmap nan = rasterizeText("abc", def(20, {std::nanf(""), -5}));
    EXPECT_EQ(nan.lines.size(), 1u);
    TextBitmap spaces = rasterizeText("   ", def(20, {10, 0}));
    EXPECT_GE(spaces.width, 1);
    TextBitmap unicode = rasterizeText("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", def(20));
    EXPECT_EQ(unicode.lines[0], "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82");
}

}  // namespace

namespace {
TEST_F(TextRaster, DefaultLocatorSearchesTheAssetFolders) {
    fs::create_directories(dir_ / "fonts");
    fs::copy_file(FontLibrary::fallbackPath(), dir_ / "fonts" / "Verdana.ttf");
    auto saved = FileUtils::getInstance()->getSearchPaths();
    logbook::clear();
    // This failed lookup comes first on purpose: its answer must be dropped when the search paths
    // change below.
    EXPECT_EQ(FontLibrary::instance().resolve("Verdana"), FontLibrary::fallbackPath());
    FileUtils::getInstance()->setSearchPaths({dir_.string()});  // new folders: looked up again
    EXPECT_EQ(FontLibrary::instance().resolve("Verdana"), (dir_ / "fonts" / "Verdana.ttf").string());
    // A name with a folder part is not reduced to its last part, or it would find
    // fonts/Verdana.ttf.
    EXPECT_EQ(FontLibrary::instance().resolve("../Verdana"), FontLibrary::fallbackPath());
    // The search paths belong to the whole process, so later tests need the old ones back.
    FileUtils::getInstance()->setSearchPaths(saved);
    EXPECT_LE(logbook::count("not found, using DejaVu Sans"), 2u);
    EXPECT_TRUE(logbook::contains("Label: font \"../Verdana\" not found"));
}
}  // namespace

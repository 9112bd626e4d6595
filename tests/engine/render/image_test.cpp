/*
 * Checks that images survive being written to PNG and read back, and that bad input or an
 * unwritable target is reported as failure. Pictures are built from 0xRRGGBBAA lists, sent through
 * a file in a per-test folder or an in-memory buffer, and compared as the same kind of list.
 * Colour types other than RGBA are written by libpng directly, so for those the reader is tested
 * independently of the image class's own writer.
 */
#include <png.h>

#include <cstring>
#include <fstream>

#include "render_test_util.h"

using engine::Image;

namespace {

// RGBA with every alpha kind: opaque, transparent, half.
const std::vector<uint32_t> k2x2 = {0xFF000080, 0x00FF00FF, 0x0000FF00, 0x12345678};
// Colours under low or zero alpha are deliberate: premultiplying 0x01020304 would round its red, 1
// * 4 / 255, down to 0, and 0xFFFF0000 would lose its colour entirely. An exact match therefore
// requires straight alpha all the way through.
const std::vector<uint32_t> k4x4 = {
    0x000000FF, 0xFFFFFFFF, 0x80808080, 0x01020304, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF0000,
    0x10203040, 0x50607080, 0x90A0B0C0, 0xD0E0F0FF, 0xFEDCBA98, 0x76543210, 0x00000000, 0xABCDEF01};

}  // namespace

TEST(Image, PngRoundTripWithAlphaIsExact) {
    auto dir = rtest::tempDir("image_rt");
    for (auto [w, h, px] : {std::tuple{2u, 2u, k2x2}, std::tuple{4u, 4u, k4x4}}) {
        Image src = rtest::makeImage(w, h, px);
        std::string path = (dir / ("rt" + std::to_string(w) + ".png")).string();
        ASSERT_TRUE(src.saveToFile(path, true));
        Image back;
        ASSERT_TRUE(back.initWithFile(path)) << back.error();
        EXPECT_EQ(back.width(), w);
        EXPECT_EQ(back.height(), h);
        EXPECT_TRUE(back.sourceHadAlpha());
        EXPECT_EQ(rtest::pixelsOf(back), px);
    }
}

// Dropping alpha must neither blend nor scale the colour: 0x80808080 comes back as 0x808080FF.
TEST(Image, PngWithoutAlphaKeepsColourAndReadsOpaque) {
    auto dir = rtest::tempDir("image_rgb");
    Image src = rtest::makeImage(4, 4, k4x4);
    std::string path = (dir / "rgb.png").string();
    ASSERT_TRUE(src.saveToFile(path, false));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_FALSE(back.sourceHadAlpha());
    for (std::size_t i = 0; i < k4x4.size(); ++i)
        EXPECT_EQ(rtest::pixelsOf(back)[i], (k4x4[i] & 0xFFFFFF00u) | 0xFF) << i;
}

TEST(Image, ReadsGreyAndPalettePngsAsRgba) {
    // Files of other colour types, written by libpng directly.
    auto dir = rtest::tempDir("image_types");
    const uint8_t grey[4] = {0, 85, 170, 255};
    png_image pi;
    // libpng's simplified API expects the control structure zeroed and its version set before use.
    // It is reset again before the second write so nothing carries over from the first.
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = 2;
    pi.height = 2;
    pi.format = PNG_FORMAT_GRAY;
    std::string path = (dir / "grey.png").string();
    // A row stride of 0 means tightly packed rows, and grey needs no colour map. Grey 85 is 0x55,
    // so it reads back as 0x555555FF.
    ASSERT_TRUE(png_image_write_to_file(&pi, path.c_str(), 0, grey, 0, nullptr));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(rtest::pixelsOf(back), (std::vector<uint32_t>{0x000000FF, 0x555555FF, 0xAAAAAAFF, 0xFFFFFFFF}));

    // A colour-mapped file with a transparent entry.
    const uint8_t index[4] = {0, 1, 1, 0};
    // Entry 0 is opaque red and entry 1 is blue with alpha 0. The blue must survive reading,
    // giving 0x0000FF00 and not plain zero.
    const uint8_t map[8] = {255, 0, 0, 255, 0, 0, 255, 0};
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = 2;
    pi.height = 2;
    pi.format = PNG_FORMAT_RGBA_COLORMAP;
    pi.colormap_entries = 2;
    path = (dir / "palette.png").string();
    ASSERT_TRUE(png_image_write_to_file(&pi, path.c_str(), 0, index, 0, map));
    // Reuses the image that held the grey picture, so a second load must replace both the pixels
    // and the alpha flag.
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_TRUE(back.sourceHadAlpha());
    EXPECT_EQ(rtest::pixelsOf(back), (std::vector<uint32_t>{0xFF0000FF, 0x0000FF00, 0x0000FF00, 0xFF0000FF}));
}

TEST(Image, BadInputFailsCleanly) {
    auto dir = rtest::tempDir("image_bad");
    std::vector<uint8_t> good = rtest::makeImage(4, 4, k4x4).encodePng(true);
    // Guards the loop below, which starts at byte 40 and would otherwise corrupt nothing.
    ASSERT_GT(good.size(), 40u);

    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> badBody = good;
    // The PNG signature (8 bytes) and the IHDR chunk (25 bytes) end at byte 33, so starting at 40
    // leaves the dimensions readable and makes decoding fail later on.
    for (std::size_t i = 40; i < badBody.size(); ++i) badBody[i] ^= 0x5A;  // header fine, data ruined
    std::vector<uint8_t> notPng = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    for (const auto* bytes : {&truncated, &badBody, &notPng}) {
        Image img;
        EXPECT_FALSE(img.initWithPngData(bytes->data(), bytes->size()));
        EXPECT_TRUE(img.empty());
        EXPECT_FALSE(img.error().empty());
    }
    Image img;
    EXPECT_FALSE(img.initWithFile((dir / "missing.png").string()));
    EXPECT_FALSE(img.initWithPngData(nullptr, 0));
}

TEST(Image, SaveIsAtomicAndReportsFailure) {
    auto dir = rtest::tempDir("image_save");
    Image img = rtest::makeImage(2, 2, k2x2);
    std::string path = (dir / "out.png").string();
    ASSERT_TRUE(img.saveToFile(path));
    // Overwriting replaces the file; no temporary is left behind.
    Image other(2, 2, 0x11223344);
    ASSERT_TRUE(other.saveToFile(path));
    // tempDir empties the folder first, so a count of one means that neither save left an extra
    // file.
    std::size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.pixel(1, 1), 0x11223344u);

    // Saving does not create missing parent folders, and an image without pixels is refused.
    EXPECT_FALSE(img.saveToFile((dir / "no_such_dir" / "x.png").string()));
    EXPECT_FALSE(Image().saveToFile((dir / "empty.png").string()));
}

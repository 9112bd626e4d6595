/*
 * Exercises textures, the shared texture cache and render targets while no renderer exists, so
 * results are checked through CPU-side pixels and not by drawing. The fixture resets the
 * process-wide cache, file lookup paths and log before a test, then points lookups at a fresh
 * folder where the test writes its own PNGs. Cache tests load those files by name and compare
 * pointers to tell a shared entry from a reloaded one. Holding a RefPtr is what keeps a texture
 * alive once the cache has dropped it.
 */
#include <cstring>
#include <fstream>

// Textures and the cache with no GL context: sizes, pixels, sharing,
// reloading and the placeholder.

#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/store/file_utils.h"
#include "render_test_util.h"

using namespace engine;

namespace {

class NoContext : public ::testing::Test {
protected:
    // The cache, file utilities and log are singletons shared by the whole process, so state from
    // an earlier test would otherwise change pointers, lookups and line counts. A failed assertion
    // here makes gtest skip the test body.
    void SetUp() override {
        ASSERT_EQ(Renderer::current(), nullptr);
        // The folder is named after the running test, which keeps tests in this fixture from
        // sharing files.
        dir = rtest::tempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({dir.string()});
        // This only names the folder; a test that writes there has to create it first.
        FileUtils::getInstance()->setWritablePath((dir / "writable").string());
        logbook::setEcho(false);
        // Log counts in a test start from zero.
        logbook::clear();
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
    }
    // Writes a single-colour picture into the search folder, so tests can load it by bare name. A
    // failed assertion returns from this helper only, and the calling test carries on.
    void writePng(const std::string& name, unsigned w, unsigned h, uint32_t rgba) {
        ASSERT_TRUE(Image(w, h, rgba).saveToFile((dir / name).string()));
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(NoContext, TextureKeepsSizeAndPixelsUntilAContextExists) {
    const std::vector<uint32_t> px = {0xFF000080, 0x00FF00FF, 0x0000FF00, 0x12345678};
    Image img = rtest::makeImage(2, 2, px);
    RefPtr<Texture2D> t(new Texture2D());
    t->release();
    ASSERT_TRUE(t->initWithImage(img));
    EXPECT_EQ(t->getPixelsWide(), 2u);
    EXPECT_EQ(t->getContentSize(), Size(2, 2));
    EXPECT_EQ(t->getName(), 0u);
    // Without a context there is no GL texture to bind, so the name stays 0 and bind() reports
    // failure.
    EXPECT_FALSE(t->bind());
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    ASSERT_NE(t->pixels(), nullptr);
    // Premultiplied: red at alpha 128 becomes 128.
    EXPECT_EQ(t->pixels()[0], 128);
    // Alpha itself is not scaled: 0xFF000080 is stored as 128, 0, 0, 128.
    EXPECT_EQ(t->pixels()[3], 128);
    // Fully transparent texels lose their colour.
    EXPECT_EQ(t->pixels()[8 + 2], 0);

    RefPtr<Texture2D> raw(new Texture2D());
    raw->release();
    // Unlike initWithImage, this path keeps the bytes as given and marks them as not
    // premultiplied. All 2 * 2 * 4 = 16 bytes must match.
    ASSERT_TRUE(raw->initWithData(img.data(), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_FALSE(raw->hasPremultipliedAlpha());
    EXPECT_EQ(std::memcmp(raw->pixels(), img.data(), 16), 0);
    EXPECT_FALSE(raw->initWithData(nullptr, Texture2D::PixelFormat::RGBA8888, 0, 2, Size(0, 2)));
}

// Tests that one file has one entry while cached, and that emptying the cache forces a fresh read
// without altering textures still held elsewhere.
TEST_F(NoContext, CacheSharesByNameAndRereadsAfterRemoval) {
    writePng("pic.png", 3, 2, 0x112233FF);
    auto& cache = TextureCache::getInstance();
    // A plain pointer does not keep the texture alive; a must be put in a RefPtr before the cache
    // is emptied.
    Texture2D* a = cache.addImage("pic.png");
    EXPECT_EQ(cache.addImage("pic.png"), a);
    EXPECT_EQ(a->getPixelsWide(), 3u);
    EXPECT_EQ(a->getPixelsHigh(), 2u);
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(cache.textureForKey((dir / "pic.png").string()), a);  // absolute names find the same entry

    // A user keeps its texture through an emptied cache.
    RefPtr<Texture2D> held(a);
    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(held->getPixelsWide(), 3u);
    EXPECT_EQ(held->pixels()[0], 0x11);

    // The file is rewritten under the same name and read anew.
    writePng("pic.png", 5, 5, 0x445566FF);
    Texture2D* b = cache.addImage("pic.png");
    // The old texture is still held, so its address cannot have been reused and different pointers
    // really mean different objects.
    EXPECT_NE(b, held.get());
    EXPECT_EQ(b->getPixelsWide(), 5u);
    EXPECT_EQ(b->pixels()[0], 0x44);
    EXPECT_EQ(held->pixels()[0], 0x11);
}

TEST_F(NoContext, AbsolutePathsInTheWritableFolderLoad) {
    // The name is appended directly, so this relies on getWritablePath() ending in a separator
    // even though SetUp passes none.
    const std::string saved = FileUtils::getInstance()->getWritablePath() + "Image_Save.png";
    std::filesystem::create_directories(FileUtils::getInstance()->getWritablePath());
    ASSERT_TRUE(Image(4, 3, 0x00FF00FF).saveToFile(saved));
    Texture2D* t = TextureCache::getInstance().addImage(saved);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPixelsWide(), 4u);
    // The bare name finds the same file through the writable folder.
    EXPECT_EQ(TextureCache::getInstance().addImage("Image_Save.png"), t);
}

TEST_F(NoContext, RemoveUnusedKeepsOnlyTexturesInUse) {
    writePng("used.png", 1, 1, 0xFFFFFFFF);
    writePng("unused.png", 1, 1, 0xFFFFFFFF);
    auto& cache = TextureCache::getInstance();
    // The RefPtr is the only difference between the two entries: the second texture has no owner
    // besides the cache, so it is the one removed.
    RefPtr<Texture2D> used(cache.addImage("used.png"));
    cache.addImage("unused.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.textureForKey("used.png"), used.get());
    // textureForKey only looks up and does not load, so the removed entry gives null although its
    // file still exists.
    EXPECT_EQ(cache.textureForKey("unused.png"), nullptr);
}

TEST_F(NoContext, MissingAndCorruptImagesGiveOneLogLineAndAPlaceholder) {
    // The valid PNG signature gets this file past a check of the first bytes, so the failure has
    // to come from decoding. The temporary stream closes at the end of the statement, before the
    // file is read.
    std::ofstream(dir / "corrupt.png") << "\x89PNG\r\n\x1a\n this is not really a png";
    auto& cache = TextureCache::getInstance();
    for (std::string name : {"missing_picture.png", "corrupt.png"}) {
        Texture2D* t = cache.addImage(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_EQ(t->getPixelsWide(), TextureCache::kPlaceholderSize);
        EXPECT_EQ(t->getPixelsHigh(), TextureCache::kPlaceholderSize);
        EXPECT_EQ(t->getContentSize(), Size(64, 64));
        // Asking again reuses it without a second log line.
        EXPECT_EQ(cache.addImage(name), t);
        EXPECT_EQ(logbook::count(name), 1u) << name;
    }
    // Once the file exists and the cache is emptied, the real picture comes.
    writePng("missing_picture.png", 2, 2, 0x000000FF);
    // The placeholder is cached under the missing name, so without this the next request would
    // return it again and not look at the new file.
    cache.removeAllTextures();
    EXPECT_FALSE(cache.addImage("missing_picture.png")->isPlaceholder());
}

TEST(Placeholder, IsAFramedBoxWithTheNameWrittenOnIt) {
    RefPtr<Texture2D> a = TextureCache::createPlaceholder("dir/AB.png");
    RefPtr<Texture2D> b = TextureCache::createPlaceholder("CD.png");
    ASSERT_NE(a->pixels(), nullptr);
    const uint8_t* p = a->pixels();
    // Packs the four bytes at (x, y) into 0xRRGGBBAA. The row width is fixed at 64, the
    // placeholder size: (63, 40) starts at byte (40 * 64 + 63) * 4 = 10492.
    auto at = [](const uint8_t* px, unsigned x, unsigned y) {
        const uint8_t* q = px + (y * 64 + x) * 4;
        return uint32_t(q[0]) << 24 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 8 | q[3];
    };
    EXPECT_EQ(at(p, 0, 0), 0xFF0080FFu);    // frame
    EXPECT_EQ(at(p, 63, 40), 0xFF0080FFu);
    EXPECT_EQ(at(p, 30, 50), 0xFFDCF0FFu);  // box
    // Glyph pixels of the base name differ between names; the box stays opaque.
    int dark = 0, differ = 0;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            // The comparisons add 0 or 1, so these count opaque black pixels and positions where
            // the two placeholders disagree.
            dark += at(p, x, y) == 0x000000FF;
            differ += at(p, x, y) != at(b->pixels(), x, y);
            EXPECT_EQ(p[(y * 64 + x) * 4 + 3], 255);
        }
    // The bounds are loose minimums: they prove that text is drawn and depends on the name,
    // without fixing the glyph shapes.
    EXPECT_GT(dark, 20);
    EXPECT_GT(differ, 4);
}

TEST(RenderTargetNoContext, ClearsAndReadsBackWithoutGl) {
    ASSERT_EQ(Renderer::current(), nullptr);
    RenderTarget rt;
    ASSERT_TRUE(rt.init(3, 2));
    // begin() fails without a context, yet clear() and read() still work on pixels kept in CPU
    // memory.
    EXPECT_FALSE(rt.begin());
    rt.end();  // harmless
    Image img = rt.read();
    EXPECT_EQ(img.width(), 3u);
    EXPECT_EQ(img.height(), 2u);
    EXPECT_EQ(img.pixel(2, 1), 0u);  // transparent at start
    rt.clear({1, 0, 0, 1});
    // The clear colour uses floats from 0 to 1, so {1, 0, 0, 1} reads back as 0xFF0000FF.
    EXPECT_EQ(rt.read().pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(rt.texture()->getPixelsWide(), 3u);
    EXPECT_FALSE(rt.init(0, 5));
}

TEST(RendererNoContext, NothingIsCurrent) {
    EXPECT_EQ(Renderer::current(), nullptr);
    Texture2D::unbind();  // no GL call without a context
}

// MutableTexture: single-pixel access on the CPU copy, the buffer it works
// on and who frees it, and the upload that shows the copy.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "painting/MutableTexture.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using engine::Color4B;
using engine::Point;
using engine::RefPtr;
using engine::Size;

namespace {

using Format = engine::Texture2D::PixelFormat;

// The new object starts with a reference of its own. The RefPtr takes a second one and release
// gives the first back, so the returned RefPtr is the only holder. Releasing before the RefPtr has
// its share would destroy the texture.
RefPtr<MutableTexture> makeTexture() {
    auto* t = new MutableTexture();
    RefPtr<MutableTexture> held(t);
    t->release();
    return held;
}

// w x h pixels whose bytes count up from 1.
std::vector<uint8_t> countingPixels(unsigned w, unsigned h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    // The byte wraps after 255. The largest picture used here is 16 x 3, 192 bytes, so its bytes
    // stay distinct and none is 0; a misplaced read cannot match by accident.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i + 1);
    return px;
}

// The offset counts bytes, not pixels, so callers multiply a pixel index by 4. The four bytes must
// lie inside px, as nothing is checked here.
Color4B bytesAt(const std::vector<uint8_t>& px, size_t offset) {
    return Color4B{px[offset], px[offset + 1], px[offset + 2], px[offset + 3]};
}

}  // namespace

TEST(MutableTexture, PixelAtTruncatesAndRefusesOutsideTheContent) {
    std::vector<uint8_t> px = countingPixels(16, 3);
    auto t = makeTexture();
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 16, 3, Size(16, 3)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An offset of -1 marks a point that must be refused. Point (12.9, 1.2) means column 12 of row
    // 1, byte (16 + 12) * 4 = 112, and (15.99, 2.99) is the last pixel at byte 188. The -0.5 cases
    // matter because plain truncation would turn them into 0, a valid column or row.
    struct {
        Point p;
        long long offset;
    } cases[] = {
        {{0, 0}, 0},
        {{12.9f, 1.2f}, (1 * 16 + 12) * 4},
        {{15.99f, 2.99f}, (2 * 16 + 15) * 4},
        {{16, 0}, -1},
        {{0, 3}, -1},
        {{3, -0.5f}, -1},
        {{-0.5f, 1}, -1},
        {{nan, 1}, -1},
        {{1e30f, 1e30f}, -1},
    };
    // The expected colour and the read come before the write, since the write changes the same
    // bytes in px. No two valid points share a pixel, so earlier rounds do not disturb later ones.
    for (auto& c : cases) {
        Color4B want = c.offset < 0 ? Color4B{0, 0, 0, 0} : bytesAt(px, static_cast<size_t>(c.offset));
        EXPECT_EQ(t->pixelAt(c.p), want) << c.p.x << "," << c.p.y;
        // Copying the whole buffer lets a refused write be checked for stray changes anywhere, not
        // just at one pixel.
        std::vector<uint8_t> before = px;
        EXPECT_EQ(t->setPixelAt(c.p, Color4B{9, 8, 7, 6}), c.offset >= 0) << c.p.x << "," << c.p.y;
        if (c.offset < 0) {
            EXPECT_EQ(px, before);
        } else {
            EXPECT_EQ(bytesAt(px, static_cast<size_t>(c.offset)), (Color4B{9, 8, 7, 6}));
        }
    }
}

// Changes made straight to the vector must show through pixelAt, and setPixelAt must change the
// vector, which proves that both share one buffer and no copy was taken.
TEST(MutableTexture, WorksOnTheBufferItWasGiven) {
    std::vector<uint8_t> px(4 * 2 * 4, 0);
    auto t = makeTexture();
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 4, 2, Size(4, 2)));
    EXPECT_EQ(t->getTexData(), px.data());
    EXPECT_FALSE(t->ownsTexData());
    px[(1 * 4 + 2) * 4 + 1] = 77;  // green of pixel (2, 1)
    EXPECT_EQ(t->pixelAt({2, 1}), (Color4B{0, 77, 0, 0}));
    ASSERT_TRUE(t->setPixelAt({3, 0}, Color4B{1, 2, 3, 4}));
    EXPECT_EQ(bytesAt(px, 3 * 4), (Color4B{1, 2, 3, 4}));
    t->apply();  // no context: waits, and keeps the pixels
    EXPECT_EQ(t->pixelAt({3, 0}), (Color4B{1, 2, 3, 4}));
}

TEST(MutableTexture, ContentSizeBoundsAccessButNeverPastTheBuffer) {
    std::vector<uint8_t> px = countingPixels(4, 4);
    auto t = makeTexture();
    // The content is smaller than the buffer, yet rows stay 4 pixels apart: pixel (1, 1) is at
    // byte (4 + 1) * 4 = 20. Column 2 exists in the buffer but lies outside the content, so it
    // reads as zero.
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 4, 4, Size(2, 2)));
    EXPECT_EQ(t->pixelAt({1.5f, 1.5f}), bytesAt(px, (1 * 4 + 1) * 4));
    EXPECT_EQ(t->pixelAt({2, 0}), (Color4B{0, 0, 0, 0}));
    auto big = makeTexture();
    // Here the content claims 100 x 100 over a 4 x 4 buffer, so the pixel size has to be the
    // limit. Pixel 15 is the last one there is.
    ASSERT_TRUE(big->initWithData(px.data(), Format::RGBA8888, 4, 4, Size(100, 100)));
    EXPECT_EQ(big->pixelAt({3, 3}), bytesAt(px, 15 * 4));
    EXPECT_EQ(big->pixelAt({4, 0}), (Color4B{0, 0, 0, 0}));
    EXPECT_FALSE(big->setPixelAt({50, 50}, Color4B{}));
}

TEST(MutableTexture, WithoutABufferNothingIsReadOrWritten) {
    auto t = makeTexture();
    EXPECT_EQ(t->pixelAt({0, 0}), (Color4B{0, 0, 0, 0}));
    EXPECT_FALSE(t->setPixelAt({0, 0}, Color4B{}));
    t->apply();
    // Null data and a zero width are each refused, and after both the texture still has no buffer.
    EXPECT_FALSE(t->initWithData(nullptr, Format::RGBA8888, 2, 2, Size(2, 2)));
    std::vector<uint8_t> px(16, 5);
    EXPECT_FALSE(t->initWithData(px.data(), Format::RGBA8888, 0, 2, Size(0, 2)));
    EXPECT_EQ(t->getTexData(), nullptr);
    // A failed init keeps the buffer in use.
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_FALSE(t->initWithData(px.data(), Format::RGBA8888, 0, 0, Size()));
    EXPECT_EQ(t->getTexData(), px.data());
}

// Under the sanitizers a buffer freed twice, or never, fails the run.
TEST(MutableTexture, AHandedOverBufferIsFreedOnce) {
    auto t = makeTexture();
    auto first = std::make_unique<uint8_t[]>(2 * 2 * 4);
    // The raw address is noted before the move empties first, so that it can be compared and
    // handed back below.
    uint8_t* firstRaw = first.get();
    ASSERT_TRUE(t->initWithPixels(std::move(first), 2, 2, Size(2, 2)));
    EXPECT_TRUE(t->ownsTexData());
    EXPECT_EQ(t->getTexData(), firstRaw);
    t->setTexData(firstRaw);  // the same buffer again: still owned
    EXPECT_TRUE(t->ownsTexData());
    ASSERT_TRUE(t->setPixelAt({1, 1}, Color4B{4, 3, 2, 1}));

    // A second init frees the first buffer; a refused one frees only its own.
    ASSERT_TRUE(t->initWithPixels(std::make_unique<uint8_t[]>(3 * 1 * 4), 3, 1, Size(3, 1)));
    // A zero width makes this init fail after it has taken its buffer. The 3 x 1 picture from the
    // line before must stay in use.
    EXPECT_FALSE(t->initWithPixels(std::make_unique<uint8_t[]>(4), 0, 1, Size(0, 1)));
    EXPECT_EQ(t->getPixelsWide(), 3u);
    EXPECT_TRUE(t->ownsTexData());

    // Lending a buffer frees the owned one; the lent one stays the caller's.
    std::vector<uint8_t> lent(3 * 4, 9);
    // setTexData is given no size, so the lent buffer must cover the 3 x 1 pixels set earlier: 12
    // bytes.
    t->setTexData(lent.data());
    EXPECT_FALSE(t->ownsTexData());
    EXPECT_EQ(t->pixelAt({2, 0}), (Color4B{9, 9, 9, 9}));
    t->setTexData(nullptr);
    EXPECT_EQ(t->pixelAt({0, 0}), (Color4B{0, 0, 0, 0}));

    // The texture outlives its last holder's copy of the pointer.
    auto last = makeTexture();
    // No further call touches this buffer, so it can only be freed when the last reference to the
    // texture goes.
    ASSERT_TRUE(last->initWithPixels(std::make_unique<uint8_t[]>(4), 1, 1, Size(1, 1)));
}

// ---- with a GL context ----

namespace {

class MutableTextureGl : public mvtest::EngineTest {
protected:
    // The renderer goes before the base fixture is taken down, the reverse of the order in which
    // they were made.
    void TearDown() override {
        renderer.reset();
        EngineTest::TearDown();
    }
    // Returns false where no headless renderer can be made, and the tests then skip. It is called
    // inside the test, not in a set-up step, so a test can work without a renderer first.
    bool startGl() {
        renderer = engine::Renderer::createHeadless(4, 4);
        return renderer != nullptr;
    }
    // The texture drawn 1:1 into a picture of its size, top row first.
    std::vector<uint8_t> drawn(MutableTexture* t) {
        int w = static_cast<int>(t->getPixelsWide()), h = static_cast<int>(t->getPixelsHigh());
        RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(w, h));
        engine::Sprite* s = engine::Sprite::createWithTexture(t);
        // With the anchor at its corner the sprite covers the target exactly; a centred anchor
        // would push part of it outside.
        s->setAnchorPoint({0, 0});
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(s);
        rt->end();
        auto px = rt->readPixels();
        // The pixels are copied into a vector that the caller can keep after px is gone.
        return std::vector<uint8_t>(px.get(), px.get() + static_cast<size_t>(w) * h * 4);
    }
    std::unique_ptr<engine::Renderer> renderer;
};


}  // namespace

TEST_F(MutableTextureGl, ShowsTheCopyOnlyAfterApply) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    std::vector<uint8_t> px(2 * 2 * 4, 255);
    auto t = makeTexture();
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 2, 2, Size(2, 2)));
    // Without smoothing each drawn pixel takes the colour of one texture pixel, so exact
    // comparisons hold.
    t->setAliasTexParameters();
    ASSERT_TRUE(t->setPixelAt({1, 0}, Color4B{200, 10, 20, 255}));
    // Byte 4 is the second pixel of the top drawn row, so row 0 of the buffer is shown at the top.
    // The first draw must still be white although the CPU copy already holds the new colour.
    EXPECT_EQ(bytesAt(drawn(t.get()), 4), (Color4B{255, 255, 255, 255}));
    t->apply();
    EXPECT_EQ(bytesAt(drawn(t.get()), 4), (Color4B{200, 10, 20, 255}));
    EXPECT_EQ(t->pixelAt({1, 0}), (Color4B{200, 10, 20, 255}));
}

TEST_F(MutableTextureGl, PixelsWrittenWithoutAContextShowOnceOneExists) {
    std::vector<uint8_t> px(2 * 1 * 4, 0);
    auto t = makeTexture();
    ASSERT_TRUE(t->initWithData(px.data(), Format::RGBA8888, 2, 1, Size(2, 1)));
    ASSERT_TRUE(t->setPixelAt({0, 0}, Color4B{10, 20, 30, 255}));
    // There is no renderer yet, so this call has nothing to upload to. The draw below has to show
    // the pixel without a second apply.
    t->apply();
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    t->setAliasTexParameters();
    EXPECT_EQ(bytesAt(drawn(t.get()), 0), (Color4B{10, 20, 30, 255}));
}

// Drawing through a headless EGL context: render targets, read-back,
// blend functions, late uploads and context changes.

#include <GLES2/gl2.h>

#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/store/file_utils.h"
#include "render_test_util.h"
#include "support/gl.h"

using namespace engine;

namespace {

RefPtr<Texture2D> textureOf(const Image& img) {
    RefPtr<Texture2D> t(new Texture2D());
    t->release();
    EXPECT_TRUE(t->initWithImage(img));
    return t;
}

// A w x h quad at (x, y) showing the whole texture.
void drawRect(const Texture2D* t, float x, float y, float w, float h, BlendFunc blend,
              Color4B c = {255, 255, 255, 255}) {
    Vertex q[4] = {{x, y, 0, 1, c}, {x + w, y, 1, 1, c}, {x, y + h, 0, 0, c}, {x + w, y + h, 1, 0, c}};
    Renderer::current()->drawQuad(t, q, blend, AffineTransform::identity());
}

const std::vector<uint32_t> k4x4 = {
    0x000000FF, 0xFFFFFFFF, 0x808080FF, 0x010203FF, 0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x00000000,
    0x102030FF, 0x506070FF, 0x90A0B0FF, 0xD0E0F0FF, 0xFEDCBAFF, 0x00000000, 0x765432FF, 0xABCDEFFF};

class Gl : public rtest::GlTest {};

}  // namespace

TEST_F(Gl, RendererIsCurrentWhileItLives) {
    EXPECT_EQ(Renderer::current(), renderer.get());
    EXPECT_TRUE(renderer->isHeadless());
    EXPECT_EQ(Renderer::createHeadless(4, 4), nullptr);  // one at a time
    renderer.reset();
    EXPECT_EQ(Renderer::current(), nullptr);
}

TEST_F(Gl, RenderTargetRoundTripIsPixelExact) {
    Image src = rtest::makeImage(4, 4, k4x4);
    auto tex = textureOf(src);
    RenderTarget rt;
    ASSERT_TRUE(rt.init(4, 4));
    EXPECT_EQ(rt.read().pixel(0, 0), 0u);  // transparent at start
    ASSERT_TRUE(rt.begin());
    drawRect(tex.get(), 0, 0, 4, 4, BlendFunc::premultiplied());
    rt.end();
    EXPECT_EQ(rtest::pixelsOf(rt.read()), k4x4);

    // Saved and read again, the file holds the same pixels.
    auto dir = rtest::tempDir("rt_png");
    ASSERT_TRUE(rt.read().saveToFile((dir / "rt.png").string()));
    Image back;
    ASSERT_TRUE(back.initWithFile((dir / "rt.png").string()));
    EXPECT_EQ(rtest::pixelsOf(back), k4x4);
}

TEST_F(Gl, ContentsAccumulateAcrossBeginEndPairs) {
    auto red = textureOf(Image(1, 1, 0xFF0000FF));
    auto blue = textureOf(Image(1, 1, 0x0000FFFF));
    RenderTarget rt;
    ASSERT_TRUE(rt.init(2, 2));
    ASSERT_TRUE(rt.begin());
    drawRect(red.get(), 0, 0, 1, 2, BlendFunc::premultiplied());  // left column
    rt.end();
    ASSERT_TRUE(rt.begin());
    drawRect(blue.get(), 1, 1, 1, 1, BlendFunc::premultiplied());  // top right
    rt.end();
    // Row 0 of the read-back is the top.
    EXPECT_EQ(rtest::pixelsOf(rt.read()), (std::vector<uint32_t>{0xFF0000FF, 0x0000FFFF, 0xFF0000FF, 0}));
    rt.clear({0, 1, 0, 1});
    EXPECT_EQ(rt.read().pixel(1, 1), 0x00FF00FFu);
    rt.clear({0, 0, 0, 0});
    EXPECT_EQ(rt.read().pixel(0, 0), 0u);
}

TEST_F(Gl, EachBlendFunctionHasItsEffect) {
    // The target starts as a left half of opaque green and a transparent right half.
    struct Case {
        const char* name;
        BlendFunc blend;
        Image source;  // 1 x 1, drawn over the whole 2 x 1 target
        uint32_t left, right;
    };
    const Case cases[] = {
        // Half-transparent red (stored premultiplied): red over green, red alone on clear.
        {"premultiplied", BlendFunc::premultiplied(), Image(1, 1, 0xFF000080), 0x807F00FF, 0x80000080},
        // The same texel read as straight alpha: alpha applied twice to colour.
        {"straight alpha", BlendFunc::alphaNonPremultiplied(), Image(1, 1, 0xFF000080), 0x407F00BF, 0x40000040},
        // An opaque eraser clears whatever is under it.
        {"erase", BlendFunc::erase(), Image(1, 1, 0xFFFFFFFF), 0x00000000, 0x00000000},
        // A mask keeps the source only where the target is opaque.
        {"mask", BlendFunc::mask(), Image(1, 1, 0x0000FFFF), 0x0000FFFF, 0x00000000},
    };
    auto green = textureOf(Image(1, 1, 0x00FF00FF));
    for (const Case& c : cases) {
        RenderTarget rt;
        ASSERT_TRUE(rt.init(2, 1));
        ASSERT_TRUE(rt.begin());
        drawRect(green.get(), 0, 0, 1, 1, BlendFunc::premultiplied());
        auto src = textureOf(c.source);
        drawRect(src.get(), 0, 0, 2, 1, c.blend);
        rt.end();
        Image out = rt.readPremultiplied();
        EXPECT_TRUE(rtest::near(out.pixel(0, 0), c.left, 2)) << c.name << std::hex << " left " << out.pixel(0, 0);
        EXPECT_TRUE(rtest::near(out.pixel(1, 0), c.right, 2)) << c.name << std::hex << " right " << out.pixel(1, 0);
    }
}

// An opaque picture at full alpha is drawn with blending off (a software
// rasterizer fills twice as fast): the pixels are those blending gives, and
// anything translucent drawn next still blends.
TEST_F(Gl, OpaquePicturesReplaceWhatIsUnderThemWithBlendingOff) {
    std::vector<uint32_t> px;
    for (uint32_t i = 0; i < 16; ++i) px.push_back((i * 0x1F3A7Bu) << 8 | 0xFF);
    auto opaque = textureOf(rtest::makeImage(4, 4, px));
    auto translucent = textureOf(Image(1, 1, 0x0000FF80));
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(translucent->isOpaque());
    for (BlendFunc blend : {BlendFunc::premultiplied(), BlendFunc::alphaNonPremultiplied()}) {
        RenderTarget rt;
        ASSERT_TRUE(rt.init(4, 4));
        ASSERT_TRUE(rt.begin());
        drawRect(translucent.get(), 0, 0, 4, 4, BlendFunc::premultiplied());  // something under it
        drawRect(opaque.get(), 0, 0, 4, 4, blend);
        renderer->flush();
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        rt.end();
        EXPECT_EQ(rtest::pixelsOf(rt.readPremultiplied()), px);

        // Anything translucent drawn next still blends, and so does the
        // opaque picture below full alpha.
        ASSERT_TRUE(rt.begin());
        drawRect(opaque.get(), 0, 0, 4, 4, blend);
        drawRect(translucent.get(), 2, 0, 2, 4, BlendFunc::premultiplied());
        drawRect(opaque.get(), 0, 0, 2, 4, blend, {255, 255, 255, 128});
        renderer->flush();
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        rt.end();
        Image out = rt.readPremultiplied();
        EXPECT_GT(out.pixel(1, 0) & 0xFF, 0x80u) << std::hex << out.pixel(1, 0);  // over the opaque texel
        // Half-transparent blue over the opaque texel: half of each.
        const uint32_t under = px[3];
        const uint32_t want = ((under >> 24) / 2) << 24 | (((under >> 16) & 255) / 2) << 16 |
                              (((under >> 8) & 255) / 2 + 0x80) << 8 | 0xFF;
        EXPECT_TRUE(rtest::near(out.pixel(3, 0), want, 2)) << std::hex << out.pixel(3, 0) << " " << want;
    }
}

TEST_F(Gl, TintAndOpacityMultiplyTheTexture) {
    auto white = textureOf(Image(1, 1, 0xFFFFFFFF));
    RenderTarget rt;
    ASSERT_TRUE(rt.init(2, 1));
    ASSERT_TRUE(rt.begin());
    drawRect(white.get(), 0, 0, 1, 1, BlendFunc::premultiplied(), vertexColor({255, 128, 0}, 255, true));
    drawRect(nullptr, 1, 0, 1, 1, BlendFunc::premultiplied(), vertexColor({0, 0, 255}, 128, true));
    rt.end();
    Image out = rt.readPremultiplied();
    EXPECT_TRUE(rtest::near(out.pixel(0, 0), 0xFF8000FF, 1)) << std::hex << out.pixel(0, 0);
    EXPECT_TRUE(rtest::near(out.pixel(1, 0), 0x00008080, 1)) << std::hex << out.pixel(1, 0);
}

TEST_F(Gl, TrianglesFollowTheirTransformAndBatchPerTexture) {
    RenderTarget rt;
    ASSERT_TRUE(rt.init(4, 4));
    ASSERT_TRUE(rt.begin());
    const Color4B c{0, 0, 255, 255};
    Vertex v[4] = {{0, 0, 0, 0, c}, {1, 0, 0, 0, c}, {0, 1, 0, 0, c}, {1, 1, 0, 0, c}};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    // Scaled by 2 and moved to (2, 2): the top-right quarter.
    AffineTransform t{2, 0, 0, 2, 2, 2};
    unsigned before = renderer->stats().drawCalls;
    renderer->drawTriangles(nullptr, v, 4, idx, 6, BlendFunc::premultiplied(), t);
    renderer->drawTriangles(nullptr, v, 4, idx, 6, BlendFunc::premultiplied(), AffineTransform::identity());
    // A bad index is clamped instead of reading past the vertices.
    const uint16_t bad[3] = {0, 1, 900};
    renderer->drawTriangles(nullptr, v, 4, bad, 3, BlendFunc::premultiplied(), AffineTransform::identity());
    rt.end();
    EXPECT_EQ(renderer->stats().drawCalls, before + 1);  // one texture, one blend: one call
    Image out = rt.read();
    EXPECT_EQ(out.pixel(3, 0), 0x0000FFFFu);
    EXPECT_EQ(out.pixel(2, 1), 0x0000FFFFu);
    EXPECT_EQ(out.pixel(0, 3), 0x0000FFFFu);  // the untransformed unit square, bottom left
    EXPECT_EQ(out.pixel(1, 2), 0u);
}

TEST_F(Gl, ScreenMapsTheDesignSpaceOntoTheFramebuffer) {
    // 4 x 4 pixels show 768 x 1024 design units: (0,0)-(384,512) is the lower-left quarter.
    renderer->beginFrame();
    drawRect(nullptr, 0, 0, 384, 512, BlendFunc::premultiplied(), {255, 0, 0, 255});
    renderer->endFrame();
    Image shot = renderer->readFramebuffer();
    ASSERT_EQ(shot.width(), 4u);
    EXPECT_EQ(shot.pixel(0, 3), 0xFF0000FFu);
    EXPECT_EQ(shot.pixel(1, 2), 0xFF0000FFu);
    EXPECT_EQ(shot.pixel(2, 2), 0x000000FFu);  // cleared to opaque black
    EXPECT_EQ(shot.pixel(0, 0), 0x000000FFu);
}

// A render target's texture can start opaque (cleared before any context)
// and be drawn translucent later: then it blends again.
TEST(GlContexts, ARenderTargetDrawnTranslucentIsBlendedAgain) {
    ASSERT_EQ(Renderer::current(), nullptr);
    RenderTarget rt;
    ASSERT_TRUE(rt.init(2, 2));
    rt.clear({1, 0, 0, 1});  // kept on the CPU
    auto r = Renderer::createHeadless(4, 4);
    if (!r) MV_SKIP_WITHOUT_GL();
    ASSERT_TRUE(rt.begin());
    EXPECT_FALSE(rt.texture()->isOpaque());
    r->clearTarget({0, 0, 0, 0});
    rt.end();

    RenderTarget out;
    ASSERT_TRUE(out.init(2, 2));
    out.clear({0, 0, 1, 1});
    ASSERT_TRUE(out.begin());
    drawRect(rt.texture(), 0, 0, 2, 2, BlendFunc::premultiplied());
    out.end();
    EXPECT_EQ(out.read().pixel(0, 0), 0x0000FFFFu);  // the blue shows through
}

TEST(GlContexts, TexturesMadeWithoutAContextUploadLaterAndSurviveANewContext) {
    ASSERT_EQ(Renderer::current(), nullptr);
    auto dir = rtest::tempDir("late_upload");
    FileUtils::getInstance()->setWritablePath(dir.string());
    ASSERT_TRUE(Image(2, 2, 0x00FF00FF).saveToFile((dir / "green.png").string()));
    auto& cache = TextureCache::getInstance();
    cache.removeAllTextures();
    RefPtr<Texture2D> green(cache.addImage((dir / "green.png").string()));
    auto raw = textureOf(Image(1, 1, 0xFF0000FF));
    RenderTarget rt;
    ASSERT_TRUE(rt.init(2, 1));
    rt.clear({0, 0, 1, 1});  // before any context: kept on the CPU

    for (int round = 0; round < 2; ++round) {
        auto r = Renderer::createHeadless(2, 2);
        if (!r) MV_SKIP_WITHOUT_GL();
        EXPECT_EQ(rt.read().pixel(1, 0), round == 0 ? 0x0000FFFFu : 0u) << round;  // lost with the old context
        ASSERT_TRUE(rt.begin());
        drawRect(green.get(), 0, 0, 1, 1, BlendFunc::premultiplied());
        drawRect(raw.get(), 1, 0, 1, 1, BlendFunc::alphaNonPremultiplied());
        rt.end();
        // The second round has a new context: the file texture is read again,
        // the raw one has no file and comes back transparent.
        EXPECT_EQ(rt.read().pixel(0, 0), 0x00FF00FFu) << round;
        EXPECT_EQ(rt.read().pixel(1, 0), round == 0 ? 0xFF0000FFu : 0u) << round;
    }
    cache.removeAllTextures();
}

TEST_F(Gl, AliasedSamplingPicksTexels) {
    auto tex = textureOf(rtest::makeImage(2, 1, {0x000000FF, 0xFFFFFFFF}));
    tex->setAliasTexParameters();
    RenderTarget rt;
    ASSERT_TRUE(rt.init(4, 1));
    ASSERT_TRUE(rt.begin());
    drawRect(tex.get(), 0, 0, 4, 1, BlendFunc::premultiplied());
    rt.end();
    EXPECT_EQ(rtest::pixelsOf(rt.read()), (std::vector<uint32_t>{0x000000FF, 0x000000FF, 0xFFFFFFFF, 0xFFFFFFFF}));
    tex->setAntiAliasTexParameters();
    ASSERT_TRUE(rt.begin());
    drawRect(tex.get(), 0, 0, 4, 1, BlendFunc::disable());
    rt.end();
    uint32_t mid = rt.read().pixel(1, 0);
    EXPECT_NE(mid, 0x000000FFu);  // smoothed between the two texels
    EXPECT_NE(mid, 0xFFFFFFFFu);
}

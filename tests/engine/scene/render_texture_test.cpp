/*
 * Draws nodes into an offscreen texture and reads the picture back as bytes, an image, a PNG file
 * or a sprite. Tests that draw call startGl first and skip when no headless renderer can be made;
 * the first test runs without one on purpose. Source pictures are PNG files written to the
 * writable folder, which is also the search path. Colours are 0xRRGGBBAA. Images count rows from
 * the top while node positions count up from the bottom, so expected rows are flipped against
 * positions.
 */
#include "engine/director/director.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"
#include "engine/render/render_test_util.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;

namespace {

class RenderTextureTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({writablePath()});
    }
    void TearDown() override {
        // Destroyed here because the member would otherwise live until the fixture object itself
        // goes, after the engine has been torn down.
        renderer.reset();
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    // Reports failure instead of asserting, so that the test body can skip itself.
    bool startGl(int w = 4, int h = 4) {
        renderer = Renderer::createHeadless(w, h);
        return renderer != nullptr;
    }
    void writePng(const std::string& name, const Image& img) {
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // goes on.
        ASSERT_TRUE(img.saveToFile(writablePath() + name));
    }
    Image load(const std::string& name) {
        Image img;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(img.initWithFile(writablePath() + name)) << name;
        return img;
    }
    // A 1 x 1 sprite of one colour at (x, y), anchored at its lower-left corner.
    Sprite* dot(uint32_t rgba, float x, float y) {
        // The colour is part of the name, so two colours never share a file or a cached texture,
        // while repeated calls with one colour rewrite the same picture.
        std::string name = "dot" + std::to_string(rgba) + ".png";
        writePng(name, Image(1, 1, rgba));
        Sprite* s = Sprite::create(name);
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    }
    std::unique_ptr<Renderer> renderer;
};


}  // namespace

TEST_F(RenderTextureTest, WithoutAContextKeepsSizeAndSavesItsClearedPicture) {
    // The fixture makes no renderer by itself; the whole test depends on that.
    ASSERT_EQ(Renderer::current(), nullptr);
    RenderTexture* rt = RenderTexture::create(3, 2);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPixelsWide(), 3);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(3, 2));
    rt->begin();
    rt->visitNode(Sprite::create("x.png"));  // nothing draws, nothing fails
    rt->end();
    ASSERT_TRUE(rt->saveToFile("blank.png", true));
    Image img = load("blank.png");
    EXPECT_EQ(img.width(), 3u);
    // The last pixel of the 3 x 2 picture, still transparent after the visit.
    EXPECT_EQ(img.pixel(2, 1), 0u);
    rt->clear(0, 0, 1, 1);
    // Byte 2 is the blue of the first pixel, so a clear to 1 must read back as 255.
    EXPECT_EQ(rt->readPixels()[2], 255);
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, VisitUsesTheNodesOwnTransformAndItsChildren) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    // The parent's offset must not apply inside the texture.
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    Sprite* red = dot(0xFF0000FF, 1, 2);
    red->addChild(dot(0x0000FFFF, 1, 0));  // child: one pixel right of red
    parent->addChild(red);

    // The RefPtr keeps the same texture across the step() below, where the second round of drawing
    // needs it.
    RefPtr<RenderTexture> rt(RenderTexture::create(4, 4));
    rt->begin();
    rt->visitNode(red);
    rt->end();
    Image out = rt->newImage();  // top row first: y = 2 from the bottom is row 1
    EXPECT_EQ(out.pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(out.pixel(2, 1), 0x0000FFFFu);
    int drawn = 0;
    // Counting the non-zero pixels catches stray drawing that the two checks above would miss.
    for (uint32_t px : rtest::pixelsOf(out)) drawn += px != 0;
    EXPECT_EQ(drawn, 2);

    // More drawing adds to what is there, in later frames too.
    step();
    rt->begin();
    // Position (0, 0) is the bottom row, row 3 of the image. The red pixel checked again
    // afterwards shows that begin() did not wipe the earlier picture.
    rt->visitNode(dot(0x00FF00FF, 0, 0));
    rt->end();
    out = rt->newImage();
    EXPECT_EQ(out.pixel(0, 3), 0x00FF00FFu);
    EXPECT_EQ(out.pixel(1, 1), 0xFF0000FFu);

    // Works outside a begin/end pair, and is the way to get rid of earlier drawing.
    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(rt->newImage().pixel(1, 1), 0u);
}

TEST_F(RenderTextureTest, ReadPixelsIsTopRowFirstAndTheSpriteShowsThePictureUpright) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    // Four different colours, one for each corner, so a flip or a swap of channels changes at
    // least one comparison.
    const std::vector<uint32_t> px = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    writePng("quad.png", rtest::makeImage(2, 2, px));
    Sprite* pic = Sprite::create("quad.png");
    pic->setAnchorPoint({0, 0});
    RefPtr<RenderTexture> rt(RenderTexture::create(2, 2));
    rt->begin();
    rt->visitNode(pic);
    rt->end();
    std::unique_ptr<uint8_t[]> bytes = rt->readPixels();
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Joins four bytes in the order red, green, blue, alpha: FF 00 00 FF becomes 0xFF0000FF.
        uint32_t got = uint32_t(bytes[i * 4]) << 24 | uint32_t(bytes[i * 4 + 1]) << 16 |
                       uint32_t(bytes[i * 4 + 2]) << 8 | bytes[i * 4 + 3];
        EXPECT_EQ(got, px[i]) << i;
    }
    // The texture's own sprite, drawn into a second texture, reads the same.
    EXPECT_TRUE(rt->getSprite()->isFlipY());
    // A 2 x 2 picture centred on (1, 1) spans 0 to 2 both ways and so covers the second texture
    // exactly.
    rt->setPosition(1, 1);  // centred on its position
    RefPtr<RenderTexture> copy(RenderTexture::create(2, 2));
    copy->begin();
    copy->visitNode(rt.get());
    copy->end();
    EXPECT_EQ(rtest::pixelsOf(copy->newImage()), px);
}

TEST_F(RenderTextureTest, SavesWithAndWithoutAlpha) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    RefPtr<RenderTexture> rt(RenderTexture::create(2, 1));
    rt->begin();
    rt->visitNode(dot(0xFF8000FF, 0, 0));  // right pixel left transparent
    rt->end();
    ASSERT_TRUE(rt->saveToFile("Image_Save.png", true));
    Image a = load("Image_Save.png");
    EXPECT_TRUE(a.sourceHadAlpha());
    EXPECT_EQ(rtest::pixelsOf(a), (std::vector<uint32_t>{0xFF8000FF, 0}));

    ASSERT_TRUE(rt->saveToFile("Image_Save.png", false));  // replaces the file
    Image b = load("Image_Save.png");
    EXPECT_FALSE(b.sourceHadAlpha());
    // Without alpha each pixel loads as opaque, so the transparent one comes back as black with
    // alpha 255.
    EXPECT_EQ(rtest::pixelsOf(b), (std::vector<uint32_t>{0xFF8000FF, 0x000000FF}));

    // Names that would leave the writable folder are refused.
    EXPECT_FALSE(rt->saveToFile("../escape.png", true));
    EXPECT_FALSE(rt->saveToFile("/tmp/escape.png", true));
}

TEST_F(RenderTextureTest, MaskKeepsThePictureWhereTheMaskIsOpaque) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    // Mask: opaque left half of a 4 x 2 board; picture: a 4 x 2 gradient.
    writePng("mask.png", rtest::makeImage(4, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0}));
    const std::vector<uint32_t> picPx = {0x102030FF, 0x405060FF, 0x708090FF, 0xA0B0C0FF,
                                         0x112233FF, 0x445566FF, 0x778899FF, 0xAABBCCFF};
    writePng("photo.png", rtest::makeImage(4, 2, picPx));
    Sprite* mask = Sprite::create("mask.png");
    Sprite* photo = Sprite::create("photo.png");
    mask->getTexture()->setAliasTexParameters();
    // Both sprites keep the default centre anchor, so (2, 1) makes each cover the 4 x 2 texture
    // exactly.
    mask->setPosition(2, 1);
    photo->setPosition(2, 1);
    // This blend weighs the photo by what is already in the texture, so the mask has to be drawn
    // first. In the top row, x = 1 keeps 0x405060FF, while x = 2 lies over transparent mask and
    // ends as 0.
    photo->setBlendFunc(BlendFunc::mask());
    RefPtr<RenderTexture> rt(RenderTexture::create(4, 2));
    rt->begin();
    rt->visitNode(mask);
    rt->visitNode(photo);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("Frame_Photo_click.png", true));
    Image out = load("Frame_Photo_click.png");
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 4; ++x)
            EXPECT_EQ(out.pixel(x, y), x < 2 ? picPx[y * 4 + x] : 0u) << x << "," << y;
}

TEST_F(RenderTextureTest, ScreenshotOfTheRunningScene) {
    if (!startGl()) MV_SKIP_WITHOUT_GL();
    Scene* scene = Scene::create();
    Sprite* s = dot(0x00FF00FF, 0, 0);
    s->setScale(384, 512);  // the lower-left quarter of 768 x 1024
    scene->addChild(s);
    runScene(scene);
    std::string path = writablePath() + "shot.png";
    ASSERT_TRUE(RenderTexture::saveScreenshot(path));
    Image shot = load("shot.png");
    ASSERT_EQ(shot.width(), 768u);
    ASSERT_EQ(shot.height(), 1024u);
    // Row 1000 from the top is 23 up from the bottom, inside the 512 high green area, and x = 10
    // is inside its 384 width. The next two points lie right of it and above it, where the empty
    // scene shows as opaque black.
    EXPECT_EQ(shot.pixel(10, 1000), 0x00FF00FFu);
    EXPECT_EQ(shot.pixel(700, 1000), 0x000000FFu);
    EXPECT_EQ(shot.pixel(10, 10), 0x000000FFu);

    // With the renderer gone there is no screen to read, so the call must return false and log the
    // reason.
    renderer.reset();
    EXPECT_FALSE(RenderTexture::saveScreenshot(writablePath() + "none.png"));
    EXPECT_TRUE(logContains("screenshot: not taken"));
}

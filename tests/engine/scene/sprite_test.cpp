/*
 * Follows a sprite's ties to its texture: the size, rect, name and blend it takes from a file, a
 * placeholder or a ready texture, and which of these survive a swap. The first group needs no
 * renderer; the SpriteGlTest group draws a sprite alone into a small target and compares pixels.
 * Each test writes its own PNG files to the writable folder, which is the search path, and the
 * texture cache is emptied around it so that a reused name is read from disk again.
 */
#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/store/file_utils.h"
#include "engine/render/render_test_util.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;

namespace {

class SpriteTest : public mvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({writablePath()});
    }
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        EngineTest::TearDown();
    }
    void writePng(const std::string& name, const Image& img) {
        ASSERT_TRUE(img.saveToFile(writablePath() + name));
    }
};

// Renders `node` alone into a w x h target and reads it back (top row first).
Image renderAlone(Node* node, int w, int h) {
    RenderTarget rt;
    EXPECT_TRUE(rt.init(w, h));
    EXPECT_TRUE(rt.begin());
    // Needs a live renderer, since the current one is dereferenced; SpriteGlTest creates it in
    // SetUp.
    node->visit(*Renderer::current(), AffineTransform::identity());
    rt.end();
    return rt.read();
}

}  // namespace

TEST_F(SpriteTest, FromFileTakesTheWholeImageAndKeepsTheName) {
    writePng("p1_fire3.png", Image(6, 4, 0xFF0000FF));
    Sprite* s = Sprite::create("p1_fire3.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(6, 4));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 6, 4));
    EXPECT_EQ(s->getFileName(), "p1_fire3.png");
    // The cache hands back the same object for the same name, so equal pointers show that the
    // sprite shares the cached texture.
    EXPECT_EQ(s->getTexture(), TextureCache::getInstance().addImage("p1_fire3.png"));
    EXPECT_EQ(s->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::premultiplied());

    // The size comes from the rect, not from the 6 x 4 image.
    Sprite* part = Sprite::create("p1_fire3.png", Rect(1, 1, 2, 3));
    EXPECT_EQ(part->getContentSize(), Size(2, 3));

    Sprite* t = Sprite::createWithTexture(s->getTexture(), Rect(0, 0, 3, 2));
    EXPECT_EQ(t->getContentSize(), Size(3, 2));
    EXPECT_EQ(t->getFileName(), "");
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
}

TEST_F(SpriteTest, MissingFileGivesAPlaceholderOfFixedSizeThatCanBeTouched) {
    Sprite* s = Sprite::create("No_Such_Art.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
    EXPECT_EQ(s->getFileName(), "No_Such_Art.png");
    s->setPosition(100, 100);
    // The 64 x 64 placeholder centred on (100, 100) spans 68 to 132 both ways, so (120, 120) is
    // inside.
    EXPECT_TRUE(s->boundingBox().containsPoint({120, 120}));
    EXPECT_EQ(logCount("No_Such_Art.png"), 1u);
}

TEST_F(SpriteTest, ReplacingTheTextureKeepsTheRectReplacingTheFileDoesNot) {
    writePng("big.png", Image(8, 8, 0xFFFFFFFF));
    writePng("small.png", Image(2, 3, 0xFFFFFFFF));
    RefPtr<Sprite> s(Sprite::create("big.png", Rect(0, 0, 5, 5)));
    s->setPosition(10, 20);
    s->setScale(2);
    s->setOpacity(100);
    s->setFlipX(true);

    // Swaps only the picture: the 5 x 5 rect stays although the new image is just 2 x 3, and so
    // does the old file name.
    s->setTexture(TextureCache::getInstance().addImage("small.png"));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 5, 5));
    EXPECT_EQ(s->getContentSize(), Size(5, 5));
    EXPECT_EQ(s->getFileName(), "big.png");

    // Initialising a live sprite again resets rect, size and name from the file but must leave
    // position, scale, opacity and flip alone.
    s->initWithFile("small.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 2, 3));
    EXPECT_EQ(s->getContentSize(), Size(2, 3));
    EXPECT_EQ(s->getFileName(), "small.png");
    EXPECT_EQ(s->getPosition(), Point(10, 20));  // the rest of the node stays
    EXPECT_EQ(s->getScale(), 2);
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_TRUE(s->isFlipX());
}

TEST_F(SpriteTest, FlippingKeepsTheBoundingBox) {
    writePng("box.png", Image(10, 4, 0xFFFFFFFF));
    Sprite* s = Sprite::create("box.png");
    s->setPosition(50, 50);
    // A 10 x 4 sprite centred on (50, 50) gives (45, 48) to (55, 52). Flipping mirrors the picture
    // inside that box, unlike a negative scale, which mirrors the node.
    Rect before = s->boundingBox();
    s->setFlipX(true);
    s->setFlipY(true);
    EXPECT_EQ(s->boundingBox(), before);
}

TEST_F(SpriteTest, BlendFollowsTheTextureUntilChosen) {
    writePng("pic.png", Image(2, 2, 0xFFFFFFFF));
    RefPtr<Texture2D> raw(new Texture2D());
    // Drops the reference that came with new, leaving the RefPtr as the only owner.
    raw->release();
    const uint8_t px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(raw->initWithData(px, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    Sprite* s = Sprite::create("pic.png");
    s->setTexture(raw.get());
    // Raw pixel data is not premultiplied, so the sprite changes its blend by itself when given
    // this texture.
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
    // From here the blend is an explicit choice, and the next swap to a premultiplied texture must
    // not override it.
    s->setBlendFunc(BlendFunc::erase());
    s->setTexture(TextureCache::getInstance().addImage("pic.png"));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::erase());
}

TEST_F(SpriteTest, EmptyingTheCacheLeavesSpritesTheirTextures) {
    writePng("Image_Save.png", Image(3, 3, 0x112233FF));
    RefPtr<Sprite> s(Sprite::create("Image_Save.png"));
    // Only compared later. The first sprite still holds this texture, so its address cannot be
    // reused by the new one and unequal pointers really mean two textures.
    Texture2D* old = s->getTexture();
    TextureCache::getInstance().removeAllTextures();
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 3u);  // still alive (ASan would object)
    // Same name, new content: the 5 x 2 size below can only come from a fresh read of the file.
    writePng("Image_Save.png", Image(5, 2, 0x445566FF));
    RefPtr<Sprite> again(Sprite::create("Image_Save.png"));
    EXPECT_NE(again->getTexture(), old);
    EXPECT_EQ(again->getContentSize(), Size(5, 2));
}

class SpriteGlTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        renderer = Renderer::createHeadless(4, 4);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, with an empty
        // renderer pointer to reset.
        if (!renderer) MV_SKIP_WITHOUT_GL();
    }
    void TearDown() override {
        renderer.reset();
        SpriteTest::TearDown();
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(SpriteGlTest, DrawsMirroredTintedAndFaded) {
    // Left column red, right column blue (2 x 2).
    writePng("lr.png", rtest::makeImage(2, 2, {0xFF0000FF, 0x0000FFFF, 0xFF0000FF, 0x0000FFFF}));
    RefPtr<Sprite> s(Sprite::create("lr.png"));
    s->setAnchorPoint({0, 0});
    // Setting a sprite's own texture again must not free it on the way; the next line already uses
    // it.
    s->setTexture(s->getTexture());
    s->getTexture()->setAliasTexParameters();
    // The target is one row high and shows only the bottom row of the picture; both rows are
    // alike, so nothing is lost.
    EXPECT_EQ(rtest::pixelsOf(renderAlone(s.get(), 2, 1)), (std::vector<uint32_t>{0xFF0000FF, 0x0000FFFF}));

    s->setFlipX(true);
    EXPECT_EQ(rtest::pixelsOf(renderAlone(s.get(), 2, 1)), (std::vector<uint32_t>{0x0000FFFF, 0xFF0000FF}));
    s->setFlipX(false);

    // Scaled by -1 about x: the node mirrors (and moves left of its position).
    s->setPosition(2, 0);
    // With the anchor at 0, local x lands at 2 - x, so the red column 0 to 1 is drawn at 1 to 2
    // and the sprite still fills the target.
    s->setScaleX(-1);
    EXPECT_EQ(rtest::pixelsOf(renderAlone(s.get(), 2, 1)), (std::vector<uint32_t>{0x0000FFFF, 0xFF0000FF}));
    s->setPosition(0, 0);
    s->setScaleX(1);

    // The tint multiplies each channel: red times 0 is 0, while blue times 255/255 stays.
    s->setColor({0, 255, 255});  // the red half turns black
    s->setOpacity(128);
    Image out = renderAlone(s.get(), 2, 1);
    // Opacity 128 scales the premultiplied colour as well as alpha, so blue reads 0x80 with alpha
    // 0x80. The tolerance of 1 allows for rounding.
    EXPECT_TRUE(rtest::near(out.pixel(0, 0), 0x00000080, 1)) << std::hex << out.pixel(0, 0);
    EXPECT_TRUE(rtest::near(out.pixel(1, 0), 0x0000FF80, 1)) << std::hex << out.pixel(1, 0);
}

TEST_F(SpriteGlTest, InvisibleSpritesAndTheirChildrenDrawNothing) {
    writePng("w.png", Image(1, 1, 0xFFFFFFFF));
    RefPtr<Sprite> s(Sprite::create("w.png"));
    s->setAnchorPoint({0, 0});
    Sprite* child = Sprite::create("w.png");
    child->setAnchorPoint({0, 0});
    // Parent and child fill one pixel each, so the second pixel shows whether hiding the parent
    // reaches the child.
    child->setPosition(1, 0);
    s->addChild(child);
    EXPECT_EQ(rtest::pixelsOf(renderAlone(s.get(), 2, 1)), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
    s->setVisible(false);
    EXPECT_EQ(rtest::pixelsOf(renderAlone(s.get(), 2, 1)), (std::vector<uint32_t>{0, 0}));
}

/*
 * Checks how a label turns text, font, size and wrap box into a texture, and when it must or must
 * not build that texture again. The layout tests compare texture and content sizes between labels,
 * or before and after a setter, so they need no fixed glyph widths. The font test counts log
 * lines. The last test goes through a headless renderer and reads the pixels back, because colour
 * and opacity are applied at draw time and leave no trace in the texture.
 */
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using namespace engine;

namespace {

float textureWidth(const Label* l) { return l->getTexture()->getContentSize().width; }

class LabelTest : public mvtest::EngineTest {};

TEST_F(LabelTest, EmptyTextHasATwoByTwoTexture) {
    Label* l = Label::create("", "Verdana", 30);
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_EQ(l->getTexture()->getPixelsWide(), 2u);
    EXPECT_EQ(l->getTexture()->getPixelsHigh(), 2u);
    EXPECT_EQ(l->getContentSize(), Size(2, 2));
    l->setString("Yes");
    EXPECT_GT(textureWidth(l), 2);
    l->setString("");
    EXPECT_EQ(textureWidth(l), 2);
    EXPECT_EQ(l->getString(), "");
    EXPECT_EQ(Label::create()->getContentSize(), Size(2, 2));
    EXPECT_EQ(logbook::lines().size(), 1u);  // only Verdana's fallback
}

TEST_F(LabelTest, TextureWidthFollowsTextAndFontSize) {
    Label* l = Label::create("Once upon", "Verdana", 30);
    const float shortW = textureWidth(l);
    l->setString("Once upon a time, in a palace far away");
    const float longW = textureWidth(l);
    EXPECT_GT(longW, shortW * 2);
    EXPECT_EQ(l->getContentSize().width, longW);
    EXPECT_EQ(l->getString(), "Once upon a time, in a palace far away");

    // Shrinking the font to fit a width, as the story pages do.
    const float maxWidth = 360;
    ASSERT_GT(longW, maxWidth);
    // The cast rounds the size down to a whole number, so the text ends up at or just under the
    // limit. If longW were 600, 30 * 360 / 600 gives 18. The bounds below allow 2 units over, and
    // at most 15 percent under, since glyph widths do not scale exactly with the font size.
    const float n = static_cast<float>(static_cast<int>(l->getFontSize() * maxWidth / longW));
    l->setFontSize(n);
    EXPECT_EQ(l->getFontSize(), n);
    EXPECT_LE(textureWidth(l), maxWidth + 2);
    EXPECT_GT(textureWidth(l), maxWidth * 0.85f);

    Label* same = Label::create("Once upon a time, in a palace far away", "Verdana", n);
    EXPECT_EQ(textureWidth(same), textureWidth(l));  // metrics depend only on text, font and size
}

TEST_F(LabelTest, DimensionsWrapWordsAndFixTheSize) {
    Label* one = Label::create("Are you sure you want to clear all?", "Verdana", 30);
    // A height of 0 leaves the height open: the width stays at 250 however short the lines are,
    // and the height is the line count times the height of the one-line label.
    Label* l =
        Label::create("Are you sure you want to clear all?", "Verdana", 30, {250, 0}, TextHAlignment::Center);
    EXPECT_EQ(textureWidth(l), 250);
    ASSERT_GE(l->getLines().size(), 2u);
    EXPECT_EQ(l->getContentSize().height, one->getContentSize().height * l->getLines().size());
    l->setDimensions({250, 300});
    EXPECT_EQ(l->getContentSize(), Size(250, 300));
    // An empty size switches wrapping off again, so the label must return to the size of one that
    // never had dimensions.
    l->setDimensions({});
    EXPECT_EQ(l->getLines().size(), 1u);
    EXPECT_EQ(l->getContentSize(), one->getContentSize());
}

TEST_F(LabelTest, MissingFontFallsBackAndIsLoggedOnce) {
    Label* a = Label::create("abc", "NoSuchStoryFont", 20);
    Label* b = Label::create("abcd", "NoSuchStoryFont", 20);
    a->setFontSize(25);
    // Two labels and a size change all ask for the missing font, yet one line is expected: the
    // report goes by font name, not by label or size.
    EXPECT_EQ(logbook::count("Label: font \"NoSuchStoryFont\" not found, using DejaVu Sans"), 1u);
    EXPECT_GT(textureWidth(a), 10);
    EXPECT_GT(textureWidth(b), 10);
}

TEST_F(LabelTest, TintAndOpacityDoNotRenderAgain) {
    Label* l = Label::create("Ok", "Verdana", 40);
    Texture2D* tex = l->getTexture();
    l->setColor({139, 73, 8});
    l->setOpacity(0);
    // Setting the text and size the label already has must keep the same texture object, which the
    // pointer comparison below checks.
    l->setString("Ok");
    l->setFontSize(40);
    EXPECT_EQ(l->getTexture(), tex);
    EXPECT_EQ(l->getOpacity(), 0);
    EXPECT_TRUE(l->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(l->getAnchorPoint(), Point(0.5f, 0.5f));
}

TEST_F(LabelTest, DrawsTintedGlyphsWhereItStands) {
    auto renderer = Renderer::createHeadless(96, 48);
    if (!renderer) MV_SKIP_WITHOUT_GL();
    renderer->setDesignSize({96, 48});
    renderer->setClearColor({0, 0, 0, 1});
    Label* l = Label::create("HI", "Verdana", 30);
    l->setColor({255, 0, 0});
    l->setPosition(48, 24);

    renderer->beginFrame();
    l->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image shot = renderer->readFramebuffer();
    ASSERT_EQ(shot.width(), 96u);
    int red = 0;
    for (unsigned y = 0; y < shot.height(); ++y)
        for (unsigned x = 0; x < shot.width(); ++x) {
            // A pixel packs red in the top byte, then green, blue and alpha, so p >> 24 is the red
            // value.
            const uint32_t p = shot.pixel(x, y);
            EXPECT_EQ((p >> 16) & 0xff, 0u);  // no green
            EXPECT_EQ((p >> 8) & 0xff, 0u);   // no blue
            if ((p >> 24) > 200) {
                ++red;
                // Ink stays inside the label's box around its position.
                EXPECT_NEAR(static_cast<float>(x), 48.0f, l->getContentSize().width / 2 + 1);
            }
        }
    EXPECT_GT(red, 50);

    l->setOpacity(0);
    renderer->beginFrame();
    l->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image empty = renderer->readFramebuffer();
    // The shift by 8 drops alpha, which the opaque clear colour may leave non-zero, and compares
    // red, green and blue together.
    for (unsigned y = 0; y < empty.height(); ++y)
        for (unsigned x = 0; x < empty.width(); ++x) EXPECT_EQ(empty.pixel(x, y) >> 8, 0u);
}

}  // namespace

/*
 * Parses atlas text in the old layout and in the bounds layout and checks the pages, regions and
 * texture coordinates that result. UVs are pixel positions divided by the page size, so they
 * depend on that size being known, either from the text or from a later setPageSize call. Regions
 * stored turned by 90 degrees get their own checks, because width and height swap on the page
 * while the image's corners must still map correctly. Malformed text must give null and a reason.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/atlas.h"
#include "support/skeleton/skeleton_fixture.h"

using engine::skeleton::Atlas;

TEST(SkeletonAtlas, ReadsTheOldLayout) {
    std::string error;
    auto atlas = Atlas::parse(skeleton_fixture::kAtlas, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].name, "skel.png");
    EXPECT_EQ(atlas->pages()[0].width, 64);
    ASSERT_EQ(atlas->regions().size(), 3u);
    const auto* body = atlas->findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_FLOAT_EQ(body->u, 0);
    // 16 pixels of a page 64 wide: 16 / 64 = 0.25.
    EXPECT_FLOAT_EQ(body->u2, 0.25f);
    EXPECT_FLOAT_EQ(body->v2, 0.25f);
    // Rotated: 16 x 8 stored as an 8 x 16 footprint.
    const auto* arm = atlas->findRegion("arm");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->degrees, 90);
    EXPECT_FLOAT_EQ(arm->u2 - arm->u, 8.0f / 64);
    EXPECT_FLOAT_EQ(arm->v2 - arm->v, 16.0f / 64);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(SkeletonAtlas, ReadsTheBoundsLayoutAndLatePageSizes) {
    // The first page gives no size and the second one does, so both ways of getting UVs are met in
    // one text. The blank line ends the first page.
    const char* text =
        "a.png\n"
        "\tfilter: Nearest, Nearest\n"
        "\tpma: true\n"
        "one\n"
        "\tbounds: 4, 8, 10, 20\n"
        "\toffsets: 1, 2, 12, 24\n"
        "\trotate: 90\n"
        "\n"
        "b.png\n"
        "size: 32, 32\n"
        "two\n"
        "\tbounds: 0, 0, 32, 32\n"
        "\tindex: 3\n";
    std::string error;
    auto atlas = Atlas::parse(text, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_TRUE(atlas->pages()[0].premultipliedAlpha);
    EXPECT_EQ(atlas->pages()[0].minFilter, engine::skeleton::AtlasFilter::Nearest);
    const auto* one = atlas->findRegion("one");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->page, 0);
    EXPECT_EQ(one->width, 10);
    EXPECT_EQ(one->offsetY, 2);
    EXPECT_EQ(one->originalHeight, 24);
    EXPECT_EQ(one->degrees, 90);
    // Page 0 has no size yet: UVs come once it is known.
    EXPECT_FLOAT_EQ(one->u2, 0);
    atlas->setPageSize(0, 100, 100);
    // Looked up again after the size is set, so the checks do not lean on the earlier pointer.
    one = atlas->findRegion("one");
    EXPECT_FLOAT_EQ(one->u, 0.04f);
    EXPECT_FLOAT_EQ(one->u2, 0.24f);  // footprint 20 wide when rotated
    // The footprint is 10 high, the region's width: (8 + 10) / 100 = 0.18.
    EXPECT_FLOAT_EQ(one->v2, 0.18f);
    const auto* two = atlas->findRegion("two");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->page, 1);
    EXPECT_EQ(two->index, 3);
    EXPECT_FLOAT_EQ(two->u2, 1);
}

TEST(SkeletonAtlas, RotatedRegionsMapCornersCounterClockwise) {
    auto atlas = Atlas::parse(skeleton_fixture::kAtlas);
    const auto* arm = atlas->findRegion("arm");
    float u, v;
    // The image's top-left lands at the footprint's bottom-left.
    arm->mapUV(0, 0, u, v);
    EXPECT_FLOAT_EQ(u, arm->u);
    EXPECT_FLOAT_EQ(v, arm->v2);
    // Its top-right at the footprint's top-left.
    arm->mapUV(1, 0, u, v);
    // Moving along the image's x axis changes v and leaves u alone: it runs up the page from v2 to
    // v, which is what the quarter turn means for a caller.
    EXPECT_FLOAT_EQ(u, arm->u);
    EXPECT_FLOAT_EQ(v, arm->v);
}

// Each row pairs a broken text with a fragment of the expected message, so a text refused for some
// other reason fails the test as well. The last row holds a number too large for a 32-bit int,
// which must be reported and not wrapped.
TEST(SkeletonAtlas, MalformedFilesGiveAReason) {
    struct Case {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "no pages"},
        {"\n\n", "no pages"},
        {"size: 3,3\n", "page name"},
        {"p.png\nsize: 64\n", "too few"},
        {"p.png\nr\n  xy: 1, x\n", "bad number"},
        {"p.png\nr\n  size: -4, 4\n", "negative"},
        {"p.png\nr\n  rotate: 45\n", "quarter"},
        {"p.png\nr\n  xy: 99999999999, 1\n", "bad number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Atlas::parse(c.text, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

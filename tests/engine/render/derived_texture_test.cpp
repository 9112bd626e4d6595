// A texture that keeps its own CPU buffer and re-uploads it whole, the way
// the colouring canvas's texture derives from Texture2D.

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/render_target.h"
#include "engine/render/texture2d.h"
#include "render_test_util.h"
#include "support/gl.h"

using namespace engine;

namespace {

// Owns the array passed to a successful initWithData and frees it with delete[], so the caller
// must hand over memory from new uint8_t[] and not free it afterwards.
class BufferTexture : public Texture2D {
public:
    ~BufferTexture() override { delete[] buffer_; }
    bool initWithData(const void* data, PixelFormat format, unsigned w, unsigned h, const Size& size) override {
        // The buffer is adopted only after the base class accepts the data; when this returns
        // false the array still belongs to the caller.
        if (!Texture2D::initWithData(data, format, w, h, size)) return false;
        buffer_ = static_cast<uint8_t*>(const_cast<void*>(data));  // works on the caller's buffer
        return true;
    }
    // Changes CPU memory only, so a drawn texture stays as it was until apply(). Coordinates are
    // not range checked and buffer_ must already be set. In a 2-wide texture, (1, 0) starts at
    // byte (0 * 2 + 1) * 4 = 4, and the bytes are stored in R, G, B, A order.
    void setPixel(unsigned x, unsigned y, uint32_t rgba) {
        uint8_t* p = buffer_ + (y * getPixelsWide() + x) * 4;
        p[0] = uint8_t(rgba >> 24);
        p[1] = uint8_t(rgba >> 16);
        p[2] = uint8_t(rgba >> 8);
        p[3] = uint8_t(rgba);
    }
    void apply() {
        if (buffer_) uploadLevel0(buffer_);
    }

protected:
    // Returns the same memory setPixel writes, so a read through it sees edits that have not been
    // applied yet.
    const void* cpuPixels() const override { return buffer_; }

private:
    uint8_t* buffer_ = nullptr;
};

// The real colours are written after initWithData, so the texture starts from zeroed pixels and
// needs apply() to pass them on.
RefPtr<BufferTexture> make2x1(uint32_t left, uint32_t right) {
    auto* buf = new uint8_t[8];
    RefPtr<BufferTexture> t(new BufferTexture());
    // The RefPtr holds its own reference, so this drops the one from creation and leaves the
    // RefPtr as sole owner.
    t->release();
    std::memset(buf, 0, 8);
    EXPECT_TRUE(t->initWithData(buf, Texture2D::PixelFormat::RGBA8888, 2, 1, Size(2, 1)));
    t->setPixel(0, 0, left);
    t->setPixel(1, 0, right);
    return t;
}

Image show(const Texture2D* t) {
    RenderTarget rt;
    EXPECT_TRUE(rt.init(2, 1));
    EXPECT_TRUE(rt.begin());
    const Color4B c{255, 255, 255, 255};
    // v runs against y: the vertices at y = 0 take v = 1, which puts the texture's first row at
    // the top of the image read back.
    Vertex q[4] = {{0, 0, 0, 1, c}, {2, 0, 1, 1, c}, {0, 1, 0, 0, c}, {2, 1, 1, 0, c}};
    Renderer::current()->drawQuad(t, q, BlendFunc::alphaNonPremultiplied(), AffineTransform::identity());
    rt.end();
    return rt.read();
}

class DerivedTexture : public rtest::GlTest {};

}  // namespace

TEST_F(DerivedTexture, FullUploadShowsTheChangedBuffer) {
    auto t = make2x1(0xFF0000FF, 0x00FF00FF);
    EXPECT_FALSE(t->hasPremultipliedAlpha());
    t->apply();
    EXPECT_EQ(rtest::pixelsOf(show(t.get())), (std::vector<uint32_t>{0xFF0000FF, 0x00FF00FF}));
    t->setPixel(1, 0, 0x0000FFFF);
    // Nothing changes on screen until the next upload.
    EXPECT_EQ(show(t.get()).pixel(1, 0), 0x00FF00FFu);
    t->apply();
    EXPECT_EQ(show(t.get()).pixel(1, 0), 0x0000FFFFu);
}

TEST(DerivedTextureNoContext, UploadsTheLatestBufferOnceAContextExists) {
    ASSERT_EQ(Renderer::current(), nullptr);
    auto t = make2x1(0xFF0000FF, 0x00FF00FF);
    t->apply();  // no context: remembered, not lost
    t->setPixel(0, 0, 0xFFFFFFFF);
    t->apply();
    EXPECT_EQ(t->getName(), 0u);
    auto r = Renderer::createHeadless(2, 2);
    if (!r) MV_SKIP_WITHOUT_GL();
    // The left texel is white, not the red of the first apply(), which shows the later buffer is
    // the one drawn.
    EXPECT_EQ(rtest::pixelsOf(show(t.get())), (std::vector<uint32_t>{0xFFFFFFFF, 0x00FF00FF}));
}

TEST(RendererNoContext, AttachingToNoContextFails) {
    ASSERT_EQ(Renderer::current(), nullptr);
    engine::logbook::setEcho(false);
    EXPECT_EQ(Renderer::createForCurrentContext(10, 10), nullptr);
    EXPECT_EQ(Renderer::current(), nullptr);
}

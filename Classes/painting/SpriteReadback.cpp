/*
 * Turns one sprite into a block of RGBA pixels by one of two routes. With a current renderer the
 * sprite is visited into a render texture and read back; otherwise each output pixel is traced
 * back to one texel of the texture's CPU copy.
 */
#include "painting/SpriteReadback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"

namespace {

// What drawing the sprite over transparent black gives, straight alpha.
void drawOnCpu(const engine::Sprite& sprite, int width, int height, uint8_t* out) {
    const engine::Texture2D* texture = sprite.getTexture();
    const uint8_t* src = texture ? texture->pixels() : nullptr;
    if (!src) return;
    const int texW = static_cast<int>(texture->getPixelsWide());
    const int texH = static_cast<int>(texture->getPixelsHigh());
    const engine::Rect rect = sprite.getTextureRect();
    const engine::Size content = sprite.getContentSize();
    // Going from output pixels back to texels, not the other way, leaves no holes when the sprite
    // is enlarged or turned.
    const engine::AffineTransform toSprite = sprite.nodeToParentTransform().inverse();
    if (content.width <= 0 || content.height <= 0 || !sprite.nodeToParentTransform().invertible()) return;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            // Pixel centre, in units from the lower-left corner.
            engine::Point local = toSprite.apply({col + 0.5f, height - row - 0.5f});
            float fx = local.x / content.width, fy = local.y / content.height;
            // Written as a negated range test so that a NaN coordinate is skipped too.
            if (!(fx >= 0 && fx < 1 && fy >= 0 && fy < 1)) continue;
            if (sprite.isFlipX()) fx = 1 - fx;
            // Texture rows count from the top while fy grows upwards, so an unflipped fy of 0.75
            // reads a quarter of the way down.
            float fromTop = sprite.isFlipY() ? fy : 1 - fy;
            int tx = static_cast<int>(std::floor(rect.origin.x + fx * rect.size.width));
            int ty = static_cast<int>(std::floor(rect.origin.y + fromTop * rect.size.height));
            if (tx < 0 || ty < 0 || tx >= texW || ty >= texH) continue;
            const uint8_t* p = src + (static_cast<std::size_t>(ty) * texW + tx) * 4;
            uint8_t* o = out + (static_cast<std::size_t>(row) * width + col) * 4;
            const unsigned a = p[3];
            if (a == 0) continue;
            // Premultiplied colour is divided by alpha with rounding: 64 at alpha 128 gives (16320
            // + 64) / 128 = 128.
            const bool unpremultiply = texture->hasPremultipliedAlpha() && a < 255;
            for (int i = 0; i < 3; ++i)
                o[i] = unpremultiply ? static_cast<uint8_t>(std::min(255u, (p[i] * 255u + a / 2) / a)) : p[i];
            o[3] = p[3];
        }
    }
}

}  // namespace

std::unique_ptr<uint8_t[]> renderSpritePixels(engine::Sprite* sprite, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (engine::Renderer::current()) {
        engine::RefPtr<engine::RenderTexture> rt(engine::RenderTexture::create(width, height));
        if (!rt) return nullptr;
        if (sprite) {
            rt->begin();
            rt->visitNode(sprite);
            rt->end();
        }
        return rt->readPixels();
    }
    auto out = std::make_unique<uint8_t[]>(static_cast<std::size_t>(width) * height * 4);
    std::memset(out.get(), 0, static_cast<std::size_t>(width) * height * 4);
    // A hidden sprite yields a fully transparent buffer, not null, so a caller must make it
    // visible first.
    if (sprite && sprite->isVisible()) drawOnCpu(*sprite, width, height, out.get());
    return out;
}

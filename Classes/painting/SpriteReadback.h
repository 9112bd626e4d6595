#pragma once
// A sprite drawn on its own into a picture of its own and read back: how the
// canvas gets the pixels of its line-art picture and of its brush.

#include <cstdint>
#include <memory>

namespace engine {
class Sprite;
}

// width * height * 4 bytes, RGBA with straight alpha, top row first: the
// sprite drawn at its own position, scale, rotation and flips relative to
// the picture's lower-left corner, over transparent black. Drawn off-screen
// when there is a GL context; without one, the same picture is worked out
// from the texture's CPU copy (nearest pixel), so the canvas still works in
// runs with no context. Null for a size of zero or less.
std::unique_ptr<uint8_t[]> renderSpritePixels(engine::Sprite* sprite, int width, int height);

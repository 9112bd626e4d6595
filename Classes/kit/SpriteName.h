#pragma once
// The file name a sprite was created from, as the game reads it back.

#include <string>

namespace engine {
class Sprite;
}

// The kept file name of a sprite made from an image file ("" for one made
// from a texture, or for no sprite). Writes "file <name>" to the log.
const std::string& getSpriteName(const engine::Sprite* sprite);

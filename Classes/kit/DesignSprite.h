#pragma once
// The sprite of the game's art: an image file drawn at the design scale
// (designFactorX across, designFactorY up), so that art made for 768 x 1024
// fills the screen it is shown on. A missing file gives the engine's
// labelled placeholder box, scaled the same way.

#include <engine/base/geometry.h>

#include <string>

namespace engine {
class Sprite;
}

engine::Sprite* designSprite(const std::string& file);
// The same, placed at a design position (through designPoint).
engine::Sprite* designSprite(const std::string& file, engine::Point designAt);

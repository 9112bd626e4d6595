#pragma once
// Lays out and rasterises a text into an RGBA pixel block for a label.
//
// Glyphs are white with their coverage as alpha, premultiplied, so the
// label's colour and opacity tint them when drawn. Sizes are in design units
// (one unit = one pixel of the block). Layout is deterministic for a given
// font file: unhinted advances, no kerning tables, greedy word wrapping.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextDefinition {
    std::string fontName;  // resolved through FontLibrary
    float fontSize = 12;
    // Width > 0: lines wrap at that width and the block is that wide.
    // Height > 0: the block is that high (text beyond it is cut off).
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;     // width * height * 4, top row first
    std::vector<std::string> lines;  // the laid-out lines, UTF-8
};

// An empty text (or one with no usable font) gives a transparent 2 x 2 block.
TextBitmap rasterizeText(std::string_view utf8, const TextDefinition& def);

}  // namespace engine

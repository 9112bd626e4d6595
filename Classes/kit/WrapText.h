#pragma once
// Shrinks a label's font so that its text fits a width.

#include <engine/base/geometry.h>

namespace engine {
class Label;
}

// The font size becomes trunc(size * maxSize.width / current width) when
// that is smaller; the label never grows and maxSize.height is not used. An
// empty label (a 2 x 2 texture) keeps its size. Never below 1.
void wrapText(engine::Label* label, engine::Size maxSize);

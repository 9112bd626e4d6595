#include "kit/WrapText.h"

#include <engine/scene/label.h>

void wrapText(engine::Label* label, engine::Size maxSize) {
    if (!label) return;
    const float size = label->getFontSize();
    const float width = label->getContentSize().width;
    if (width <= 0) return;
    float fitted = static_cast<float>(static_cast<int>(size * maxSize.width / width));
    // A text far wider than the box would otherwise get size 0 and vanish.
    if (fitted < 1) fitted = 1;
    if (fitted < size) label->setFontSize(fitted);
}

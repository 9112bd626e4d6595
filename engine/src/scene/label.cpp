/*
 * Shows text by drawing the whole string into a bitmap and using that as the label's texture. The
 * text and its font settings are kept as members, and a setter that changes one of them runs
 * render() again at once. Several changes in a row therefore cost a full redraw apiece, while
 * passing everything to create() costs one.
 */
#include "engine/scene/label.h"

namespace engine {

Label* Label::create() { return create("", "", 12); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, {}, TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign);
    label->autorelease();
    return label;
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The members are written directly, not through the setters, so that the text is drawn once,
    // after all of them are in place.
    anchor_ = {0.5f, 0.5f};
    text_ = text;
    def_.fontName = fontName;
    def_.fontSize = fontSize;
    def_.dimensions = dimensions;
    def_.hAlign = hAlign;
    def_.vAlign = vAlign;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    // Equal text is skipped only when there is a texture to show; without one, setting the same
    // text tries the drawing again.
    if (text == text_ && texture_) return;
    text_ = text;
    render();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == def_.fontName) return;
    def_.fontName = fontName;
    render();
}

void Label::setFontSize(float size) {
    if (size == def_.fontSize) return;
    def_.fontSize = size;
    render();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == def_.dimensions) return;
    def_.dimensions = dimensions;
    render();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == def_.hAlign) return;
    def_.hAlign = a;
    render();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == def_.vAlign) return;
    def_.vAlign = a;
    render();
}

void Label::render() {
    TextBitmap bitmap = rasterizeText(text_, def_);
    // Only the line list is moved out of the bitmap; its pixels and size are still needed below.
    lines_ = std::move(bitmap.lines);
    auto* tex = new Texture2D();
    const Size size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    if (tex->initWithData(bitmap.pixels.data(), Texture2D::PixelFormat::RGBA8888,
                          static_cast<unsigned>(bitmap.width), static_cast<unsigned>(bitmap.height), size)) {
        // Set before the texture is handed over, so initWithTexture already sees the right alpha
        // mode.
        tex->setHasPremultipliedAlpha(true);  // the rasteriser writes premultiplied white
        initWithTexture(tex);
    } else {
        // Without a usable bitmap the label drops to no texture and a 2 x 2 rectangle.
        initWithTexture(nullptr, Rect(0, 0, 2, 2));
    }
    // Balances the new above. After a failed upload the texture was not passed on, so this gives
    // up the only reference taken here.
    tex->release();
}

}  // namespace engine

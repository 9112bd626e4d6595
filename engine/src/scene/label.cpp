#include "engine/scene/label.h"

#include "engine/render/renderer.h"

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
    lines_ = std::move(bitmap.lines);
    auto* tex = new Texture2D();
    const Size size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    if (tex->initWithData(bitmap.pixels.data(), Texture2D::PixelFormat::RGBA8888,
                          static_cast<unsigned>(bitmap.width), static_cast<unsigned>(bitmap.height), size)) {
        tex->setHasPremultipliedAlpha(true);
        texture_.reset(tex);
    } else {
        texture_.reset();
    }
    tex->release();
    setContentSize(texture_ ? size : Size(2, 2));
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_ || opacity_ == 0) return;
    const Size s = contentSize_;
    const Color4B c = vertexColor(color_, static_cast<uint8_t>(opacity_), true);
    const Vertex quad[4] = {{0, 0, 0, 1, c}, {s.width, 0, 1, 1, c}, {0, s.height, 0, 0, c},
                            {s.width, s.height, 1, 0, c}};
    renderer.drawQuad(texture_.get(), quad, blend_, transform);
}

}  // namespace engine

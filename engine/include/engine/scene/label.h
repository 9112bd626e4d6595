#pragma once
// Label: a TrueType text drawn as one texture (a sprite of its own text).
//
// The text is rasterised (engine/text) into a white, premultiplied texture
// whenever the text, font, size, dimensions or alignment change; colour and
// opacity tint it when drawn and cost no re-render. The content size is the
// texture's: the text's own extent, or the dimensions when they are given
// (width > 0 wraps the words at that width). An empty text gives a 2 x 2
// transparent texture.
//
// Fonts are named as the game names them ("Verdana", "Arial", "x.ttf") and
// found in the asset folders; a missing one falls back to DejaVu Sans with
// one log line (see FontLibrary).

#include <string>

#include "engine/render/texture2d.h"
#include "engine/scene/sprite.h"
#include "engine/text/text_raster.h"

namespace engine {

class Label : public Sprite {
public:
    static Label* create();
    // Centred horizontally, no dimensions: one line per paragraph.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign,
                         TextVAlignment vAlign = TextVAlignment::Top);

    bool init() override { return initWithString("", "", 12); }
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = {}, TextHAlignment hAlign = TextHAlignment::Center,
                        TextVAlignment vAlign = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return def_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return def_.fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return def_.dimensions; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return def_.hAlign; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return def_.vAlign; }

    // getTexture() is the rendered text; its content size is the label's.
    // The lines as laid out by the last render.
    const std::vector<std::string>& getLines() const { return lines_; }

protected:
    Label() = default;
    // Rasterises the text again and replaces the texture.
    void render();

    std::string text_;
    TextDefinition def_;
    std::vector<std::string> lines_;
};

}  // namespace engine

#pragma once
// The colouring canvas of the free colouring studio: one line-art picture as
// a grid of cells (one per design unit), shown through a MutableTexture and
// changed by the paint pots' flood fill and the pencils' brush.
//
// Everything the canvas paints lands in its own texture, which starts fully
// transparent; the studio shows the picture's lines itself underneath. Only
// light cells of the picture take colour: the lines stop both the fill and
// the brush.
//
// The canvas decides nothing about tools: the studio sets the draw colour
// (change_color), the mode globals (Selected_Section, Eraser_On) and the
// blocking flags (isPaintImage, ISCapture, Allow_DeletImag), and calls the
// fill itself. The touch handlers draw brush strokes while Selected_Section
// is 2 and no blocking flag is set.
//
//   auto* canvas = SpriteFloodFill::create();
//   canvas->createTexture(Sprite::create(name), name.c_str());
//   canvas->Change_Texture(name.c_str());
//   studio->addChild(canvas);                         // at (0, -92)
//   canvas->fillFromPoint(worldPoint, {r, g, b, 255}); // a paint pot
//   canvas->clearTexture();                           // clear all

#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/scene/layer.h"
#include "kit/GameLayer.h"
#include "painting/MutableTexture.h"
#include "painting/PaintGrid.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class SpriteFloodFill : public GameLayer<SpriteFloodFill> {
public:
    // A new canvas with its brush ready, or null when the layer cannot
    // initialise.
    bool init() override;
    ~SpriteFloodFill() override;

    // Loads a colouring picture: `picture` is a sprite the caller made from
    // the picture file (only its size and file name are used; it is hidden).
    // The canvas then shows nothing, and the draw colour is (255, 50, 50, 255).
    void createTexture(engine::Sprite* picture, const char* fileName);
    // Called right after createTexture with the same file: makes any shown
    // colour over a light cell fully opaque.
    void Change_Texture(const char* fileName);
    // Back to the freshly loaded picture (clear all).
    void clearTexture();
    // The brush colour.
    void change_color(engine::Color4B colour);
    // One flood fill at p, in world coordinates; the colour's alpha is not
    // used (the fill paints opaque, or transparent white while Eraser_On).
    void fillFromPoint(engine::Point p, engine::Color4B colour);

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // What the canvas shows and holds.
    MutableTexture* getCanvasTexture() const { return canvasTexture_.get(); }
    engine::Sprite* getCanvasSprite() const { return canvasSprite_.get(); }
    engine::Sprite* getBrushSprite() const { return brushSprite_.get(); }
    const PaintGrid& getGrid() const { return *grid_; }
    engine::Color4B getDrawColor() const { return grid_->drawColor(); }
    engine::Point getTouchPoint() const { return touchPoint_; }

private:
    void setBrushSize(float scale);
    void Get_BrushData();
    // A touch in the canvas's own coordinates.
    engine::Point toCanvas(engine::Point world) const;
    // The brush sprite's bounding box now (it turns, so the box changes).
    engine::Size brushBox() const;
    void upload();

    std::unique_ptr<PaintGrid> grid_;
    engine::RefPtr<MutableTexture> canvasTexture_;
    engine::RefPtr<engine::Sprite> canvasSprite_;
    engine::RefPtr<engine::Sprite> brushSprite_;
    engine::Point touchPoint_;
    engine::Point previousPoint_;
};

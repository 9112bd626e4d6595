#pragma once
// The painted surfaces of levels 2, 3, 6 and 10: what a level scene does
// for the painting pop-up (Pain_View) besides opening it. The scene owns
// one PaintedSurface; the differences between the levels are the rows of
// surfaceValues().
//
// - addBrushes(scene): the brush (tag 101) and eraser (tag 102) the pop-up
//   borrows, at z -10000.
// - BurnRND / BurnColorSet: the brush's tint while the player paints
//   (rainbow: a new colour at the first move, then at most once a second).
// - The surface operation, step by step, so each level orders it its own way:
//   layTiles (the saved design "Image_Save.png" as a grid of small tiles;
//   an unreadable file gives no tiles and a log line), render (surface and
//   tiles into "LYRImage_Save.png", with alpha; the texture cache is emptied
//   first so every later load reads the new file), removeTiles, and
//   maskedSpriteWithSprite (the render cut to a mask's shape, saved as
//   "Photo_click_2.png").
// Tiles carry tags from 100001 on; the counter never goes back, so a
// second painting's tiles continue where the first stopped.

#include <engine/base/geometry.h>

#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct SurfaceValues {
    int level = 0;
    int rows = 0;
    int firstRowCount = 0;  // tiles in row 1
    int perRow = 0;         // tiles in rows 2 on
    float firstRowX = 0;    // x of row 1's first tile
    float firstX = 0;       // x of the first tile of rows 2 on
    float stepX = 0;
    float firstY = 0;
    float stepY = 0;         // added per row (negative: downwards)
    float tileScale = 0.2f;  // times the uniform design scale
    float tileRotation = 0;
    int tileZ = 0;
    bool narrowRainbow = false;  // level 3: the rainbow pencil gives (140|141, 178|179, 70|71)
};

// The row of level 2, 3, 6 or 10 (another level: a row with no tiles).
const SurfaceValues& surfaceValues(int level);

class PaintedSurface {
public:
    static constexpr int BrushTag = 101;
    static constexpr int EraserTag = 102;
    static constexpr int FirstTileTag = 100001;

    explicit PaintedSurface(int level) : values_(surfaceValues(level)) {}
    const SurfaceValues& values() const { return values_; }

    void addBrushes(engine::Node* scene);
    // Before the pop-up opens: the brush takes palette entry 3.
    void tintForOpening(engine::Node* scene);
    void BurnRND(engine::Node* scene);
    void BurnColorSet(engine::Node* scene);
    void Manage_Multi() { multiPause = false; }

    // The grid of "Image_Save.png" into `parent`; the number of tiles laid.
    int layTiles(engine::Node* parent);
    // Every live tile of `parent` (tags FirstTileTag .. tileTag - 1).
    void removeTiles(engine::Node* parent);
    // Empties the texture cache, draws `surface` then the tiles of
    // `tileParent` into a 768 x 1024 picture and saves it as
    // "LYRImage_Save.png"; false (logged) when it was not written.
    bool render(engine::Node* surface, engine::Node* tileParent);
    // The picture cut to the mask's shape, saved as "Photo_click_2.png";
    // the new sprite (not added anywhere), or null when nothing could be made.
    engine::Sprite* maskedSpriteWithSprite(engine::Sprite* picture, engine::Sprite* mask, float dx, float dy);
    bool maskSaved() const { return maskSaved_; }

    static std::string writable(const char* file);

    int tileTag = FirstTileTag;
    bool multiPause = false;
    std::string filePath;

private:
    SurfaceValues values_;
    bool maskSaved_ = false;
};

/*
 * Sets up the sprites a painting pop-up borrows, tints the brush, and turns a saved design into a
 * finished surface picture. One SurfaceValues row, copied at construction, fixes the tile grid.
 * layTiles reads the design and adds the tiles, render draws surface and tiles to a file, and
 * removeTiles clears them; the three share tileTag, the end of the tag range in use. filePath
 * holds the picture path last worked with. maskedSpriteWithSprite stands apart from the grid and
 * works only on the two sprites passed in.
 */
#include "levels/characters/PaintedSurface.h"

#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/render/blend_func.h>
#include <engine/render/image.h>
#include <engine/render/texture2d.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/node.h>
#include <engine/scene/render_texture.h>
#include <engine/scene/sprite.h>
#include <engine/store/file_utils.h>

#include <cmath>

#include "shell/Globals.h"

using namespace engine;

const SurfaceValues& surfaceValues(int level) {
    // Fields follow the order of SurfaceValues. The level 2 row means 8 rows with 6 tiles in the
    // first and 12 in the others, so 6 + 7 * 12 = 90 tiles.
    static const SurfaceValues rows[] = {
        {2, 8, 6, 12, 25, 25, 150, 350, -100, 0.2f, -30, 10, false},
        {3, 14, 11, 11, 60, 60, 100, 988, -120, 0.3f, 0, 0, true},
        {6, 13, 11, 12, 75, 25, 65, 350, -50, 0.2f, -30, 10, false},
        {10, 14, 11, 11, 60, 60, 120, 988, -90, 0.2f, -30, 0, false},
    };
    for (const SurfaceValues& row : rows)
        if (row.level == level) return row;
    // Static because a reference is returned. Its rows value of 0 makes layTiles stop before it
    // touches a file.
    static const SurfaceValues none{};
    return none;
}

std::string PaintedSurface::writable(const char* file) {
    return FileUtils::getInstance()->getWritablePath() + file;
}

namespace {
Sprite* brushOf(Node* scene) {
    return scene ? dynamic_cast<Sprite*>(scene->getChildByTag(PaintedSurface::BrushTag)) : nullptr;
}
}  // namespace

void PaintedSurface::addBrushes(Node* scene) {
    if (!scene) return;
    if (Sprite* brush = Sprite::create("Paint_brush2.png")) {
        brush->setScale(designFactorX(), designFactorY());
        brush->setPosition(designPoint(512, 384));
        brush->setBlendFunc({blend::ONE, blend::ONE_MINUS_SRC_ALPHA});
        scene->addChild(brush, -10000, BrushTag);
    }
    if (Sprite* eraser = Sprite::create("Paint_brush2.png")) {
        eraser->setScale(2 * designFactorUniform());
        eraser->setPosition({10000, 10000});
        eraser->setColor({255, 255, 255});
        // With ZERO as source factor the eraser adds no colour; it only scales what is there by 1
        // - alpha, so a fully opaque texel clears the target.
        eraser->setBlendFunc({blend::ZERO, blend::ONE_MINUS_SRC_ALPHA});
        scene->addChild(eraser, -10000, EraserTag);
    }
}

void PaintedSurface::tintForOpening(Node* scene) {
    if (Sprite* brush = brushOf(scene)) brush->setColor(paletteColor(3));
}

void PaintedSurface::BurnRND(Node* scene) {
    if (multiPause) return;
    multiPause = true;
    // Gives 50 to 250, which fits a byte and avoids very dark channels.
    const auto channel = [] { return static_cast<uint8_t>(random32() % 201 + 50); };
    const uint8_t r = channel(), g = channel(), b = channel();
    if (Sprite* brush = brushOf(scene)) brush->setColor({r, g, b});
    // multiPause stays set until this timer fires, which limits new colours to one a second. The
    // callback holds this, so the surface must live as long as the scene's timer.
    if (scene)
        scene->scheduleOnce(
            "Manage_Multi", [this](float) { Manage_Multi(); }, 1.0f);
}

void PaintedSurface::BurnColorSet(Node* scene) {
    Sprite* brush = brushOf(scene);
    if (selected_Color != 1) {
        if (brush) brush->setColor(paletteColor(selected_Color));
        return;
    }
    if (values_.narrowRainbow) {
        // A fraction of 2 to the power 31: a draw of 1073741824 gives 0.5, floor(2 * 0.5) is 1,
        // and red becomes 141.
        const auto unit = [] { return static_cast<double>(random31()) / 2147483648.0; };
        const int r = 140 + static_cast<int>(std::floor(2 * unit()));
        const int g = 178 + static_cast<int>(std::floor(2 * unit()));
        const int b = 70 + static_cast<int>(std::floor(2 * unit()));
        if (brush)
            brush->setColor({static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
        return;
    }
    MultiR = static_cast<int>(random32() % 255 + 1);
    MultiG = static_cast<int>(random32() % 255 + 1);
    MultiB = static_cast<int>(random32() % 255 + 1);
    if (brush)
        brush->setColor(
            {static_cast<uint8_t>(MultiR), static_cast<uint8_t>(MultiG), static_cast<uint8_t>(MultiB)});
}

int PaintedSurface::layTiles(Node* parent) {
    filePath = writable("Image_Save.png");
    log("File Path is safgaer::%s", filePath.c_str());
    if (!parent || values_.rows == 0) return 0;
    Image check;
    if (!FileUtils::getInstance()->isFileExist(filePath) || !check.initWithFile(filePath)) {
        log("PaintedSurface: the design %s could not be read; no tiles", filePath.c_str());
        return 0;
    }
    // The design is saved under the same path each time, so a cached texture would show the
    // previous painting.
    TextureCache::getInstance().removeTextureForKey(filePath);
    Texture2D* design = TextureCache::getInstance().addImage(filePath);
    if (!design) return 0;
    int laid = 0;
    for (int r = 1; r <= values_.rows; ++r) {
        const int count = r == 1 ? values_.firstRowCount : values_.perRow;
        const float x0 = r == 1 ? values_.firstRowX : values_.firstX;
        for (int i = 1; i <= count; ++i) {
            Sprite* tile = Sprite::createWithTexture(design);
            if (!tile) continue;
            tile->setScale(values_.tileScale * designFactorUniform());
            tile->setRotation(values_.tileRotation);
            // Row 1 has its own start x. On level 10, tile 2 of row 3 lands at x 60 + 120 = 180
            // and y 988 - 2 * 90 = 808.
            tile->setPosition(designPoint(x0 + values_.stepX * static_cast<float>(i - 1),
                                          values_.firstY + values_.stepY * static_cast<float>(r - 1)));
            parent->addChild(tile, values_.tileZ, tileTag++);
            ++laid;
        }
    }
    return laid;
}

void PaintedSurface::removeTiles(Node* parent) {
    if (!parent) return;
    // Tags whose tile is already gone are skipped, so a repeated call does no harm. tileTag is not
    // turned back here.
    for (int tag = FirstTileTag; tag < tileTag; ++tag)
        if (Node* tile = parent->getChildByTag(tag)) tile->removeFromParent();
}

bool PaintedSurface::render(Node* surface, Node* tileParent) {
    TextureCache::getInstance().removeAllTextures();
    RenderTexture* rt = RenderTexture::create(static_cast<int>(768 * designFactorX()),
                                              static_cast<int>(1024 * designFactorY()));
    bool saved = false;
    if (rt) {
        rt->setPosition(designPoint(384, 512));
        rt->begin();
        // The surface goes first so that the tiles are drawn over it.
        if (surface) rt->visitNode(surface);
        for (int tag = FirstTileTag; tileParent && tag < tileTag; ++tag)
            if (Node* tile = tileParent->getChildByTag(tag)) rt->visitNode(tile);
        rt->end();
        saved = rt->saveToFile("LYRImage_Save.png", true);
    }
    const std::string path = writable("LYRImage_Save.png");
    if (saved) {
        log("Image Captured Successfully");
        log("File Path is safgaer::%s", path.c_str());
    } else {
        log("PaintedSurface: the surface %s was not saved", path.c_str());
    }
    // Set even when saving failed, so callers must check the returned flag before loading this
    // path.
    filePath = path;
    log("File Path is safgaer::%s", filePath.c_str());
    return saved;
}

Sprite* PaintedSurface::maskedSpriteWithSprite(Sprite* picture, Sprite* mask, float dx, float dy) {
    maskSaved_ = false;
    if (!picture || !mask) return nullptr;
    const Point pm = mask->getPosition();
    const Size ps = picture->getContentSize();
    const Size ms = mask->getContentSize();
    // Shifts the picture so that the mask's lower left corner falls on the target's origin. With a
    // picture 768 wide, a mask 200 wide at x 300 and dx 0, x is 384 - 300 + 100 = 184: the picture
    // moves left by 200, the mask's left edge.
    picture->setPosition(
        {ps.width / 2 - pm.x + ms.width / 2 - dx, ps.height / 2 - pm.y + ms.height / 2 + dy});
    mask->setPosition({ms.width / 2, ms.height / 2});
    log("Texture X--------%f,y-----------%f", picture->getPosition().x, picture->getPosition().y);
    log("sprite X--------%f,y-----------%f", mask->getPosition().x, mask->getPosition().y);
    log("Texture X--------%f,y-----------%f", ps.width, ps.height);
    log("sprite X--------%f,y-----------%f", ms.width, ms.height);

    Sprite* result = nullptr;
    RenderTexture* rt = RenderTexture::create(static_cast<int>(ms.width), static_cast<int>(ms.height));
    if (rt) {
        // The mask must be drawn first: it writes its alpha into the target, and the picture is
        // then multiplied by that stored alpha, leaving nothing where the mask is transparent.
        mask->setBlendFunc({blend::ONE, blend::ZERO});
        if (Texture2D* t = mask->getTexture()) t->setAliasTexParameters();
        picture->setBlendFunc({blend::DST_ALPHA, blend::ZERO});
        rt->begin();
        rt->visitNode(mask);
        rt->visitNode(picture);
        rt->end();
        maskSaved_ = rt->saveToFile("Photo_click_2.png", true);
        const std::string path = writable("Photo_click_2.png");
        if (maskSaved_)
            log("%s", path.c_str());
        else
            log("PaintedSurface: the masked surface %s was not saved", path.c_str());
        result = Sprite::createWithTexture(rt->getTexture());
        if (result) {
            // A render texture's rows are stored bottom up, so the sprite is flipped to stand
            // upright.
            result->setFlipY(true);
            result->setPosition(pm);
        }
    }
    // Both sprites end at the mask's old position; the picture's own earlier position is not kept.
    picture->setPosition(pm);
    mask->setPosition(pm);
    return result;
}

#include "painting/SpriteFloodFill.h"

#include <algorithm>
#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "kit/SpriteName.h"
#include "shell/Globals.h"
#include "painting/SpriteReadback.h"
#include "shell/Globals.h"

using engine::Color4B;
using engine::Point;
using engine::Size;
using engine::Sprite;

namespace {

// The picture chooser, a captured photo or the clear-all dialog is up.
bool inputBlocked() { return isPaintImage || ISCapture || Allow_DeletImag; }

// Anything larger than a texture can be is not a picture size.
bool usableSide(float v) { return v >= 1.0f && v <= 16384.0f; }

}  // namespace

SpriteFloodFill::~SpriteFloodFill() = default;

bool SpriteFloodFill::init() {
    if (!Layer::init()) return false;
    grid_ = std::make_unique<PaintGrid>(getContentSize());
    brushSprite_ = Sprite::create("p1_fire3.png");
    if (brushSprite_) {
        brushSprite_->setPosition(0, 0);
        brushSprite_->setScale(1.0f);
        brushSprite_->setAnchorPoint({0, 0});
        addChild(brushSprite_.get(), -1);
        setBrushSize(1.0f);
    }
    setTouchEnabled(true);
    return true;
}

void SpriteFloodFill::setBrushSize(float scale) {
    brushSprite_->setScale(scale);
    // It keeps turning while hidden, so each stroke's stamp box differs.
    brushSprite_->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, -360)));
    Get_BrushData();
}

void SpriteFloodFill::Get_BrushData() {
    // Taken before the turning has moved it: the image size times the scale.
    Size box = brushSprite_->boundingBox().size;
    int w = usableSide(box.width) ? static_cast<int>(box.width) : 0;
    int h = usableSide(box.height) ? static_cast<int>(box.height) : 0;
    brushSprite_->setVisible(true);
    std::unique_ptr<uint8_t[]> pixels = renderSpritePixels(brushSprite_.get(), w, h);
    brushSprite_->setVisible(false);
    grid_->setBrushShape(pixels.get(), w, h);
}

void SpriteFloodFill::createTexture(Sprite* picture, const char* /*fileName*/) {
    if (!picture) {
        engine::log("SpriteFloodFill: no picture to load");
        return;
    }
    Size size = picture->getContentSize();
    if (!usableSide(size.width) || !usableSide(size.height)) {
        engine::log("SpriteFloodFill: picture of %.0f x %.0f cannot be coloured", size.width, size.height);
        return;
    }
    const int fullW = static_cast<int>(size.width);
    const int fullH = static_cast<int>(size.height);
    // The grids hold at most 769 x 1299 cells; of a larger picture the part
    // at the canvas's lower-left corner is kept.
    const int w = std::min(fullW, PaintGrid::kMaxPictureWidth);
    const int h = std::min(fullH, PaintGrid::kMaxPictureHeight);
    if (w < fullW || h < fullH)
        engine::log("SpriteFloodFill: picture %dx%d is larger than the canvas, clipped to %dx%d", fullW,
                    fullH, w, h);

    picture->setPosition(0, 0);
    picture->setAnchorPoint({0, 0});
    picture->setFlipY(true);
    // A second sprite of the same file, flipped, drawn and read back: the
    // first row read is the bottom row of the picture. It is drawn at one
    // pixel per design unit, so the buffer is exactly the cells' size.
    const std::string& name = getSpriteName(picture);
    engine::RefPtr<Sprite> copy(name.empty() ? nullptr : Sprite::create(name));
    if (!copy) copy = picture;
    copy->setPosition(0, static_cast<float>(h - fullH));
    copy->setAnchorPoint({0, 0});
    copy->setFlipY(true);
    copy->setVisible(true);
    std::unique_ptr<uint8_t[]> pixels = renderSpritePixels(copy.get(), w, h);
    copy->setPosition(0, 0);

    auto* texture = new MutableTexture();
    engine::RefPtr<MutableTexture> held(texture);
    texture->release();
    if (!texture->initWithPixels(std::move(pixels), static_cast<unsigned>(w), static_cast<unsigned>(h),
                                 Size(static_cast<float>(w), static_cast<float>(h)))) {
        engine::log("SpriteFloodFill: no canvas texture for a %d x %d picture", w, h);
        return;
    }

    // The earlier picture's sprite and texture are of no more use.
    if (canvasSprite_) canvasSprite_->removeFromParent();
    canvasTexture_ = held;
    grid_->attachPixels(static_cast<uint8_t*>(texture->getTexData()), w, h);
    grid_->loadPicture();

    canvasSprite_ = Sprite::createWithTexture(texture);
    canvasSprite_->setScale(designFactorX(), designFactorY());
    canvasSprite_->setPosition(0, 0);
    canvasSprite_->setAnchorPoint({0, 0});
    addChild(canvasSprite_.get());
    // Pixel row 0 is the bottom row.
    canvasSprite_->setFlipY(true);
    upload();

    copy->setVisible(false);
    picture->setVisible(false);
}

void SpriteFloodFill::Change_Texture(const char* fileName) {
    if (fileName && *fileName) engine::TextureCache::getInstance().addImage(fileName);
    grid_->changeTexture();
    upload();
}

void SpriteFloodFill::clearTexture() {
    grid_->clearTexture();
    upload();
}

void SpriteFloodFill::change_color(Color4B colour) { grid_->setDrawColor(colour); }

void SpriteFloodFill::fillFromPoint(Point p, Color4B colour) {
    grid_->fillFromPoint(toCanvas(p), colour, Eraser_On);
    upload();
}

void SpriteFloodFill::ccTouchesBegan(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    touchPoint_ = toCanvas(touches.front()->getLocation());
    if (!inputBlocked()) previousPoint_ = touchPoint_;
}

void SpriteFloodFill::ccTouchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    engine::Touch* touch = touches.front();
    touchPoint_ = toCanvas(touch->getLocation());
    previousPoint_ = toCanvas(touch->getPreviousLocation());
    if (inputBlocked() || Selected_Section != 2) return;
    grid_->stroke(previousPoint_, touchPoint_, brushBox(), brushSize, Eraser_On);
    if (previousPoint_.distance(touchPoint_) > 1.0f) previousPoint_ = touchPoint_;
    upload();
}

void SpriteFloodFill::ccTouchesEnded(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    touchPoint_ = toCanvas(touches.front()->getLocation());
    if (inputBlocked() || Selected_Section != 2) return;
    grid_->liftStamp(touchPoint_, brushBox(), Eraser_On);
    upload();
}

Point SpriteFloodFill::toCanvas(Point world) const { return convertToNodeSpace(world); }

Size SpriteFloodFill::brushBox() const { return brushSprite_ ? brushSprite_->boundingBox().size : Size(); }

void SpriteFloodFill::upload() {
    if (canvasTexture_) canvasTexture_->apply();
}

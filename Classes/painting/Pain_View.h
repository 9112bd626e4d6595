#pragma once
// The painting pop-up of levels 2, 3, 6 and 10: the player paints a white
// board with pencils (strokes drawn with the level scene's brushes), gives
// it a colour with swatches, places stickers, takes a board-shaped photo and
// may clear all. Done saves the board with its stickers as "Image_Save.png"
// and, after the 1.5 s exit, calls the level's surface hook; close leaves
// with no file and no hook.
//
// It uses the painting tool shell (PaintToolShell) with its own layout, and
// reaches its scene only through PaintHost (see there for the hand-over).
// isPaintPopUp, ISCapture and multi-touch never outlive it in the tree,
// whoever removes it.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/render_texture.h>
#include <engine/scene/sprite.h>

#include <string>
#include <vector>

#include "kit/GameLayer.h"
#include "painting/PaintToolShell.h"

class PaintHost;

// Only create(): the pop-up has no scene of its own.
class Pain_View : public GameLayer<Pain_View, PaintToolShell> {
public:
    bool init() override;
    void onExit() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // Path ends: done (the level's hook) and close (none).
    void Remove_PopUp();
    void Close_PopUp();
    // Timed steps.
    void SetTouch();
    void Open_Camera_Frame();
    void Close_Frame();
    void Hide_PopUp();
    void ClearAll();
    // Pencils 3..20: the big image for selected_Color.
    void Pancil_effect();
    // Draws `sprite` where `mask` is opaque into "Frame_Photo_click.png";
    // false when the file was not written.
    bool maskedSpriteWithSprite(engine::Sprite* sprite, engine::Sprite* mask, float dx, float dy);

    engine::RefPtr<engine::Sprite> dimBackground;
    engine::RefPtr<engine::Layer> contentLayer;
    engine::RefPtr<engine::Sprite> paintBoard;
    engine::RefPtr<engine::RenderTexture> boardCanvas;
    engine::RefPtr<engine::Sprite> frameSprite, closeButton, doneButton;
    bool dialogOpen = false;
    engine::RefPtr<engine::Sprite> cameraPopUp, photoBoard, cameraCloseButton, cameraFlash;
    std::string photoPath;
    engine::Point touchPoint;

    // The parent as a paint host, or null (logged once).
    PaintHost* host();

private:
    void pressDone();
    void takePhoto();
    void leave(bool withHook);
    void exitThen(bool withHook);
    void stroke(engine::Point current, engine::Point previous);
    void multiTouchOff();
    bool giveUp();
    bool multiTouchOn_ = false;
    bool touchOnControl_ = false;
    bool hostMissingLogged_ = false;
    engine::RefPtr<engine::Sprite> parkedPhoto_;
};

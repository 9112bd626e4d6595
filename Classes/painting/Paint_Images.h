#pragma once
// The colouring studio (level 11): one of eight line-art pictures over the
// flood-fill canvas, with the painting tool shell (pencils, paint pots,
// stickers, the picture chooser's button and clear all), a camera that
// frames the coloured picture and hands it to the device's gallery, and the
// settings fan. The picture chooser opens by itself 0.5 s after the studio.
//
// Modal states are the globals isPaintImage (chooser), Allow_DeletImag
// (clear-all dialog) and ISCapture (photo frame): while one is set the
// studio's moves and ends and the canvas do nothing. None of them, nor
// multi-touch, outlives the studio in the tree.
//
// The canvas takes its touches from the studio, so a touch that begins on
// one of the studio's controls never paints.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>
#include <engine/scene/sprite.h>

#include <string>
#include <vector>

#include "kit/GameLayer.h"
#include "painting/Design_PopUp.h"
#include "painting/PaintToolShell.h"
#include "painting/SpriteFloodFill.h"

class Paint_Images : public GameLayer<Paint_Images, PaintToolShell>, public ColouringPictureHost {
public:
    bool init() override;
    void onExit() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // Loads picture Select_Image (the chooser, after a pick).
    void ChangeBG() override;
    // The settings fan hides the camera button while it takes its screenshot.
    void CametaBTN_Hide();
    void CametaBTN_Show();

    // Timed steps.
    void keyPadTouch();
    void Open_DesignView();
    void Open_CaptureImg();
    void AfterFrame();
    void Close_Frame();
    void Hide_PopUp();
    void ClearAll();

    void Pancil_effect() { showPencilChoice(selectedPencil); }
    void Pad_ColorEffect();
    // What the brush paints with now (`moving`: a touch move).
    engine::Color4B brushColour(bool moving) const;

    engine::RefPtr<engine::Sprite> pictureSprite;
    engine::RefPtr<SpriteFloodFill> canvas;
    engine::Point touchPoint;
    int selectedPot = 2;
    int selectedPencil = 3;
    engine::RefPtr<engine::Sprite> cameraButton, cameraFlash, captureDimmer, photoFrame, framedPicture,
        frameCloseButton, captureBackdrop;
    std::string savedImagePath;

protected:
    void afterLayerMethod() override;

private:
    void pressTool(const std::vector<engine::Touch*>& touches, engine::Point world);
    void takePhoto();
    void wobble(engine::Node* pot);
    std::string pictureFile() const;
    // The touch began on a studio control: it neither draws nor fills.
    bool touchOnControl_ = false;
};

#pragma once
// The picture chooser of the colouring studio: eight line-art pictures as
// thumbnails, four to a page on two pages, arrows to turn the page and a
// close button. A pick stores the picture in Select_Image and, once the
// thumbnail's squeeze is over, asks the studio to load it; closing keeps the
// picture. isPaintImage is 1 while the chooser is in the tree: the studio
// and its canvas ignore touches meanwhile.
//
// The studio adds it as its own child at z 2000. The chooser reaches its
// parent only through ColouringPictureHost, and only on level 11.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>
#include <engine/scene/sprite.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

// What the chooser asks of the scene that opened it.
class ColouringPictureHost {
public:
    // Select_Image holds the new picture: show it.
    virtual void ChangeBG() = 0;

protected:
    ~ColouringPictureHost() = default;
};

class Design_PopUp : public GameLayer<Design_PopUp> {
public:
    bool init() override;
    void onExit() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    void Next_Design();
    void Pre_Design();
    // Leaves with the picture unchanged.
    void Close_PopUp();
    // Leaves and has the studio load Select_Image (level 11 only).
    void Remove_PopUp();
    void Tap_SND();

    engine::RefPtr<engine::Sprite> dimBackground;
    engine::RefPtr<engine::Layer> contentLayer;
    engine::RefPtr<engine::Sprite> frameSprite, closeButton, nextButton, previousButton;
    std::array<engine::RefPtr<engine::Sprite>, 9> thumbnail;  // [1..8]
    std::array<engine::Point, 9> thumbnailPosition{};
    int designPage = 1;
    engine::Point touchPoint;

private:
    void turnTo(int page);
    void leave();
};

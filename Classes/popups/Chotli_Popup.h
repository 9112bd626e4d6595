#pragma once
// The braid pop-up of levels 4 and 10. Two stages: four style cards (the
// choice goes to SelectedChotli at once), then the braid: the comb is taken
// and stroked over the hair; every movement in which it overlaps hairTarget
// counts a stroke, and the picture and the bar advance by bands of 25. The
// stroke after the 127th finishes the braid: 1.85 s later the pop-up calls
// the scene's Show_HairStyle and goes.

#include <array>

#include "kit/GameLayer.h"
#include "popups/PopupFrame.h"

class HintAnimation;

class Chotli_Popup : public GameLayer<Chotli_Popup, PopupFrame> {
public:
    Chotli_Popup() : GameLayer(popupValues(PopupKind::Hair)) {}

    void ChotliSFXManage() { combSoundBusy = false; }
    void removeFrom() { finishDone(); }
    void removeFromClose() { finishClose(); }

    // What a stroke that makes `count` shows (count 1..127).
    struct Band {
        float percent;     // < 0: unchanged
        const char* step;  // "Step%d" suffix format after the level, null: unchanged
        bool styled;       // the step takes the style number first
        bool moves;        // hairTarget moves to `target`
        engine::Point target;
    };
    static Band bandFor(int count);
    // The picture of a band on this level, "" when unchanged.
    static std::string bandImage(int count, int level, int style);

    engine::WeakPtr<engine::Layer> braidLayer;
    engine::WeakPtr<engine::Layer> selectionLayer;
    std::array<engine::WeakPtr<engine::Sprite>, 4> styleCard{};
    engine::WeakPtr<engine::Sprite> braidBoard;
    engine::WeakPtr<engine::Sprite> braidImage;
    engine::WeakPtr<engine::Sprite> comb;
    std::array<engine::WeakPtr<engine::Sprite>, 2> hairThumbnail{};
    engine::WeakPtr<engine::Sprite> crownSprite;
    engine::WeakPtr<engine::Sprite> hairTarget;
    engine::WeakPtr<HintAnimation> combHint;
    int combState = 0;  // 100 while the comb is held
    bool combSoundBusy = false;
    int Hair_Count = 0;

protected:
    bool buildContent() override;
    void touchBegan(engine::Point p) override;
    void touchMoved(engine::Point p) override;
    void touchEnded(engine::Point p) override;

private:
    void chooseCard(int n);
    void stroke();
    void finish();
    engine::Point combHome() const;
};

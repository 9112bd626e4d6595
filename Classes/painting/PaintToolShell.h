#pragma once
// The painting tool shell shared by the colouring studio (Paint_Images) and
// the painting pop-up (Pain_View): the tool bar of five buttons, the three
// paged trays (20 pencils, 20 pots or swatches, 10 sticker buttons, five to
// a page) with their next and previous arrows and the 1.0 s tray lock, the
// stickers (placing, dragging, pinching and twisting, close mode), the
// clear-all dialog and the drawing sound.
//
// The two users differ only in data: where things stand, which layer holds
// them, the sticker limits and a few images. Each passes its ShellLayout to
// buildShell() from its own init; the touch handlers stay with the users,
// which call the shell's steps in their own order.
//
// Every node the shell builds is its own child (or a child of the layer the
// layout names), kept by RefPtr. Stickers are looked up by tag each time:
// clear all and a new picture remove them.
//
// Hit tests take a touch in world coordinates and convert it into the
// node's parent, so a parked tray or a node under a scale-0 parent never
// takes a tap, and a box of zero area (a hidden tray item) takes none either.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>
#include <engine/scene/sprite.h>

#include <array>
#include <string>
#include <vector>

class ParticleSetup;

// Where the shell's parts stand and how its stickers behave, in design units.
struct ShellLayout {
    float toolY;       // tool bar and its buttons
    float trayY;       // tray panels
    float pencilY[3];  // pencil 1, pencil 2, pencils 3..20
    float potY;        // pots / swatches
    float stickerButtonY;
    float arrowY;  // next and previous arrows
    std::array<const char*, 5> toolIcons;
    bool potOneIsEraser;          // pot 1 shows the eraser pencil's image
    int shellZ;                   // z of the tool bar, trays, arrows
    float maxStickerScale;        // times the uniform factor
    engine::Rect stickerTargets;  // origin + (r mod width, r mod height)
    // The close test's rectangle about a sticker's close mark: left by
    // closeGrow.x, down by closeGrow.y, wider by closeWiden, taller by closeGrow.y.
    engine::Point closeGrow;
    float closeWiden;
    engine::Rect jumpArea;  // a picked-up sticker jumps to the finger only here
    engine::Rect dragArea;  // a held sticker follows the finger only here
};

class PaintToolShell : public engine::Layer {
public:
    static constexpr int FirstStickerTag = 500;
    static constexpr int StickerCloseTag = 90000;
    static constexpr int PencilCount = 20;
    static constexpr int PotCount = 20;
    static constexpr int StickerButtonCount = 10;

    // Tabs of the tool bar.
    enum Tab { PencilTab = 1, PotTab = 2, StickerTab = 3 };

    // --- building
    // Builds the tool bar, the trays (the pencil tray open on page 1,
    // pencil 2 dimmed), the arrows, the close-mode button at `closeModeAt`,
    // the dimmer and the clear-all dialog. `holder` receives the tool bar,
    // trays, arrows and close-mode button (this layer or a content layer of
    // it); the dimmer, dialog and stickers are this layer's own children.
    // False (logged) when a tray layer cannot be made: the user's init fails.
    bool buildShell(const ShellLayout& layout, engine::Node* holder, engine::Point closeModeAt);

    // --- trays
    // Shows the tray of currentTab on page 1.
    void LayerMethod();
    void NextMethod();
    void PreMethod();
    int lastPage() const;
    // Pencils 3..20: the big image for `selected`, the small one for the others.
    void showPencilChoice(int selected);
    // The tab icon of currentTab pulses, the other two rest at scale 1.
    void pulseTabIcon();
    // Where item i of a tray's table stands.
    engine::Point itemPosition(int tab, int i) const;

    // --- stickers
    // A new sticker `n` (1..10) from `from`, flying to a seeded random target.
    void addSticker(int n, engine::Point from);
    // Picks up every sticker under `world` (the highest tag stays active).
    // True when one was picked.
    bool pickUpSticker(engine::Point world, const std::vector<int>& ids);
    // A one-finger drag of the held sticker.
    void dragSticker(engine::Point world);
    // A two-finger pinch and twist (current a, b; previous a0, b0; world).
    void pinchSticker(engine::Point a, engine::Point b, engine::Point a0, engine::Point b0);
    // The finger leaves: the held sticker goes back to z 5.
    void releaseSticker();
    // Empties the hold (a modal state starts, clear all, a new picture).
    void dropHold();
    void ShowCloseButton();
    void HideCloseButton();
    // Close mode: parks the first sticker whose close area holds `world`.
    bool closeStickerAt(engine::Point world);
    // Every sticker removed; the count, the next tag and close mode stay.
    void removeAllStickers();
    engine::Sprite* sticker(int tag) const;

    // --- clear-all dialog
    void showClearDialog(float scale, bool withSound);
    void hideClearDialog();  // dimmer parked, dialog shrinks away (0.1 s + 0.5 s)

    // --- drawing sound
    void startPaintSound();
    void stopPaintSound();
    void Done_PaintSND() { paintSoundReady = true; }

    // --- small steps
    void Tap_SND();
    void NewLayerDone() { trayLocked = false; }
    // Locks the trays for 1.0 s.
    void lockTrays();
    // The camera's flash: a 0.2 s wait, up to full in 0.5 s with the shutter
    // sound, down in 0.3 s.
    static void flashCamera(engine::Node* flash);
    // The press effect: to 0.9 of `base` in 0.2 s, back to `base` in 0.2 s.
    static void pressEffect(engine::Node* node, float base);
    static bool hit(const engine::Node* node, engine::Point world);
    // A sprite of the file, never null: when no sprite can be made an empty
    // one stands in, with a log line.
    static engine::RefPtr<engine::Sprite> part(const std::string& file);
    static bool idle(const engine::Node* node);
    // The part of a node's parent where `world` lies (unreachable without a parent).
    static engine::Point inParent(const engine::Node* node, engine::Point world);
    bool onShellControl(engine::Point world) const;  // tool bar, tray band, arrows, close mode
    bool onToolBarOrTray(engine::Point world) const;

    std::vector<int> gettouches() const { return touches; }
    void settouches(std::vector<int> ids) { touches = std::move(ids); }

    // --- parts (named as the game names them)
    engine::RefPtr<engine::Sprite> toolBar;
    std::array<engine::Point, 5> toolButtonPositions{};
    std::array<engine::RefPtr<engine::Sprite>, 5> toolButtons;
    std::array<engine::RefPtr<engine::Sprite>, 5> toolIcons;
    engine::RefPtr<engine::Layer> pencilTray, potTray, stickerTray;
    std::array<engine::RefPtr<engine::Sprite>, 3> trayPanel;
    std::array<engine::Point, PencilCount + 1> pencilPositions{};
    std::array<engine::RefPtr<engine::Sprite>, PencilCount + 1> pencils;     // [1..20]
    std::array<engine::RefPtr<engine::Sprite>, PencilCount + 1> pencilTips;  // [3..20]
    std::array<engine::Point, PotCount + 1> potPositions{};
    std::array<engine::RefPtr<engine::Sprite>, PotCount + 1> pots;  // [1..20]
    std::array<engine::Point, StickerButtonCount + 1> stickerButtonPositions{};
    std::array<engine::RefPtr<engine::Sprite>, StickerButtonCount + 1> stickerButtons;  // [1..10]
    engine::RefPtr<engine::Sprite> nextButton, previousButton;
    engine::RefPtr<engine::Sprite> closeModeButton;
    engine::RefPtr<engine::Sprite> dimmer, clearDialog, yesButton, noButton;

    int currentTab = PencilTab;
    int currentPage = 1;
    bool trayLocked = false;
    int closeMode = 1;  // 1 off, 2 on
    int stickerCount = 0;
    int nextStickerTag = FirstStickerTag;
    int activeStickerTag = 0;
    bool stickerHeld = false;
    int touchCount = 0;
    std::vector<int> touches;  // ids of the fingers holding a sticker
    float maxStickerScale = 0, minStickerScale = 0;
    float stickerRotation = 0;
    unsigned paintSoundId = 0;
    bool paintSoundReady = true;

    // The burst for new stickers (the user adds it).
    engine::WeakPtr<ParticleSetup> stickerBurst;

protected:
    ShellLayout layout_{};
    // Called at the end of LayerMethod (the studio's pot wobble).
    virtual void afterLayerMethod() {}
    engine::Layer* tray(int tab) const;
    engine::RefPtr<engine::Sprite> item(int tab, int i) const;
    int itemCount(int tab) const;

private:
    bool buildTrays(engine::Node* holder);
    void buildDialog();
    void popIn(engine::Node* node);
    void showPage();
};

#pragma once
// The level-scene frame: what the scene layer of every story level shares.
// A level derives from it, fills a LevelValues with its own numbers and
// builds its content between the two halves of the opening:
//
//   bool Phase1::init() {
//       if (!beginOpening(kValues)) return false;  // kit layers, analytics, back key off, start voice
//       ... the level's nodes, buildPanel(), buildBoardButton() ...
//       finishOpening();                            // Which_Level, the row cleared, touch on after 0.3 s
//       return true;
//   }
//
// The pieces, each usable on its own:
//
//   touch lock   lockTouch(s): touch off now, Set_touch once after s. A
//                Set_touch already pending keeps its first delay: asking
//                again does not postpone it. Until finishOpening's delay
//                has run the layer takes no touch at all.
//   back key     off from beginOpening, on by keyPadTouch 3.0 s later.
//   touches      readTouch() converts the first touch (view -> GL -> this
//                layer's space) into touchPoint; every handler calls it
//                first. The frame's handlers run the drag protocol through
//                the hooks below; a cancelled touch ends like an ended one.
//   panel        the panel sprite and five tool icons, parked until
//                Panel_Object_Comes slides them in from the left (icon i at
//                panel base - (0, 153 i), arriving one after another).
//   drag         toolUnder / takeTool / followFinger / dropTool / flyHome:
//                take an icon, drag it, drop it on its target, or send it
//                back to its home point.
//   credits      markDone(k) sets column k of the level's row once;
//                Appreciation_Vocal plays a random praise line and, when
//                columns 1..5 are all 1, starts the completion;
//                spinBoard() and Treatment_Partice() are the button's spin
//                and sparkle.
//   completion   level burst, endForCompletion() (the level ends a drag and
//                parks its tools), panel and icons out left, board button
//                out right, Completion_View 1.5 s later adds the ending
//                story at z 100.
//   board        boardButtonBegan(p): the task-board button (acts while it
//                runs no action and neither the board guard nor isTreatment
//                is set), then Treatment_Board_done opens Treatment_Bord
//                under PopupTag.
//   back key     ignored while IsKeyback is set; a child tagged PopupTag is
//                removed (closeSound first) and clearPopupGuards() runs;
//                else closeInSceneLayer(); else leaveForLevelMap().
//
// Positions in the values and in the calls are design units (768 x 1024);
// the frame applies the design factors.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>

#include <array>
#include <string>
#include <vector>

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

class Common_Ending_Story;
class HintAnimation;
class ParticleSetup;
class SettingPanel;
class Treatment_Bord;

// The numbers of one level scene. Pointers name the level's own globals.
struct LevelValues {
    int level = 0;                     // Which_Level and the row of Treatment_Donetool
    const char* analyticsName = "";    // "morrowvale_" + this
    const char* startVoice = nullptr;  // played at once by beginOpening (null: none)
    int settingsDirection = 1;
    bool withPrevious = true;  // false: the previous-level button is scaled to 0
    int hintZ = 15;
    int particleZ = 30;
    int settingsZ = 20;
    float firstTouch = 0.3f;          // finishOpening's touch lock
    // The kitchen: the start voice first, then particles, hint and fan.
    bool kitLayersAfterVoice = false;
    // What the background plays 1.0 s in, for 0.45 s (null: nothing).
    const char* backgroundSound = "Tool entry.mp3";

    // The level's globals for its particle layer, open board and ending story.
    engine::WeakPtr<ParticleSetup>* particleGlobal = nullptr;
    engine::WeakPtr<Treatment_Bord>* boardGlobal = nullptr;
    engine::WeakPtr<Common_Ending_Story>* endingGlobal = nullptr;
    // Optional globals that also hold the fan and the hint layer.
    engine::WeakPtr<SettingPanel>* settingsGlobal = nullptr;
    engine::WeakPtr<HintAnimation>* hintGlobal = nullptr;

    // The tool panel.
    const char* panelImage = "P1_Panel.png";
    std::array<const char*, 5> iconImages{};
    engine::Point panelPlace{105, 500};
    engine::Point panelBase{80, 800};
    float iconStep = 153;

    // The task-board button and the board.
    engine::Point boardButtonPlace{715, 60};
    int boardButtonZ = 18;
    engine::Point boardTwinkle{710, 65};
    engine::Point boardAnchor{1, 0};
    int boardZ = 50;
    float boardLock = 2.5f;      // touch lock after the tap (0: none)
    bool* boardGuard = nullptr;  // set while the board is open; the button waits for it

    // The back key's close of a tagged pop-up.
    const char* backCloseSound = nullptr;

    // The ending story.
    int endingZ = 100;
    float endingDelay = 1.5f;
};

class LevelScene : public engine::Layer {
public:
    static constexpr int ToolCount = 5;

    // Touch on / back key on (the targets of the frame's one-shot timers).
    void Set_touch();
    void keyPadTouch();
    // Touch off now; Set_touch once after `seconds` (a pending one keeps its delay).
    void lockTouch(float seconds);

    // The task-board sparkle at the board button, on the level's particle
    // layer. Touches only the level's globals, so any node may schedule it.
    void Treatment_Partice();
    void Treatment_Board_done();
    void Completion_View();
    // The praise line, then the all-five check and the completion.
    void Appreciation_Vocal();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // The frame's nodes (null before they are built).
    engine::Sprite* background() const { return background_.get(); }
    engine::Sprite* panel() const { return panel_.get(); }
    engine::Sprite* toolIcon(int i) const;
    engine::Sprite* boardButton() const { return boardButton_.get(); }
    SettingPanel* settings() const { return settings_.get(); }
    HintAnimation* hint() const { return hint_.get(); }
    ParticleSetup* particles() const { return particles_.get(); }

    const LevelValues& values() const { return values_; }
    int selectedTool() const { return selectedTool_; }
    engine::Point homePoint() const { return homePoint_; }
    engine::Rect targetRect() const { return targetRect_; }
    // Icon i's place in the panel, in design units.
    engine::Point panelPlace(int i) const;
    bool allTasksDone() const;
    bool isDone(int task) const;

    engine::Point touchPoint;  // the last touch, in this layer's space

    // A sprite placed at a design point with the uniform scale (per-axis
    // factors when `perAxis`), added to `parent` (if any) at z.
    static engine::Sprite* placeSprite(const std::string& image, engine::Point designPos, bool perAxis,
                                       engine::Node* parent, int z);
    // Where parked nodes wait, out of sight and reach.
    static engine::Point parkingPoint() { return {10000, 10000}; }

protected:
    // Steps 1 to 7 of the opening: layer init, promotion overlay off, hint,
    // particle layer and settings fan, analytics, back key off (on after
    // 3.0 s), the start voice. False when the layer cannot be initialised.
    bool beginOpening(const LevelValues& values);
    // The background at the middle of the screen with per-axis factors, z 0;
    // it runs DelayTime 1.0 then "Tool entry.mp3" for 0.45 s.
    void buildBackground(const char* image);
    // The panel (parked) and its five icons (uniform scale, z 0, parked).
    void buildPanel();
    // The board button, mirrored in x, uniform scale; parked unless `placed`.
    void buildBoardButton(bool placed);
    // Which_Level, columns 1..6 of the row cleared, nothing selected, touch on after firstTouch.
    void finishOpening();

    // The tool panel entry: panel and icons slide in from the left.
    virtual void Panel_Object_Comes();

    // --- the drag protocol
    // Reads the first touch into touchPoint; false for an empty set.
    bool readTouch(const std::vector<engine::Touch*>& touches);
    // The first icon whose box holds p and that toolTakable allows, or -1.
    int toolUnder(engine::Point p) const;
    // Default: the icon runs no action.
    virtual bool toolTakable(int i) const;
    // Takes icon i: "tap button_phase1.mp3" (unless silent), home point, the
    // icon to the finger + (20, 30) when `lift`, z 10, selected = i. An icon
    // taken while it still runs an action stops it and goes home to its
    // panel place with its anchor restored.
    void takeTool(int i, bool lift, bool silent = false);
    void setTarget(const engine::Rect& designRect) { targetRect_ = designRect; }
    // The selected icon at the finger + offset; the fan hides.
    void followFinger(engine::Point offset);
    // The selected icon's box meets the target rect.
    bool onTarget() const;
    // Drop on the target: touch lock 0.5 s, "put sound_phase1.mp3", fan
    // shown, arrow hint hidden, icon z 1, nothing selected.
    void dropTool(float lock = 0.5f);
    // Release elsewhere: fan shown, icon back to its home in 0.3 s, z 1,
    // nothing selected, touch lock, "Tool entry.mp3", arrow hint hidden.
    void flyHome(float lock);
    void clearSelection() { selectedTool_ = -1; }

    // Hooks of the frame's handlers, in the order Began tries them. Each
    // returns true when it has used the touch.
    virtual bool touchGuarded() const { return false; }
    virtual bool layerBegan(engine::Point) { return false; }
    virtual bool propBegan(engine::Point) { return false; }
    virtual bool toolBegan(int i);
    virtual void touchMoved() {}
    virtual void touchEnded() {}

    // --- credits
    // Column `task` of the level's row: true when it was 0 and is now 1.
    bool markDone(int task);
    // The board button runs Sequence([DelayTime delay], EaseBackOut(RotateBy(turn, -360)),
    // RotateTo(0.2, 0), [DelayTime tail]).
    void spinBoard(float delay, float turn, float tail);
    // Treatment_Partice once after `delay` (0: at once).
    void sparkleAfter(float delay);
    void sparkleNow();

    // --- completion
    // The level ends a drag in progress and parks its tools and layers.
    virtual void endForCompletion() {}
    // The level's character and dish at the completion (Completion_View
    // runs dishLeaves first).
    virtual void characterLeaves() {}
    virtual void dishLeaves() {}

    // --- the board button and the back key
    // True when the touch was on the board button and opened the board.
    bool boardButtonBegan(engine::Point p);
    // The flags the back key clears when it removes a tagged pop-up.
    virtual void clearPopupGuards() {}
    // An in-scene layer closed by the back key: true when one was open.
    virtual bool closeInSceneLayer() { return false; }
    // Timers and actions stopped, back key off, every effect stopped, and a
    // 1.5 s round fade to the level map (once: SceneLeave).
    void leaveForLevelMap();

private:
    void addKitLayers();
    void startCompletion();

    LevelValues values_;
    engine::WeakPtr<engine::Sprite> background_;
    engine::WeakPtr<engine::Sprite> panel_;
    std::array<engine::WeakPtr<engine::Sprite>, ToolCount> icons_{};
    engine::WeakPtr<engine::Sprite> boardButton_;
    engine::WeakPtr<SettingPanel> settings_;
    engine::WeakPtr<HintAnimation> hint_;
    engine::WeakPtr<ParticleSetup> particles_;
    int selectedTool_ = -1;
    engine::Point homePoint_;
    engine::Rect targetRect_;
    bool completing_ = false;
};

#pragma once
// The frame of the six character-care levels (2, 3, 4, 6, 9, 10), on the
// level-scene frame. A level fills a CharacterValues and derives:
//
//   class Phase_3 : public GameLayer<Phase_3, CharacterLevel> { ... };
//   bool Phase_3::init() {
//       if (!openCharacterLevel(kValues)) return false;  // kit, Which_Level, row cleared, touch on
//       ... scenery, buildGirl(), buildPanel(), buildBoardButton(), hit areas ...
//       finishCharacterOpening();   // start voice, analytics, keypad on after 3.0 s
//       after("Come_Bucket", 5.18f, [this] { Come_Bucket(); });
//       return true;
//   }
//
// Group A (levels 2, 3, 6): a girl and her shadow twin, a panel of five tools
// sliding in from the left (ComeTool / OutOf_ScreenTool), the board button at
// (705, 77), pop-ups at z 2000, the all-five test inside Treatment_Bord_done,
// the hand-over story_come to the dress-up.
// Group B (levels 4, 9, 10): the board protocol (TreatmentOpen), the all-five
// test in ToolPanel_Out 1.0 s after each task (scheduleToolPanelOut), the
// hand-overs DressupOpen and StoryCome. Panel moves are the level's own.
//
// Rules every level keeps through the frame:
// - after(name, delay, step) is the only way to time a step: a step pending
//   under a name keeps its first delay, and nothing runs once the scene
//   leaves (exiting()).
// - Every leave (back key, fan home, previous, next) goes through SceneLeave:
//   the whole subtree stops and exiting() holds; the level's four back-key
//   flags are cleared when it leaves the tree.
// - credit(k) sets column k of the level's own row, only from 0 to 1.
// - The ending (voice, the level-complete burst on a particle layer of its
//   own, tools out, hand-over) runs once.
// - The hand-over switches the scene's touch off.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "levels/LevelScene.h"
#include "shell/Globals.h"

class GameSkeleton;
class HintAnimation;
class PaintedSurface;
class ParticleSetup;
class SettingPanel;

enum class CharacterGroup { A, B };

// One half of an idle pair: the operation scheduled under `op`, which
// queues `animation` on track 1 of the girl and her twin.
struct IdleHalf {
    const char* op;
    const char* animation;
};
struct IdlePair {
    IdleHalf first, second;
};

struct CharacterValues {
    int level = 0;
    CharacterGroup group = CharacterGroup::A;
    const char* analyticsName = "";  // "morrowvale_" + this
    const char* startVoice = nullptr;

    // Kit globals: each points at layer 1 (a global array's entry [1]), the
    // count layers following it (particle layers at z 1000 in group A, 100
    // in group B; hints at z 2 / 100; the fan at z 1000 / 100).
    engine::WeakPtr<ParticleSetup>* particles = nullptr;
    int particleCount = 1;
    engine::WeakPtr<HintAnimation>* hints = nullptr;
    int hintCount = 9;
    engine::WeakPtr<SettingPanel>* settings = nullptr;

    // While one of these is set the scene's touch handlers do nothing; the
    // back key clears the four it names when it closes a pop-up.
    std::vector<bool*> touchGuards;
    std::array<bool*, 4> backFlags{};
    bool captureGuard = false;  // the back key waits while ISCapture is set

    // Group A: the girl.
    const char* skeleton = nullptr;
    float skeletonScale = 1.0f;  // times the per-axis factors
    engine::Point girlAt;
    const char* firstAnimation = "Sleeping";
    engine::Point twinOffset{5, -5};
    int twinOpacity = 100;

    // Group A: the panel. icons[1..5] the tools, homes[1..5] their places
    // (buttons and icons alike), icons[6] the pattern tool (null: none).
    std::array<const char*, 7> icons{};
    std::array<engine::Point, 6> homes{};
    float exitStart = 0.2f, exitStep = 0.2f;

    // The ending.
    const char* endingVoice = "";
    float toolsOutAfter = 6.0f;  // group A: OutOf_ScreenTool after the last task
    float handOverAfter = 1.5f;  // after OutOf_ScreenTool (group B: after ToolPanel_Out)
};

class CharacterLevel : public LevelScene {
public:
    static constexpr int ToolCount = 5;
    static constexpr int PatternTool = 6;

    const CharacterValues& characterValues() const { return cv_; }
    bool exiting() const;

    // Times a step; see the header. The name is the operation's own.
    void after(const char* name, float delay, std::function<void()> step);

    // --- lifecycle
    // The level's touch unlock: unlockTouch(), then touch on.
    void SetTouch();
    void Tap_SND();
    void Put_SND();
    void onExit() override;

    // --- group A
    void ComeTool();
    void OutOf_ScreenTool();
    void Open_Treatment_PopUp();
    void Treatment_Bord_done();
    void story_come();

    // --- group B
    void TreatmentOpen();
    // ToolPanel_Out once, 1.0 s from now.
    void scheduleToolPanelOut();
    void ToolPanel_Out();
    void DressupOpen();
    void StoryCome();

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // --- the girl (group A): every call reaches both instances
    GameSkeleton* girl() const { return girl_.get(); }
    GameSkeleton* twin() const { return twin_.get(); }
    void setAnimation(const char* name, bool loop);
    void addAnimation(const char* name, bool loop);
    void resetPose();
    // Slot alpha 1 / 0 on the girl and, with `both`, on the twin. A missing
    // slot is logged once and skipped.
    void showSlot(const std::string& name, bool both = true);
    void hideSlot(const std::string& name, bool both = true);
    void setSlotAlpha(const std::string& name, float alpha, bool both);

    // Idle pairs: start(pair, half) runs that half now; stop unschedules both.
    void idleTick(const IdlePair& pair, bool firstHalf);
    void stopIdle(const IdlePair& pair);

    // --- state the frame keeps
    bool toolsIn = false;
    bool dragging = false;
    int selectedTool = 0;
    int voiceId = 0;
    int loopId = 0;
    float panelDelay = 0.2f;
    bool ending() const { return ending_; }

    engine::Sprite* toolIcon(int i) const;    // 1..6
    engine::Sprite* toolButton(int i) const;  // 1..5
    engine::Sprite* panelBack() const { return panelBack_.get(); }
    engine::Sprite* boardButtonSprite() const { return boardButton_.get(); }
    engine::Point home(int i) const;  // design units, 1..5
    SettingPanel* fan() const;
    HintAnimation* hintLayer(int j) const;  // 1..hintCount
    ParticleSetup* particleLayer(int j = 1) const;
    ParticleSetup* completionLayer() const { return completion_.get(); }

    // Column k of the level's row: true when it went from 0 to 1.
    bool credit(int column);
    bool columnDone(int column) const;
    bool allFiveDone() const;

protected:
    // Steps 1 to 5 of the opening (start voice and analytics wait for
    // finishCharacterOpening). False when the layer cannot be made.
    bool openCharacterLevel(const CharacterValues& values);
    void finishCharacterOpening();

    // Group A pieces of the content.
    void buildGirl();
    void buildPanel();
    void buildBoardButton();
    // A hit area: "close.png" (or `image`) at z -10 behind the background.
    engine::Sprite* hitArea(engine::Point at, float scale, const char* image = "close.png",
                            bool perAxis = true);
    // Sprites: per axis or uniform, at a design point, added to `parent` at z.
    engine::Sprite* sprite(const char* image, engine::Point at, bool perAxis, engine::Node* parent, int z);
    static engine::Point parked() { return {10000, 10000}; }
    static engine::Point design(engine::Point p) { return designPoint(p.x, p.y); }

    // True when `node`'s box meets `other`'s (both children of this scene, or null: false).
    static bool meets(const engine::Node* node, const engine::Node* other);

    // A tool drag's common end: fan shown, dragging cleared, arrows hidden,
    // loop id stopped, touch off and SetTouch after 0.5 s, "put sound.mp3".
    void endDrag();
    // The needle's stitch done, the painting pop-up over the level (levels 2
    // and 6): the surface tinted, touch back, `Pain_View` at z 2000 under
    // `PopupTag`, the needle in hand and its icon parked, and the pattern
    // tool's icon at the needle's place on the panel.
    void openPatternPaint(PaintedSurface& surface, engine::Sprite* needleInUse, int needle, int pattern);
    // The arrows of hint layers 1..upTo hidden (-1: every hint layer).
    void hideArrows(int upTo = -1);
    // A sprite returning: it moves to `to` in 0.1 s and fades out in 0.1 s,
    // while icon `i` waits `wait` and fades in in 0.1 s.
    void returnTo(engine::Node* inUse, engine::Point to, int icon, float wait = 0.1f);

    // --- hooks of the level
    virtual void unlockTouch() {}
    // Touch began, nothing picked yet: the wake-up tool and other scene
    // touches. True when used.
    virtual bool sceneBegan(engine::Point) { return false; }
    // Whether icon i may be picked now (default: it runs no action).
    virtual bool toolPickable(int i) const;
    virtual void pickTool(int) {}
    virtual void levelMoved() {}
    virtual void levelEnded() {}
    // Group A, all five done: before the voice (level 2's happy loop).
    virtual void endingBegins() {}
    virtual void beforeToolsOut() {}
    virtual void afterToolsOut() {}
    // Group B: the level's extra condition and its panel-out moves.
    virtual bool readyToEnd() const { return true; }
    virtual void toolsOutB() {}
    virtual void dressUpOpened() {}
    // Group B, StoryCome: before the ending page is added.
    virtual void endingOpens() {}
    // "<class>::<operation>": the trace of a pop-up's result reaching the level.
    void logResult(const char* operation) const;

private:
    void leave(const std::function<engine::Scene*()>& make);
    void startEnding();

    CharacterValues cv_;
    bool ending_ = false;
    engine::WeakPtr<GameSkeleton> girl_, twin_;
    engine::WeakPtr<engine::Sprite> panelBack_, boardButton_;
    std::array<engine::WeakPtr<engine::Sprite>, 6> buttons_{};
    std::array<engine::WeakPtr<engine::Sprite>, 7> icons_{};
    engine::WeakPtr<ParticleSetup> completion_;
};

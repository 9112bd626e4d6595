#pragma once
// The frame the seven care pop-ups share: how they come in, how their
// buttons answer, how they leave with or without a result, and how the
// result reaches the level scene that opened them. Each pop-up class
// derives from PopupFrame and hands it its PopupValues (popupValues(kind));
// what differs between the classes is data there, not code.
//
// Two families:
//   elastic (hair, germs, make-up): touch on at once; after entryDelay the
//     content springs in (EaseElasticOut, period 1.0, ScaleTo 0.5 s -> 1)
//     with a SoundAction of "PopUp Window Entry.mp3"; StartPhaseVocal runs
//     once at 0.5 s. Presses are guarded by opacity: live at 255, the press
//     sets 254, so a button works once.
//   bounce (laces, food, wound, shoes): the open flag is set by init, the
//     particle layer goes in the class's global at z 100, touch stays off
//     until SetTouch at 1.0 s (the wound pop-up: on at once), the entry
//     sound and the prompt play at once, and the content drops in (Delay
//     0.1, EaseBounceOut ScaleTo 1.0 s -> 1).
//
// Life of a pop-up:
//   init()            the frame's steps, with buildContent() where the class
//                     puts its activity into contentLayer
//   pressClose()      the close control was hit: guard, sound, squash, then
//                     closePopup(); returns false when the guard refused it
//   closePopup()      leave without a result; ends in finishClose()
//   completePopup()   leave with a result; ends in finishDone()
//   finishClose()     the close-path end (Close_PopUp / ClosePopUp /
//                     removeFromClose): bounce plays "PopUp Window Exit.mp3";
//                     clears the flags and removes the pop-up
//   finishDone()      the done-path end (Remove_PopUp / removeFrom): bounce
//                     plays the exit sound; then the parent callback (unless
//                     the class calls it itself, see callsOnDone), the flags
//                     cleared, the pop-up removed. The callback runs while the
//                     pop-up is still the scene's child.
// closePopup and completePopup start one exit only: whichever comes first.
//
// Each class keeps its own names by forwarding, e.g.
//   void Close_PopUp() { finishClose(); }   void Remove_PopUp() { finishDone(); }
//
// Touches: the frame's handlers store the point of any one touch, in the
// pop-up layer's space, in touchPoint, then call touchBegan / touchMoved /
// touchEnded (a cancelled touch ends like a lifted one). Nothing is
// swallowed. While the pop-up or a parent is at scale 0 (level 1 scales the
// germ pop-up in from 0) a touch has no place in it and reaches nothing. The back key does nothing here (the
// keypad stays off): the level scene's back key removes the pop-up.
//
// The parent callback: the table of (kind, Which_Level) -> level class ->
// operation lives in PopupFrame.cpp. The parent is checked to be that class
// before the call; another class gets a log line naming the expected one and
// no call; a level the table does not list gets nothing. The pop-up closes
// either way.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace engine

class HintAnimation;
class ParticleSetup;

enum class PopupFamily { Elastic, Bounce };

// Which activity: picks the row of the values and of the callback table.
enum class PopupKind { Hair, Germs, Makeup, Laces, Food, Wound, Shoes };

// How an elastic pop-up's content leaves: after `delay` it scales to 0 over
// `scaleTime` (elastic-out with period 1.0 when `elasticOut`, else plain)
// together with a SoundAction of `sound` lasting `soundLength`; the end
// operation runs `endAfter` seconds after the exit started.
struct PopupExit {
    float delay = 0;
    float scaleTime = 0;
    bool elasticOut = false;
    const char* sound = nullptr;
    float soundLength = 0;
    float endAfter = 0;
};

struct PopupValues {
    const char* name = "";  // the class as analytics ("morrowvale_" + name) and the log know it
    PopupKind kind = PopupKind::Hair;
    PopupFamily family = PopupFamily::Elastic;

    bool* flag = nullptr;        // marks the pop-up open; cleared at its end
    bool* alsoClears = nullptr;  // one more flag cleared at either end (germs: P1_Back_Touch_Manage)
    bool setsFlag = false;       // init sets `flag` (the bounce family)

    // Opening.
    const char* board = "";            // frameSprite, scaled by the x and y factors
    engine::Point boardAt{384, 512};   // design position
    const char* closeImage = nullptr;  // closeButton at the uniform scale; null: none
    engine::Point closeAt{665, 881};
    int closeZ = 0;
    float closeHiddenFor = 0;                             // > 0: opacity 0 that long, then a 0.01 s fade-in
    int contentZ = 0;                                     // z of contentLayer in the pop-up
    float entryDelay = 0;                                 // before the content scales in
    float entrySoundLength = 0.5f;                        // elastic: the entry SoundAction's length
    bool touchAtOnce = true;                              // bounce: false = SetTouch after 1.0 s
    const char* prompt = nullptr;                         // the spoken prompt; null: none
    engine::WeakPtr<ParticleSetup>* particles = nullptr;  // bounce: the class's particle global

    // Presses on the close control.
    const char* pressSound = nullptr;  // null: silent
    float squashStep = 0;              // each half of the squash; 0: no squash
    bool logsTouchEnd = false;         // touch ended logs "ccp(POSX*%2.0f,POSY*%2.0f)"

    // Elastic exits (the bounce family's are fixed: Delay 0.5, EaseBounceIn ScaleTo 1.0 s -> 0).
    PopupExit closeExit;
    PopupExit doneExit;

    // The parent callback.
    bool callsOnDone = true;         // false: the class calls callParent() itself
    bool callWhileOpenOnly = false;  // call only while `flag` is still set
};

// The values of the seven classes, from their opening and closing tables.
const PopupValues& popupValues(PopupKind kind);

// One row of the callback table: on level `level` (0: any level) a pop-up
// of `kind` calls `operation` of `sceneClass` on its parent.
struct PopupCallback {
    PopupKind kind;
    int level;
    const char* sceneClass;
    const char* operation;
    // Calls the operation if the node is that class; false (no call) if not.
    bool (*call)(engine::Node* parent);
};
const std::vector<PopupCallback>& popupCallbacks();
// The row for (kind, level), or null when the table lists none.
const PopupCallback* findPopupCallback(PopupKind kind, int level);

// The pop-ups' particle and hint layers, as each bounce class keeps them.
extern engine::WeakPtr<ParticleSetup> Cloth_particle;
extern engine::WeakPtr<ParticleSetup> Food_particle;
extern engine::WeakPtr<ParticleSetup> Injury_particle;
extern engine::WeakPtr<ParticleSetup> Shoose_particle;
extern engine::WeakPtr<HintAnimation> Cloth_Hint;
// The braid pop-up's falling hair.
extern engine::WeakPtr<engine::ParticleSystem> Hair_Particle;

class PopupFrame : public engine::Layer {
public:
    // The values are kept by reference: pass a record that outlives the
    // pop-up (popupValues() gives the classes' own, which live for good).
    explicit PopupFrame(const PopupValues& values) : values_(values) {}

    bool init() override;
    const PopupValues& values() const { return values_; }

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // The level scene's back key removes the pop-up; its own does nothing.
    void keyBackClicked() override {}

    // Touch on (the bounce family schedules it once at 1.0 s).
    void SetTouch();
    // The spoken prompt (elastic: scheduled once at 0.5 s; bounce: nothing,
    // the prompt played with the entry).
    virtual void StartPhaseVocal();
    // The completion check, where a class has one.
    virtual void PhaseComplate() {}

    // The button squash: 0.9 x the uniform scale and back, `step` seconds each.
    static void squash(engine::Node* button, float step);
    // A guarded press on a control of this pop-up: elastic only at opacity
    // 255 (which the press turns into 254). Plays the press sound and
    // squashes. False when refused.
    bool press(engine::Sprite* button);
    bool pressClose();

    void closePopup();
    void completePopup();
    void finishClose();
    void finishDone();
    // Looks the parent callback up for Which_Level and runs it (see the
    // header comment). True when an operation was called.
    bool callParent();
    bool leaving() const { return leaving_; }

    engine::Point touchPoint;
    engine::WeakPtr<engine::Sprite> dimBackground;
    engine::WeakPtr<engine::Layer> contentLayer;
    engine::WeakPtr<engine::Sprite> frameSprite;
    engine::WeakPtr<engine::Sprite> closeButton;
    // The progress display the activities share: a panel, the bar in it
    // (filling from the left) and a cover drawn over both.
    engine::WeakPtr<engine::Sprite> progressPanel;
    engine::WeakPtr<engine::ProgressTimer> progressBar;
    engine::WeakPtr<engine::Sprite> progressCover;

    // True when `node` is there and its box (in its parent's space) holds p;
    // an empty box (a node at scale 0) holds nothing.
    static bool hits(const engine::Node* node, engine::Point p);

protected:
    // "p3_ProgressPanel.png" with its bar at (211, 31) and the cover, both
    // at design `at` on `parent`, scaled (scaleX, scaleY) of the factors.
    void buildProgress(engine::Node* parent, engine::Point at, float scaleX = 1, float scaleY = 1);
    // The bar runs from where it is to `percent` in `time` seconds.
    void progressTo(float percent, float time);
    // "particle 1.mp3" and a tool-complete sparkle at `at` (pop-up space), z 10000.
    void toolBurst(engine::Point at);

    // The class's activity, built into contentLayer after the frame's board
    // and close control. False fails init.
    virtual bool buildContent() { return true; }
    virtual void touchBegan(engine::Point) {}
    virtual void touchMoved(engine::Point) {}
    virtual void touchEnded(engine::Point) {}

private:
    bool storeTouch(const std::vector<engine::Touch*>& touches);
    void runElasticExit(const PopupExit& exit, bool done);
    void runBounceExit(bool done);
    void clearFlags();

    const PopupValues& values_;
    bool leaving_ = false;
};

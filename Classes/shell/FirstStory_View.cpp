/*
 * Plays a timed cut-scene by chaining one-shot timers and actions, each step starting the next.
 * Counted from init, the steps fall at 1.0 s (voice), 3.0 (characters walk in), 5.0 (clouds), 5.5
 * (sleep), 6.0 (witch), 12.0 (girl), 14.0 (speech), 15.0 (zoom) and 16.5 (leave). These times
 * depend on one another, so a changed delay moves what follows it. Scenery and characters that pan
 * together sit in sceneLayer, while the witch, clouds, curtain and skip button are children of the
 * view and stay out of the pan. Timeline, skip button and back key compete for one exit, which
 * SceneLeave::start grants once.
 */
#include "kit/DesignSprite.h"
#include "shell/FirstStory_View.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include "kit/GameSkeleton.h"
#include "kit/GoogleAnalytics.h"
#include "kit/MultiLanguage.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"
#include "shell/Main_Screen.h"
#include "shell/ShadowedSkeleton.h"
#include "shell/StoryPage.h"

using namespace engine;

namespace {

// The clouds' reference points in design units; buildSprites places the sprites 1000 further
// right, out of view.
constexpr Point CloudStarts[FirstStory_View::CloudCount] = {
    {113, 916}, {168, 777}, {209, 540}, {250, 332}, {297, 108}, {501, 78},
    {528, 242}, {494, 422}, {514, 666}, {511, 894}, {591, 908}, {678, 729},
    {635, 507}, {635, 503}, {651, 371}, {662, 249}, {645, 87},
};

// One character's setup. A scale of 0 keeps it unseen until a later step gives it a size, as
// Horse_Sleep does for the three sleepers.
struct CharacterRow {
    const char* file;
    float scaleX, scaleY;  // times the design factors
    Point start;
    const char* animation;  // at start, looping; null for none
};

// Indexed by Role, so the rows must keep the order of that enum. A role added there without a row
// here would get a null file name.
constexpr CharacterRow Characters[FirstStory_View::RoleCount] = {
    {"Charcter_01", 0.5f, 0.5f, {-629, 104}, "Idle"},
    {"Charcter_02", 0.5f, 0.5f, {1295, 40}, "Idle"},
    {"Charcter_03", 0.4f, 0.4f, {-493, 314}, "Idle"},
    {"Horse", -0.4f, 0.4f, {1439, 294}, "Idle"},  // mirrored
    {"character_Sleep_01", 0, 0, {200, 161}, "Idle"},
    {"character_Sleep_02", 0, 0, {485, 2}, "Idle"},
    {"character_Sleep_03", 0, 0, {302, 308}, "Idle"},
    {"Charcter_04", 0.75f, 0.75f, {-668, -50}, nullptr},
    {"witch", 0.75f, 0.75f, {650, 250}, nullptr},
};

// Converts a design distance, not a position, to surface units for MoveBy: by(0, -1024) is one
// full design height downwards.
Point by(float x, float y) { return {x * designFactorX(), y * designFactorY()}; }

}  // namespace

bool FirstStory_View::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);

    // Must exist before the two build steps, which add their nodes to it. At depth 4 it lies below
    // the curtain and clouds (9), the witch (10) and the skip button (100).
    sceneLayer = Layer::create();
    addChild(sceneLayer, 4);
    log("p1.......");
    buildSprites();
    log("p2.......");
    buildCharacters();
    log("p3.......");

    // The card drops from y 1536 to 512, the middle, between 0.5 and 1.0 s, rests until 2.3 s and
    // is at -512, out of view, by 2.8 s.
    titleCard->runAction(
        Sequence::create(DelayTime::create(0.5f), EaseBounceOut::create(MoveBy::create(0.5f, by(0, -1024))),
                         DelayTime::create(1.3f), MoveBy::create(0.5f, by(0, -1024)), nullptr));
    // Shrinks away at 3.0 s, just as Stand_LayerCome brings the characters in.
    dimmer->runAction(Sequence::create(DelayTime::create(3.0f), ScaleTo::create(0.1f, 0), nullptr));
    log("p4.......");

    // Timed to the moment the title card lands, at 1.0 s.
    scheduleOnce(
        "StartPhaseVocal", [this](float) { StartPhaseVocal(); }, 1.0f);
    scheduleOnce(
        "Stand_LayerCome", [this](float) { Stand_LayerCome(); }, 3.0f);
    GoogleAnalytics::sendScreen("morrowvale_FirstStory_View");
    // Keeps the back key off during the title; keyPadTouch turns it on at 3.0 s.
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    log("p5.......");
    return true;
}

void FirstStory_View::buildSprites() {
    fullBackground = designSprite("Story_Full_Bg.png", {384, 1020});
    sceneLayer->addChild(fullBackground);
    dimmer = designSprite("Complete_PopupBg.png", {384, 512});
    sceneLayer->addChild(dimmer);
    titleCard = designSprite("Story_Popup.png", {384, 1536});
    sceneLayer->addChild(titleCard);

    // A child of the card, centred on the card's own size, so it travels with the card and needs
    // no action of its own.
    titleLabel = Label::create(VeyMultiLanguageString("SOME TIME AGO"), StoryFontName, 75);
    titleLabel->setColor(Color3B{255, 0, 0});
    const Size card = titleCard->getContentSize();
    titleLabel->setPosition(card.width / 2, card.height / 2);
    titleCard->addChild(titleLabel);

    // Depth 9 puts it over the wide background but under the characters at 10, so the girl still
    // shows in front of it once Zoom_View reveals it.
    zoomBackground = designSprite("Story_Zoom_Bg.png", {384, 512});
    zoomBackground->setVisible(false);
    sceneLayer->addChild(zoomBackground, 9);

    // Waits 2000 to the right of centre. Cloud_Come moves it in by 2000 and Witch_Come moves it
    // out by another 2000, ending at x -1616.
    curtain = designSprite("Story_Blackbg.png", {384 + 2000, 512});
    addChild(curtain, 9);

    storyMask = designSprite("Story_Mask.png", {384, 512});
    storyMask->setVisible(false);
    sceneLayer->addChild(storyMask, 50);

    skipButton = designSprite("setting_next.png", {696, 115});
    addChild(skipButton, 100);

    for (int i = 0; i < CloudCount; ++i) {
        cloudStartPoints[i] = CloudStarts[i];
        clouds[i] = designSprite("Story_cloud.png", {CloudStarts[i].x + 1000, CloudStarts[i].y});
        addChild(clouds[i], 9);
    }
}

void FirstStory_View::buildCharacters() {
    const float fx = designFactorX(), fy = designFactorY();
    for (int role = 0; role < RoleCount; ++role) {
        const CharacterRow& row = Characters[role];
        GameSkeleton* node = createCharacter(row.file);
        node->setScaleX(row.scaleX * fx);
        node->setScaleY(row.scaleY * fy);
        node->setPosition(designPoint(row.start.x, row.start.y));
        // The witch belongs to the view itself, so she stays in place while sceneLayer is panned
        // down, and depth 10 draws her over the curtain and clouds at 9.
        if (role == Witch)
            addChild(node, 10);
        else
            sceneLayer->addChild(node, 10);
        characters[role] = node;
        shadows[role] = addDropShadow(node, row.file, row.animation ? row.animation : "");
        // Uses track 1, as play() does, so a later play() replaces this loop.
        if (row.animation) node->setAnimation(1, row.animation, true);
    }
}

// Character and shadow get the same change together, or the shadow would keep the old pose. The
// pointers are weak, so either may be null and is then skipped.
void FirstStory_View::play(Role role, const char* animation, bool loop) {
    if (GameSkeleton* node = characters[role]) node->setAnimation(1, animation, loop);
    if (GameSkeleton* shadow = shadows[role]) shadow->setAnimation(1, animation, loop);
}

void FirstStory_View::StartPhaseVocal() { Audio::instance().playEffect("SOME TIME AGO.mp3"); }

void FirstStory_View::Stand_LayerCome() {
    Audio::instance().playEffect("STORY .mp3");
    // Makes a new sequence per call, since each character needs its own action. The narrators
    // shrink to nothing at 8.5 s, while the scene is panned away behind the closed curtain.
    auto walk = [](float dx) {
        return Sequence::create(MoveBy::create(0.5f, by(dx, 0)), DelayTime::create(5.0f),
                                ScaleTo::create(0.01f, 0), nullptr);
    };
    characters[Narrator1]->runAction(walk(800));
    characters[Narrator3]->runAction(walk(800));
    characters[Narrator2]->runAction(walk(-800));
    // No exit for the horse: it stays, to be found asleep after the pan back. It stops at 1439 -
    // 800 = 639.
    characters[Horse]->runAction(MoveBy::create(0.5f, by(-800, 0)));
    // Pans up to the sky by moving the layer 1000 down from 4.0 to 5.0 s; Witch_Come moves it back
    // by the same amount, and the two must stay equal.
    sceneLayer->runAction(Sequence::create(DelayTime::create(1.0f), MoveBy::create(1.0f, by(0, -1000)),
                                           CallFunc::create([this] { Cloud_Come(); }), nullptr));
    // Due at 5.5 s, after the pan has ended, so the change to sleep happens out of view.
    scheduleOnce(
        "Horse_Sleep", [this](float) { Horse_Sleep(); }, 2.5f);
    keyPadTouch();
}

void FirstStory_View::Cloud_Come() {
    Audio::instance().playEffect("Cloud Entry.mp3");
    // Clouds cross the whole screen: the first starts at x 1113 and ends at -1087. The curtain
    // follows and is closed at 6.5 s.
    for (Sprite* cloud : clouds) cloud->runAction(MoveBy::create(2.0f, by(-2200, 0)));
    curtain->runAction(MoveBy::create(1.5f, by(-2000, 0)));
    scheduleOnce(
        "Witch_Come", [this](float) { Witch_Come(); }, 1.0f);
}

void FirstStory_View::Horse_Sleep() {
    play(Horse, "Sleeping_1", true);
    const float fx = designFactorX(), fy = designFactorY();
    const float sizes[3] = {0.45f, 0.65f, 0.35f};
    // Sleeper1 + i relies on the three sleepers being consecutive in Role.
    for (int i = 0; i < 3; ++i) {
        characters[Sleeper1 + i]->setScaleX(sizes[i] * fx);
        characters[Sleeper1 + i]->setScaleY(sizes[i] * fy);
    }
}

void FirstStory_View::Witch_Come() {
    play(Witch, "witch", false);
    // The curtain stays closed until 10.0 s and is gone at 10.5 s, which is when the scene layer
    // below starts its pan back.
    curtain->runAction(Sequence::create(DelayTime::create(4.0f),
                                        Spawn::create(SoundAction::create("Cloud Exit.mp3", 0.5f),
                                                      MoveBy::create(0.5f, by(-2000, 0)), nullptr),
                                        nullptr));
    sceneLayer->runAction(
        Sequence::create(DelayTime::create(4.5f), MoveBy::create(1.0f, by(0, 1000)), nullptr));
    // At 12.0 s the pan back has been over for half a second, so the girl walks into a resting
    // scene.
    scheduleOnce(
        "Girl_Come", [this](float) { Girl_Come(); }, 6.0f);
}

void FirstStory_View::Girl_Come() {
    characters[Girl]->runAction(Sequence::create(MoveBy::create(0.5f, by(800, 0)), DelayTime::create(1.5f),
                                                 CallFunc::create([this] { Speech_Animation(); }), nullptr));
    scheduleOnce(
        "Zoom_View", [this](float) { Zoom_View(); }, 3.0f);
}

// The mask appears 2.0 s later, at 16.0 s, one second into the zoomed view and half a second
// before the fade begins.
void FirstStory_View::Speech_Animation() {
    play(Girl, "Ani_2_Speech", false);
    storyMask->runAction(Sequence::create(DelayTime::create(2.0f), Show::create(), nullptr));
}

void FirstStory_View::Zoom_View() {
    Audio::instance().playEffect("HELP THEM TO WAKE THEM ALL UP .mp3");
    // The narrators need no hiding here, as their own sequences shrank them at 8.5 s.
    for (Role role : {Horse, Sleeper1, Sleeper2, Sleeper3}) characters[role]->setScale(0);
    zoomBackground->setVisible(true);
    GameSkeleton* girl = characters[Girl];
    girl->setScaleX(designFactorX());
    girl->setScaleY(designFactorY());
    // The girl's walk ended at 12.5 s, so no running move works against this new position.
    girl->setPosition(designPoint(400, -80));
    scheduleOnce(
        "Replace_View",
        [this](float) {
            // The skip button or back key may have claimed the exit during the last 1.5 s; the
            // timeline then gives way.
            if (SceneLeave::start(this)) Replace_View();
        },
        1.5f);
}

// Reached from the timeline and from the skip button, both of which have claimed the exit
// beforehand.
void FirstStory_View::Replace_View() {
    Audio::instance().stopAllEffects();
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.5f, Level_Screen::scene()); });
}

void FirstStory_View::keyPadTouch() {
    // The skip button works from the start, so an exit can already be under way at 3.0 s; the back
    // key then stays off.
    if (!SceneLeave::isLeaving(this)) setKeypadEnabled(true);
}

void FirstStory_View::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Button box and touch point are both in this view's coordinates, because the button is its
    // direct child. The hit test comes before start, so a tap elsewhere does not claim the exit.
    if (!skipButton->boundingBox().containsPoint(touchPoint)) return;
    if (!SceneLeave::start(this)) return;
    Audio::instance().playEffect("tap button.mp3");
    // The story stops here, the scene layer's own chain with it.
    SceneLeave::stopSubtree(this);
    Audio::instance().stopAllEffects();
    // Started after stopSubtree, which would otherwise stop it too. Two steps of 0.1 s shrink and
    // restore the button before Replace_View runs.
    skipButton->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * designFactorUniform()),
                                           ScaleTo::create(0.1f, designFactorX(), designFactorY()),
                                           CallFunc::create([this] { Replace_View(); }), nullptr));
}

void FirstStory_View::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void FirstStory_View::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

// Claiming the exit here also makes the timeline's own check in Zoom_View fail, so the level map
// does not replace the title screen.
void FirstStory_View::keyBackClicked() {
    if (!SceneLeave::start(this)) return;
    Audio::instance().stopAllEffects();
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.5f, Main_Screen::scene()); });
}

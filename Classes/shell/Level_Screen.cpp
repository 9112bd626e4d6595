/*
 * Builds the village map and turns touches into a level start, a return to the title or the
 * language pop-up. init() places the scenery and schedules the delayed steps; after that
 * ccTouchesBegan() decides what a touch hits. To leave, a press first claims the exit with
 * SceneLeave::start(), then an animation plays, and its last step calls the Replace_ method that
 * swaps the scene. The delayed steps that turn input back on ask isLeaving() first, because they
 * can fire after that claim. Which_Level carries the choice from pressBoard() to
 * Replace_Playarea(), and isMultiLanguagePopupOpen keeps touches off the map.
 */
#include "kit/DesignSprite.h"
#include "shell/Level_Screen.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/random.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/EntryEffects.h"
#include "kit/GameSkeleton.h"
#include "kit/GoogleAnalytics.h"
#include "kit/LanguageSelection.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/demoClass.h"
#include "painting/Paint_Images.h"
#include "popups/Dress_Up.h"
#include "shell/Common_Starting_Story.h"
#include "shell/Globals.h"
#include "shell/Main_Screen.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

WeakPtr<LanguageSelection> lang1;

namespace {

constexpr const char* ButtonSound = "Other button.mp3";

// These tables hold design positions and count from 0, while the sprite arrays count from 1: house
// 1 stands at HousePlaces[0], (610, 734). A new entry needs its count in the header raised as
// well.
constexpr Point HousePlaces[Level_Screen::HouseCount] = {{610, 734}, {522, 182}, {113, 694}, {698, 482},
                                                         {145, 360}, {64, 45},   {548, 958}};
constexpr Point TreePlaces[Level_Screen::HouseCount] = {{31, 453}, {342, 645}, {504, 428}, {745, 636},
                                                        {20, 144}, {204, 164}, {695, 164}};
constexpr Point BoardPlaces[Level_Screen::BoardCount] = {{369, 50},  {288, 176}, {433, 231}, {556, 326},
                                                         {413, 411}, {450, 516}, {591, 585}, {365, 569},
                                                         {486, 677}, {384, 754}, {260, 807}, {355, 871}};

}  // namespace

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    // The title's delayed Custom_Popup() reads this flag and shows no promotion once it is false.
    isMainScreen = false;
    setTouchEnabled(true);
    BgMusic();

    buildVillage();
    buildCharacters();
    buildClouds();

    scheduleOnce(
        "ShowMoreButton", [this](float) { ShowMoreButton(); }, 1.0f);
    GoogleAnalytics::sendScreen("morrowvale_Level_Screen");
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    return true;
}

void Level_Screen::buildVillage() {
    const float fx = designFactorX(), fy = designFactorY();
    background = designSprite("Level_bg.png");
    background->setPosition(designPoint(384, 512));
    addChild(background, 0);

    for (int i = 1; i <= HouseCount; ++i) {
        houses[i] = designSprite("Level_House" + std::to_string(i) + ".png");
        addChild(houses[i], 0);
        trees[i] = designSprite(i <= 4 ? "Level_tree.png" : "Level_tre2.png");
        // Anchored at the foot, so the sway turns the tree about its base and not about its
        // middle.
        trees[i]->setAnchorPoint(Point(0.5f, 0));
        addChild(trees[i], 1);
        // Each tree sways at its own pace, 2 to 5 s a swing.
        const float t = 2.0f + 3.0f * static_cast<float>(static_cast<double>(random32()) / 4294967296.0);
        treeSwayTime[i] = t;
        // The turns are relative and cancel out (-3 + 3 - 3 + 3 = 0), so the tree does not drift
        // however long the loop runs. With t = 3.5 one loop takes 14 s.
        trees[i]->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(t, -3), RotateBy::create(t, 3), RotateBy::create(t, -3),
                             RotateBy::create(t, 3), nullptr)));
    }
    for (int i = 1; i <= HouseCount; ++i) {
        houses[i]->setPosition(designPoint(HousePlaces[i - 1].x, HousePlaces[i - 1].y));
        trees[i]->setPosition(designPoint(TreePlaces[i - 1].x, TreePlaces[i - 1].y));
    }

    for (int i = 1; i <= BoardCount; ++i) {
        boards[i] = Sprite::create("LevelBoard" + std::to_string(i) + ".png");
        // Boards rest at 1.3 times the design scale. pressBoard() ends its bounce on the same
        // figure, so change both together.
        boards[i]->setScaleX(1.3f * fx);
        boards[i]->setScaleY(1.3f * fy);
        boards[i]->setAnchorPoint(Point(0.5f, 0));
        addChild(boards[i], 0);
        boards[i]->setPosition(designPoint(BoardPlaces[i - 1].x, BoardPlaces[i - 1].y));
    }

    funSprite = designSprite("Level_fun.png");
    funSprite->setPosition(designPoint(98, 439));
    addChild(funSprite, 0);

    homeButton = designSprite("Back.png");
    homeButton->setPosition(designPoint(52, 975));
    // Layer 20 keeps the two buttons above the characters and clouds, which are on layer 10.
    addChild(homeButton, 20);
    EntryEffects::EntryAction(homeButton, 0.6f, 0.6f, FromTop);

    languageButton = designSprite("main_multi.png");
    languageButton->setPosition(designPoint(52, 876));
    addChild(languageButton, 20);
    EntryEffects::EntryAction(languageButton, 0.6f, 0.6f, FromLeft);
}

void Level_Screen::buildCharacters() {
    struct Row {
        const char* file;
        Point at;
        float scaleX, scaleY;
    };
    const Row rows[3] = {
        {"Charcter_01", {177, 823}, 0.17f, 0.17f},
        {"Charcter_03", {683, 642}, 0.17f, 0.17f},
        {"Horse", {478, 92}, -0.13f, 0.13f},  // mirrored
    };
    for (int i = 0; i < 3; ++i) {
        GameSkeleton* node = createCharacter(rows[i].file);
        node->setScaleX(rows[i].scaleX * designFactorX());
        node->setScaleY(rows[i].scaleY * designFactorY());
        node->setPosition(designPoint(rows[i].at.x, rows[i].at.y));
        addChild(node, 10);
        node->setAnimation(1, "Idle", true);
        // The shadow is given the same skeleton file and animation name as its character; a change
        // to one needs the same change to the other.
        addDropShadow(node, rows[i].file, "Idle");
        characters[i] = node;
    }
}

// Each cloud loops on its own: it drifts off past the right edge, is put back out of sight on the
// left by an instant Place, and waits. The different waits and travel times (loops of 23, 24 and
// 19 s) keep the three from moving in step.
void Level_Screen::buildClouds() {
    for (int i = 0; i < 3; ++i) {
        clouds[i] = designSprite("Level_cloud.png");
        addChild(clouds[i], 10);
    }
    // The first pass starts nearer the screen, at -455; later passes start from -755, where Place
    // puts the cloud. This one also climbs on its way, from 134 to 356.
    clouds[0]->setPosition(designPoint(-455, 134));
    clouds[0]->runAction(RepeatForever::create(Sequence::create(MoveTo::create(20, designPoint(2000, 356)),
                                                                Place::create(designPoint(-755, 134)),
                                                                DelayTime::create(3.0f), nullptr)));
    clouds[1]->setPosition(designPoint(-755, 672));
    clouds[1]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(4.0f), MoveTo::create(20, designPoint(2000, 672)),
                         Place::create(designPoint(-755, 672)), nullptr)));
    clouds[2]->setPosition(designPoint(-755, 40));
    clouds[2]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(2.0f), MoveTo::create(17, designPoint(1500, 40)),
                         Place::create(designPoint(-755, 40)), nullptr)));
}

// Stops the track the previous screen left playing before the map's own starts to loop.
void Level_Screen::BgMusic() {
    Audio::instance().stopBackgroundMusic();
    Audio::instance().playBackgroundMusic("LEVEL SCREEN MUSIC.mp3", true);
}

// Neither comes back on a map that has started leaving.
void Level_Screen::keyPadTouch() {
    if (!SceneLeave::isLeaving(this)) setKeypadEnabled(true);
}
void Level_Screen::SetTouch() {
    if (!SceneLeave::isLeaving(this)) setTouchEnabled(true);
}

void Level_Screen::ShowMoreButton() {
    demoClass::VEYPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
}

// Both callers, the home button's animation and the back key, have claimed the exit with
// SceneLeave::start() by the time this runs.
void Level_Screen::Replace_Main() {
    SceneLeave::replace(this, [] { return RoundFadeTransition::create(1.5f, Main_Screen::scene()); });
}

void Level_Screen::Open_Multi() {
    // The map may have started leaving while the button bounced.
    if (SceneLeave::isLeaving(this)) return;
    LanguageSelection* popup = LanguageSelection::create();
    if (!popup) return;
    // The weak pointer does not keep the pop-up alive, so keyBackClicked() has to test it before
    // use.
    lang1 = WeakPtr<LanguageSelection>(popup);
    addChild(popup, 100);
    popup->setPositionY(-1.5f);
}

// The last step of the board animation. Which_Level is read when the new scene is built, so it
// must stay as pressBoard() left it until then. Level 11 opens without the round fade, and a
// number outside 1 to 12 yields no scene. The return type is spelled out because the branches
// return different pointer types.
void Level_Screen::Replace_Playarea() {
    SceneLeave::replace(this, []() -> Scene* {
        if (Which_Level >= 1 && Which_Level <= 10)
            return RoundFadeTransition::create(1.5f, Common_Starting_Story::scene());
        if (Which_Level == 11) return Paint_Images::scene();
        if (Which_Level == 12) return RoundFadeTransition::create(1.5f, Dress_Up::scene());
        return nullptr;
    });
}

void Level_Screen::pressBoard(int i) {
    // The claim comes before any effect, so a refused press makes no sound, starts no burst and
    // leaves Which_Level alone.
    if (!SceneLeave::start(this)) return;
    const float fx = designFactorX(), fy = designFactorY();
    Sprite* board = boards[i];
    Audio::instance().playEffect("particle 1.mp3");
    ParticleSystem* burst = ParticleSystem::create("ToolCompleteParticle1.plist");
    burst->setScaleX(fx);
    burst->setScaleY(fy);
    burst->setPosition(board->getPosition());
    // The burst sits far above all other layers and starts at the board's foot, since that is the
    // board's anchor and so its position.
    addChild(burst, 10000);
    burst->resetSystem();

    setKeypadEnabled(false);
    setTouchEnabled(false);
    demoClass::VEYPromotion_HideMoreButton();
    Which_Level = i;
    // A squash to half height, a spring back to the resting 1.3, two wobbles that cancel out and a
    // short pause: 0.2 + 0.3 + 4 x 0.2 + 0.1 = 1.4 s. The level opens from the last step, so a
    // change to these times also moves the start of the level.
    board->runAction(Sequence::create(ScaleTo::create(0.2f, fx, 0.5f * fy),
                                      ScaleTo::create(0.3f, 1.3f * fx, 1.3f * fy), RotateBy::create(0.2f, -5),
                                      RotateBy::create(0.2f, 5), RotateBy::create(0.2f, -5),
                                      RotateBy::create(0.2f, 5), DelayTime::create(0.1f),
                                      CallFunc::create([this] { Replace_Playarea(); }), nullptr));
}

// Stretches the house 5% in height and back. The closing 0.1 s pause counts as a running action,
// so the house ignores taps for 0.5 s in all; ccTouchesBegan() makes that test. The sprite tied to
// house 5 takes 0.4 s and is done before the house can pulse again.
void Level_Screen::pulseHouse(int i) {
    const float fx = designFactorX(), fy = designFactorY();
    houses[i]->runAction(Sequence::create(ScaleTo::create(0.2f, fx, 1.05f * fy),
                                          ScaleTo::create(0.2f, fx, fy), DelayTime::create(0.1f), nullptr));
    if (i == 5)
        funSprite->runAction(
            Sequence::create(ScaleTo::create(0.2f, fx, 1.05f * fy), ScaleTo::create(0.2f, fx, fy), nullptr));
}

// Only the first touch of a group is looked at. The buttons are tested first and return at once;
// the boards and then the houses follow. The position is stored even when the touch is ignored.
void Level_Screen::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // A language chosen in the pop-up leaves the screen: its buttons are done.
    if (isMultiLanguagePopupOpen || SceneLeave::isLeaving(this)) return;
    const Point p = touchPoint;
    const float fx = designFactorX(), fy = designFactorY();

    // A press on a button is for the button alone, not for a board under it.
    if (languageButton->boundingBox().containsPoint(p)) {
        // Set at the press and not when the pop-up appears, so further touches are ignored during
        // the 0.4 s bounce that leads to Open_Multi().
        isMultiLanguagePopupOpen = true;
        setTouchEnabled(false);
        Audio::instance().stopAllEffects();
        Audio::instance().playEffect(ButtonSound);
        scheduleOnce(
            "SetTouch", [this](float) { SetTouch(); }, 2.0f);
        languageButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, fx, fy),
                                                   CallFunc::create([this] { Open_Multi(); }), nullptr));
        demoClass::VEYPromotion_HideMoreButton();
        return;
    }
    if (homeButton->boundingBox().containsPoint(p)) {
        // Once the exit is claimed, the SetTouch() scheduled below finds the map leaving and keeps
        // touch off.
        if (!SceneLeave::start(this)) return;
        setKeypadEnabled(false);
        setTouchEnabled(false);
        Audio::instance().stopAllEffects();
        Audio::instance().playEffect(ButtonSound);
        scheduleOnce(
            "SetTouch", [this](float) { SetTouch(); }, 2.0f);
        homeButton->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, fx, fy),
                                               CallFunc::create([this] { Replace_Main(); }), nullptr));
        demoClass::VEYPromotion_HideMoreButton();
        return;
    }
    for (int i = 1; i <= BoardCount; ++i) {
        if (boards[i]->boundingBox().containsPoint(p)) {
            pressBoard(i);
            // This ends only the board loop. A house under the same point is still tested below
            // and can pulse along with the board.
            break;
        }
    }
    for (int i = 1; i <= HouseCount; ++i) {
        // The running-action test stops a second pulse from starting on top of the first.
        if (houses[i]->boundingBox().containsPoint(p) && houses[i]->getNumberOfRunningActions() == 0) {
            pulseHouse(i);
            break;
        }
    }
}

void Level_Screen::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Level_Screen::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // Writes the lifted position in whole units: (384.2, 511.8) is logged as
    // ccp(POSX*384,POSY*512).
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

// With the pop-up open, the key closes it and stays on the map. Otherwise it leaves for the title
// at once, with no button animation.
void Level_Screen::keyBackClicked() {
    if (SceneLeave::isLeaving(this)) return;
    if (isMultiLanguagePopupOpen) {
        isMultiLanguagePopupOpen = false;
        // The pop-up may already be gone or have been taken off the map, so both are checked
        // before it is removed.
        if (LanguageSelection* popup = lang1.get(); popup && hasChild(popup)) removeChild(popup);
        lang1.reset();
        demoClass::VEYPromotion_ShowMoreButton();
        return;
    }
    if (!SceneLeave::start(this)) return;
    Audio::instance().stopAllEffects();
    Replace_Main();
}

/*
 * Shows the title screen, with its sleeping characters, title picture and four buttons, and leads
 * from Play to the first story. init() builds the scene and schedules the voice, music, button
 * motion and promotion over the first seconds. Touches pass through ccTouchesBegan() to one
 * handler each; the handlers switch touch off for a moment or, for Play, until the scene is
 * replaced. The sound switches live in the globals isBackground_SoundOn and isEffect_SoundOn, and
 * init() applies them to the new buttons. The background sprite doubles as a timer: while a delay
 * runs on it, taps on the title picture are ignored.
 */
#include "kit/DesignSprite.h"
#include "shell/Main_Screen.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/input/touch.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/sprite.h>

#include "kit/EntryEffects.h"
#include "kit/GameSkeleton.h"
#include "kit/GoogleAnalytics.h"
#include "kit/LanguageSelection.h"
#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/demoClass.h"
#include "shell/FirstStory_View.h"
#include "shell/Globals.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

// Weak pointers to nodes of the showing title. They do not keep the nodes alive, so test them
// before use.
WeakPtr<LanguageSelection> lang;
WeakPtr<ParticleSystem> Sleeping_Particle1;
WeakPtr<ParticleSystem> Sleeping_Particle2;

namespace {

constexpr const char* ButtonSound = "Other button.mp3";
constexpr const char* TitleVoice = "MORROWVALE .mp3";

Sprite* addSprite(Node* parent, const char* file, Point at, int z) {
    Sprite* sprite = designSprite(file, at);
    parent->addChild(sprite, z);
    return sprite;
}

// Swings between two absolute angles without end. Because RotateTo sets the angle itself, the
// swing cannot drift, whatever angle the button starts from.
ActionInterval* swayForever(float firstAngle, float firstTime, float secondAngle, float secondTime) {
    return RepeatForever::create(Sequence::create(RotateTo::create(firstTime, firstAngle),
                                                  RotateTo::create(secondTime, secondAngle), nullptr));
}

}  // namespace

// Picks the title picture for a language index. Any index not listed, negative ones included, gets
// main_title.png.
const char* titleImageFor(int languageID) {
    switch (languageID) {
        case 2:
            return "Arabic.png";
        case 10:
            return "German.png";
        case 15:
            return "Spanish.png";
        case 19:
            return "French.png";
        case 21:
            return "Hindi.png";
        case 26:
            return "Japanese.png";
        case 29:
            return "Korean.png";
        case 34:
            return "Dutch.png";
        case 41:
            return "Russian.png";
        case 54:
            return "Chinese(Simplified).png";
        default:
            return "main_title.png";
    }
}

// Order matters in places: the buttons must exist before the saved sound switches change their
// pictures, and Btn_ideal() waits until 1.2 s because it needs them too.
bool Main_Screen::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    setTouchEnabled(true);
    isMainScreen = true;
    // No level is chosen while the title shows.
    Which_Level = 0;
    GoogleAnalytics::sendScreen("morrowvale_Main_Screen");
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);

    const float fx = designFactorX(), fy = designFactorY();
    background = addSprite(this, "Main_Bgipad.png", {384, 512}, 0);

    scheduleOnce(
        "startVocal", [this](float) { startVocal(); }, 0.5f);
    Audio::instance().stopBackgroundMusic();
    // This track plays for the first half second only; Play_BGMUsic() then swaps it for the
    // lasting one.
    Audio::instance().playBackgroundMusic("Main Screen.mp3", true);

    struct Sleeper {
        const char* file;
        float scaleX, scaleY;
        Point at;
        float rotation;
    };
    const Sleeper sleeperTable[2] = {
        {"character_Sleep_01", 0.53f, 0.53f, {416, 33}, 10},
        {"character_Sleep_02", -0.65f, 0.65f, {269, 204}, -10},  // mirrored
    };
    for (int i = 0; i < 2; ++i) {
        const Sleeper& s = sleeperTable[i];
        GameSkeleton* sleeper = createCharacter(s.file);
        // A negative scaleX mirrors the second sleeper without changing its size.
        sleeper->setScaleX(s.scaleX * fx);
        sleeper->setScaleY(s.scaleY * fy);
        addChild(sleeper, 10);
        sleeper->setPosition(designPoint(s.at.x, s.at.y));
        sleeper->setAnimation(1, "Sleep", true);
        sleeper->setRotation(s.rotation);
        // The shadow takes the same file and animation name as the sleeper, so keep the two in
        // step.
        addDropShadow(sleeper, s.file, "Sleep");
        sleepers[i] = sleeper;
    }

    const Point particlePlaces[2] = {{339, 346}, {342, 160}};
    for (int i = 0; i < 2; ++i) {
        ParticleSystem* sleep = ParticleSystem::create("Sleep_Plist.plist");
        sleep->setScaleX(fx);
        sleep->setScaleY(fy);
        sleep->setPosition(designPoint(particlePlaces[i].x, particlePlaces[i].y));
        addChild(sleep, 10);
        (i == 0 ? Sleeping_Particle1 : Sleeping_Particle2) = WeakPtr<ParticleSystem>(sleep);
    }

    decorations[0] = addSprite(this, "Main_flower.png", {373, 364}, 0);
    decorations[1] = addSprite(this, "Main_flower.png", {300, 173}, 0);
    decorations[2] = addSprite(this, "Main_leaf.png", {562, 1003}, 0);
    decorations[3] = addSprite(this, "Main_light.png", {680, 807}, 0);

    Btn_all();
    multi_lang();

    scheduleOnce(
        "Btn_ideal", [this](float) { Btn_ideal(); }, 1.2f);
    scheduleOnce(
        "LoadVEYPromotion", [this](float) { LoadVEYPromotion(); }, 1.0f);
    scheduleOnce(
        "Play_BGMUsic", [this](float) { Play_BGMUsic(); }, 0.5f);

    // The new buttons start with their "on" pictures, so a switch left off on an earlier visit is
    // applied here to both picture and volume.
    if (isBackground_SoundOn == 0) {
        musicButton->setDisplayFrameWithFile("main_soundoff.png");
        Audio::instance().setBackgroundMusicVolume(0);
    }
    if (isEffect_SoundOn == 0) {
        voiceButton->setDisplayFrameWithFile("main_micoff.png");
        Audio::instance().setEffectsVolume(0);
    }
    // The delay draws nothing. It keeps the background busy for 3 s, during which ccTouchesBegan()
    // ignores taps on the title picture.
    background->runAction(DelayTime::create(3.0f));
    return true;
}

// Creates the four buttons at one uniform scale, so that they keep their proportions on screens of
// another shape. On 1080 x 1920 the factors are 1.40625 and 1.875, and the scale is their mean,
// 1.640625. popButton() and Btn_ideal() return to the same scale.
void Main_Screen::Btn_all() {
    const float u = designFactorUniform();
    auto button = [&](const char* file, Point at, ActionEffects kind, float delay) {
        Sprite* b = Sprite::create(file);
        b->setScale(u);
        b->setPosition(designPoint(at.x, at.y));
        // Layer 11 puts the buttons just above the sleepers and their particles, which are on
        // layer 10.
        addChild(b, 11);
        EntryEffects::EntryAction(b, 1.0f, delay, kind);
        return b;
    };
    musicButton = button("main_soundon.png", {266, 460}, FromRight, 1.1f);
    languageButton = button("main_multi.png", {50, 860}, FromTop, 0.9f);
    playButton = button("main_play.png", {406, 571}, FromBottom, 0.7f);
    voiceButton = button("main_micon.png", {50, 968}, FromLeft, 0.5f);
}

void Main_Screen::multi_lang() {
    // Kept so that tapTitle() can put the picture back exactly when it stops a jump halfway.
    titleHome = designPoint(407, 862);
    titleImage = designSprite(titleImageFor(LanguageID));
    titleImage->setPosition(titleHome);
    addChild(titleImage, 8);
    EntryEffects::EntryAction(titleImage, 1.0f, 0.5f, FromTop);
    runTitleIdle();
}

// One loop lasts 7 s: a 2 s wait, two quick dips to 90% size (0.8 s), a 0.2 s pause, three hops in
// 1 s and a 3 s tilt that ends upright. The wait comes first on purpose: it leaves time for the
// entry or tap motion running alongside.
void Main_Screen::runTitleIdle() {
    const float fx = designFactorX(), fy = designFactorY();
    titleImage->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(2.0f), ScaleTo::create(0.2f, 0.9f * fx, 0.9f * fy), ScaleTo::create(0.2f, fx, fy),
        ScaleTo::create(0.2f, 0.9f * fx, 0.9f * fy), ScaleTo::create(0.2f, fx, fy), DelayTime::create(0.2f),
        JumpBy::create(1.0f, Point(0, 0), 10, 3), RotateTo::create(1.0f, -5), RotateTo::create(1.0f, 5),
        RotateTo::create(1.0f, 0), nullptr)));
}

// Neither comes back on a title that has started leaving.
void Main_Screen::keyPadTouch() {
    if (!SceneLeave::isLeaving(this)) setKeypadEnabled(true);
}
void Main_Screen::setTouch() {
    if (!SceneLeave::isLeaving(this)) setTouchEnabled(true);
}
void Main_Screen::startVocal() { Audio::instance().playEffect(TitleVoice); }

void Main_Screen::Play_BGMUsic() {
    Audio::instance().stopBackgroundMusic();
    Audio::instance().playBackgroundMusic("MAIN SCREEN MUSIC.mp3", true);
    // Volume is raised only when music is switched on; with it off, the new track runs on silently
    // at the 0 set in init().
    if (isBackground_SoundOn == 1) Audio::instance().setBackgroundMusicVolume(1);
}

// Gives the buttons their endless idle motion: Play shrinks to 80% and back every 2 s, and the
// others sway at slightly different paces. pressPlay() has to stop the pulse before its own
// animation.
void Main_Screen::Btn_ideal() {
    const float u = designFactorUniform();
    playButton->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(1.0f, 0.8f * u), ScaleTo::create(1.0f, u), nullptr)));
    voiceButton->runAction(swayForever(-17, 1.9f, 12, 1.7f));
    languageButton->runAction(swayForever(15, 1.8f, -18, 1.8f));
    musicButton->runAction(swayForever(-13, 1.6f, 10, 1.6f));
}

// Adds 0.1 s to the 1.0 s from init(), so the promotion is asked for about 1.1 s after opening.
void Main_Screen::LoadVEYPromotion() {
    scheduleOnce(
        "Custom_Popup", [this](float) { Custom_Popup(); }, 0.1f);
}

void Main_Screen::Custom_Popup() {
    // Play hid the promotion for good: the first story is on its way.
    if (!isMainScreen || isPlayPressed) return;
    demoClass::VEYPromotion_ShowMoreButton();
    demoClass::VEYPromotion_ShowHomeScreenPopup(true);
}

// Swaps in the first story. The texture cache is emptied before that scene is created; the other
// way round, the textures it had just loaded would be dropped from the cache.
void Main_Screen::ReplaceScene() {
    SceneLeave::replace(this, [] {
        TextureCache::getInstance().removeAllTextures();
        return RoundFadeTransition::create(1.0f, FirstStory_View::scene());
    });
}

// Snaps the button to nothing in zero time, then lets it grow to its normal scale in 0.5 s,
// shooting slightly past it on the way. The target must match the scale set in Btn_all().
void Main_Screen::popButton(Sprite* button) {
    const float u = designFactorUniform();
    button->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0, 0)),
                                       EaseBackOut::create(ScaleTo::create(0.5f, u)), nullptr));
}

// Switches the music by volume and not by stopping it, so the track keeps its place. Touch is off
// for 1 s, longer than the 0.5 s pop, so a quick second tap cannot switch it straight back.
void Main_Screen::toggleMusic() {
    setTouchEnabled(false);
    scheduleOnce(
        "setTouch", [this](float) { setTouch(); }, 1.0f);
    popButton(musicButton);
    Audio::instance().playEffect(ButtonSound);
    if (isBackground_SoundOn != 1) {
        isBackground_SoundOn = 1;
        Audio::instance().setBackgroundMusicVolume(1);
        musicButton->setDisplayFrameWithFile("main_soundon.png");
    } else {
        Audio::instance().setBackgroundMusicVolume(0);
        musicButton->setDisplayFrameWithFile("main_soundoff.png");
        isBackground_SoundOn = 0;
    }
}

void Main_Screen::toggleVoice() {
    setTouchEnabled(false);
    scheduleOnce(
        "setTouch", [this](float) { setTouch(); }, 1.0f);
    popButton(voiceButton);
    if (isEffect_SoundOn != 1) {
        Audio::instance().playEffect(ButtonSound);
        isEffect_SoundOn = 1;
        Audio::instance().setEffectsVolume(1);
        voiceButton->setDisplayFrameWithFile("main_micon.png");
    } else {
        // The click starts before the effects go quiet.
        Audio::instance().playEffect(ButtonSound);
        Audio::instance().setEffectsVolume(0);
        voiceButton->setDisplayFrameWithFile("main_micoff.png");
        isEffect_SoundOn = 0;
    }
}

// Opens the pop-up at once, while the button is still popping, unlike the map, which waits for its
// bounce. Touch returns after 2 s.
void Main_Screen::openLanguages() {
    if (SceneLeave::isLeaving(this)) return;
    setTouchEnabled(false);
    Audio::instance().playEffect(ButtonSound);
    scheduleOnce(
        "setTouch", [this](float) { setTouch(); }, 2.0f);
    popButton(languageButton);
    demoClass::VEYPromotion_HideMoreButton();
    LanguageSelection* popup = LanguageSelection::create();
    if (!popup) return;
    lang = WeakPtr<LanguageSelection>(popup);
    addChild(popup, 100);
    popup->setPositionY(-1.5f);
}

// Claims the exit, plays the press effects and opens the story 0.6 s later, just after the 0.5 s
// pop has ended.
void Main_Screen::pressPlay() {
    if (!SceneLeave::start(this)) return;
    // Also read by Custom_Popup() and keyBackClicked(), so neither the promotion nor the back key
    // gets in while the story is on its way.
    isPlayPressed = true;
    setKeypadEnabled(false);
    // The idle pulse would fight popButton() over the scale. It must stop before the new actions
    // start, or they would be stopped with it.
    playButton->stopAllActions();
    playButton->setOpacity(254);
    Sprite* button = playButton;
    playButton->runAction(Sequence::create(DelayTime::create(2.0f),
                                           CallFunc::create([button] { button->setOpacity(255); }), nullptr));
    popButton(playButton);
    setTouchEnabled(false);
    // Cuts off the title voice or a click still sounding, so the press sound is heard alone.
    Audio::instance().stopAllEffects();
    Audio::instance().playEffect("particle 2.mp3");
    ParticleSystem* burst = ParticleSystem::create("Tap_on_number_particale.plist");
    burst->setScale(designFactorUniform());
    burst->setPosition(playButton->getPosition());
    addChild(burst, 5000);
    demoClass::VEYPromotion_HideMoreButton();
    scheduleOnce(
        "ReplaceScene", [this](float) { ReplaceScene(); }, 0.6f);
}

// Repeats the title voice and wobbles the picture. The wobble takes 4 x 0.5 = 2 s, the same as the
// delay put on the background, so the next tap counts only when it has ended.
void Main_Screen::tapTitle() {
    background->runAction(DelayTime::create(2.0f));
    Audio::instance().playEffect(TitleVoice);
    // Stops the old idle loop as well; without this each tap would add one more. Angle and place
    // are then reset, as the loop may have been caught mid-tilt or mid-hop.
    titleImage->stopAllActions();
    titleImage->setRotation(0);
    titleImage->setPosition(titleHome);
    auto step = [](float angle, float height) {
        return Spawn::create(RotateBy::create(0.5f, angle), JumpBy::create(0.5f, Point(0, 0), height, 1),
                             nullptr);
    };
    // The turns add up to -10 + 10 + 10 - 10 = 0, so the picture ends upright. A negative height
    // makes the hop go down instead of up.
    titleImage->runAction(
        Sequence::create(step(-10, -30), step(10, 30), step(10, -30), step(-10, 30), nullptr));
    // Started together with the wobble; its opening 2 s wait makes the idle motion begin as the
    // wobble ends.
    runTitleIdle();
}

// Acts on the first touch only and picks at most one target. The buttons are tested before the
// title picture, so they win where the two overlap.
void Main_Screen::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    // A language chosen in the pop-up leaves the screen: its buttons are done.
    if (isMultiLanguagePopupOpen || SceneLeave::isLeaving(this)) return;
    const Point p = touchPoint;
    if (musicButton->boundingBox().containsPoint(p)) {
        toggleMusic();
    } else if (voiceButton->boundingBox().containsPoint(p)) {
        toggleVoice();
    } else if (languageButton->boundingBox().containsPoint(p)) {
        openLanguages();
    } else if (playButton->boundingBox().containsPoint(p)) {
        pressPlay();
    } else if (titleImage->boundingBox().containsPoint(p) && background->getNumberOfRunningActions() == 0) {
        tapTitle();
    }
}

// Only keeps touchPoint current; nothing here is dragged.
void Main_Screen::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

void Main_Screen::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

// Does nothing once Play is pressed or the title is leaving. An open language pop-up is closed
// first and both promotions are shown again; only without one does the key go on to the base layer
// and the host.
void Main_Screen::keyBackClicked() {
    if (isPlayPressed || SceneLeave::isLeaving(this)) return;
    Audio::instance().stopAllEffects();
    if (isMultiLanguagePopupOpen) {
        isMultiLanguagePopupOpen = false;
        // The weak pointer can be empty, or the pop-up no longer a child of this screen, so both
        // are checked before removal.
        if (LanguageSelection* popup = lang.get(); popup && hasChild(popup)) removeChild(popup);
        lang.reset();
        demoClass::VEYPromotion_ShowMoreButton();
        demoClass::VEYPromotion_ShowHomeScreenPopup(true);
        return;
    }
    Layer::keyBackClicked();
    demoClass::HandOverBackKey();
}

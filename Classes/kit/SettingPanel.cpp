/*
 * Runs a corner panel: a gear that fans out four buttons, with optional buttons for the previous
 * and next level. setSettingPanel must run first, since it builds the menu that the other methods
 * work on. Presses arrive in one handler, which refuses them while a guard is set or the scene is
 * leaving and then branches on the item's tag. Timers on the panel enable the fan, clear the locks
 * and start level changes. Scene changes go through SceneLeave, and the sound and level state is
 * kept in globals.
 */
#include "kit/SettingPanel.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/ref.h>
#include <engine/director/director.h>
#include <engine/render/texture_cache.h>
#include <engine/scene/menu.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/render_texture.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/RoundFadeTransition.h"
#include "kit/SceneLeave.h"
#include "kit/demoClass.h"
#include "painting/Paint_Images.h"
#include "popups/Dress_Up.h"
#include "shell/Common_Starting_Story.h"
#include "shell/Globals.h"
#include "shell/Level_Screen.h"

using namespace engine;

namespace {

constexpr const char* kClick = "Other button.mp3";
constexpr const char* kLevelMusic = "LEVEL SCREEN MUSIC.mp3";
constexpr const char* kScreenshot = "Image_Save.png";
// Levels 1 to 10 open with a story, 11 is the colouring studio and 12 the dress-up.
// ActionOnSettingPanel and next_method both rely on these bounds.
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 12;
constexpr int kLastStoryLevel = 10;
constexpr int kColouringLevel = 11;
constexpr float kFanTime = 1.0f;
constexpr float kSceneFade = 1.5f;

void playClick() { Audio::instance().playEffect(kClick); }

// The scene is built only when the director takes the change.
void replaceWithFade(Node* from, Scene* (*make)()) {
    // A null result, from make or from the transition, makes SceneLeave log and keep the running
    // scene.
    SceneLeave::replace(from, [make]() -> Scene* {
        Scene* incoming = make();
        if (!incoming) {
            log("%s", "SettingPanel: no scene to start");
            return nullptr;
        }
        return RoundFadeTransition::create(kSceneFade, incoming);
    });
}

}  // namespace

bool SettingPanel::init() { return Layer::init(); }

// Gives the name of the first guard that is set, or null when a press may go through.
const char* SettingPanel::blockingGuard() {
    // Every pop-up flag and touch guard of the game, in the order they are tested.
    // P5_Back_Touch_Manage is deliberately not among them.
    const struct {
        // A copy of the flag taken when the table is built. The table is local and not static, so
        // each call sees the present values.
        bool set;
        const char* name;
    } guards[] = {
        {IsKeyback, "IsKeyback"},
        {isPopupOpen == 1, "isPopupOpen"},
        {P1_Back_Touch_Manage, "P1_Back_Touch_Manage"},
        {isMakeupOpen, "isMakeupOpen"},
        {isHairOpen, "isHairOpen"},
        {isPurseOpen, "isPurseOpen"},
        {isClothPopUp, "isClothPopUp"},
        {isLiceOpen, "isLiceOpen"},
        {isTreatment, "isTreatment"},
        {isPaintPopUp, "isPaintPopUp"},
        {isFoodPopUp, "isFoodPopUp"},
        {isPaintImage, "isPaintImage"},
        {isShoosePopUp, "isShoosePopUp"},
        {isInjurtyPopUp, "isInjurtyPopUp"},
        {ISCapture, "ISCapture"},
        {Allow_DeletImag, "Allow_DeletImag"},
    };
    for (const auto& g : guards)
        if (g.set) return g.name;
    return nullptr;
}

MenuItemImage* SettingPanel::makeItem(const char* file, int tag) {
    auto* item = MenuItemImage::create(file, file, "", [this](Ref* sender) { ActionOnSettingPanel(sender); });
    item->setTag(tag);
    item->setScale(designFactorX());
    return item;
}

Menu* SettingPanel::menu() const {
    // A level may have removed the menu (and so freed it): the weak pointer then reads null.
    Menu* m = panelMenu;
    // The parent test also catches a menu that was detached but is still held elsewhere.
    return m && m->getParent() == this ? m : nullptr;
}

// Accepts null, so callers can hand over a button that was never made or has gone.
bool SettingPanel::owns(const MenuItemImage* item) const {
    // A level may have removed a button it was given.
    Menu* m = menu();
    return item && m && item->getParent() == m;
}

// Sets both pictures, so the button does not fall back to the old state's picture while it is
// pressed.
void SettingPanel::setItemImage(MenuItemImage* item, const char* file) {
    if (!owns(item)) return;
    item->setNormalImage(Sprite::create(file));
    item->setSelectedImage(Sprite::create(file));
}

// The direction sets corner and fan at once: 0 and 1 put the gear at the left, 2 and 3 at the
// right; 0 and 2 open a column downwards, 1 opens a row to the right and 3 a row to the left.
void SettingPanel::setSettingPanel(bool withPrevious, bool withNext, int direction) {
    scheduleOnce(
        "manage_keyback", [this](float) { manage_keyback(); }, 2.0f);
    if (direction < 0 || direction > 3) {
        log("SettingPanel: direction %d is not 0 to 3; the fan opens downwards at the top right", direction);
        direction = 2;
    }
    panelDirection = direction;
    hasPrevious = withPrevious;
    hasNext = withNext;

    if (Menu* old = menu()) {
        log("%s", "SettingPanel: built again; the old buttons go");
        // Takes the old buttons along, so the pointers to them are cleared before new ones are
        // made.
        old->removeFromParent();
        panelMenu = nullptr;
        previousButton = nextButton = nullptr;
        settingButtons.fill(nullptr);
    }

    const float fx = designFactorX();
    const float fy = designFactorY();
    const bool leftCorner = direction <= 1;
    const Point gearPlace(leftCorner ? 50 * fx : My_ScreenSize.width - 50 * fx,
                          My_ScreenSize.height - 55 * fy);

    // Index 0 is the gear and 1 to 4 are the fan, while file numbers start at 1 and tags at 1000.
    // The tags must match the cases in ActionOnSettingPanel. All five start on the gear's place,
    // which is the closed fan.
    for (int i = 1; i <= 5; ++i) {
        const std::string file = "Setting_" + std::to_string(i) + "_1.png";
        settingButtons[i - 1] = makeItem(file.c_str(), 999 + i);
        settingButtons[i - 1]->setPosition(gearPlace);
    }
    const float b = gear()->boundingBox().size.width;
    const Point topLeft(50 * fx, gearPlace.y);
    const Point topRight(My_ScreenSize.width - 50 * fx, gearPlace.y);
    const Point underGear(gearPlace.x, gearPlace.y - b - 10 * fy);

    previousButton = withPrevious ? makeItem("stting_Pre.png", PreviousTag) : nullptr;
    nextButton = withNext ? makeItem("setting_next.png", NextTag) : nullptr;
    Point previousPlace, nextPlace;
    // The button that shares the gear's corner goes to the side where the fan does not open:
    // beside the gear for a column, under it for a row. With fx = 1 and a gear 90 wide, direction
    // 0 puts the previous button at x = 50 + 90 + 10 = 150.
    switch (direction) {
        case 0:
            previousPlace = Point(gearPlace.x + b + 10 * fx, gearPlace.y);
            nextPlace = topRight;
            break;
        case 1:
            previousPlace = underGear;
            nextPlace = topRight;
            break;
        case 2:
            previousPlace = topLeft;
            nextPlace = Point(gearPlace.x - b - 10 * fx, gearPlace.y);
            break;
        default:
            previousPlace = topLeft;
            nextPlace = underGear;
            break;
    }
    if (previousButton) previousButton->setPosition(previousPlace);
    if (nextButton) nextButton->setPosition(nextPlace);

    // The gear goes in after the four fan buttons so that it draws over them.
    panelMenu = Menu::create(settingButtons[1], settingButtons[2], settingButtons[3], settingButtons[4],
                             settingButtons[0], nullptr);
    if (previousButton) panelMenu->addChild(previousButton);
    if (nextButton) panelMenu->addChild(nextButton);
    // With the menu at the origin, the places worked out above hold in the panel's own
    // coordinates.
    panelMenu->setPosition(0, 0);
    addChild(panelMenu);

    Audio::instance().stopBackgroundMusic();
    Audio::instance().playBackgroundMusic(kLevelMusic, true);

    // The sound switches are globals that outlast a panel, so a new one has to show the muted
    // pictures itself.
    if (isBackground_SoundOn == 0) settingButtons[2]->setNormalImage(Sprite::create("Setting_3_2.png"));
    if (isEffect_SoundOn == 0) settingButtons[3]->setNormalImage(Sprite::create("Setting_4_2.png"));

    // Must follow addChild and the filling of the menu, because owns() skips buttons outside the
    // menu. Left enabled, the four buttons stacked on the gear could take its touches.
    DisabledPanel();
    fanOpen = 0;
}

// Everything that can refuse a press for the whole panel is tested before the button bounces, so a
// refused press gives no sign of life.
void SettingPanel::ActionOnSettingPanel(Ref* sender) {
    auto* item = dynamic_cast<MenuItemImage*>(sender);
    if (!owns(item)) return;
    if (blockingGuard()) return;
    // The scene is on its way out: home, previous or next was already taken.
    if (SceneLeave::isLeaving(this)) return;

    const int tag = item->getTag();
    // No level before 1 or after 12: such a press does nothing at all.
    if (tag == PreviousTag || tag == NextTag) {
        // On level 12 the next button gives 13, and on level 1 the previous button gives 0; both
        // are turned away before anything changes.
        const int target = Which_Level + (tag == NextTag ? 1 : -1);
        if (target < kFirstLevel || target > kLastLevel) {
            log("SettingPanel: no level %d to go to", target);
            return;
        }
    }

    const float fx = designFactorX();
    item->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * fx), ScaleTo::create(0.1f, fx)));

    switch (tag) {
        case GearTag:
            // The share button moves while the fan opens or closes: ignore the gear until it rests.
            if (owns(settingButtons[4]) && settingButtons[4]->getNumberOfRunningActions() != 0) return;
            if (fanOpen == 0)
                openFan();
            else
                closeFan();
            break;
        case HomeTag:
            // The mark is set before any clean-up, so a press that loses the race leaves sounds
            // and buttons alone.
            if (!SceneLeave::start(this)) return;
            TextureCache::getInstance().removeUnusedTextures();
            DisabledPanel();
            Audio::instance().stopAllEffects();
            playClick();
            replaceWithFade(this, [] { return Level_Screen::scene(); });
            break;
        case MusicTag:
            if (isBackground_SoundOn == 1) {
                isBackground_SoundOn = 0;
                // The music is muted and not stopped, so switching it on needs only the volume.
                Audio::instance().setBackgroundMusicVolume(0);
                playClick();
                setItemImage(item, "Setting_3_2.png");
            } else {
                isBackground_SoundOn = 1;
                playClick();
                Audio::instance().setBackgroundMusicVolume(1.0f);
                setItemImage(item, "Setting_3_1.png");
            }
            break;
        case EffectsTag:
            if (isEffect_SoundOn == 1) {
                isEffect_SoundOn = 0;
                setItemImage(item, "Setting_4_2.png");
                Audio::instance().setEffectsVolume(0);
            } else {
                isEffect_SoundOn = 1;
                setItemImage(item, "Setting_4_1.png");
                // The volume goes up before the click, which would otherwise be silent. Switching
                // off plays no click.
                Audio::instance().setEffectsVolume(1.0f);
                playClick();
            }
            break;
        case ShareTag:
            if (!shareBusy) share();
            break;
        case PreviousTag:
            stepLevel(-1);
            break;
        case NextTag:
            stepLevel(+1);
            break;
        default:
            break;
    }
}

// Buttons stay disabled while they travel. The timer enables them after 1 second for a column and
// 2 seconds for a row, and the move itself takes 1 second.
void SettingPanel::openFan() {
    if (!owns(gear())) return;
    playClick();
    fanOpen = 1;
    DisabledPanel();
    // A pending one-shot would keep its old delay, so it is dropped before a new one is set.
    unschedule("EnabledPanel");
    scheduleOnce(
        "EnabledPanel", [this](float) { EnabledPanel(); },
        panelDirection == 2 || panelDirection == 0 ? 1.0f : 2.0f);

    const float fx = designFactorX();
    const Point g = gear()->getPosition();
    // Button k stops k steps from the gear. For a row to the right with the gear at x = 50,
    // buttons 80 wide and fx = 1, the step is 85, so the four stop at 135, 220, 305 and 390.
    for (int k = 1; k <= 4; ++k) {
        MenuItemImage* button = settingButtons[k];
        if (!owns(button)) continue;
        const Size box = button->boundingBox().size;
        Point to;
        switch (panelDirection) {
            case 1:
                to = Point(g.x + k * (box.width + 5 * fx), g.y);
                break;
            case 3:
                to = Point(g.x - k * box.width, g.y);
                break;
            default:
                to = Point(g.x, g.y - k * box.height);
                break;
        }
        // Ends a move that is still running, which would pull against the new one.
        button->stopAllActions();
        button->runAction(EaseBackOut::create(MoveTo::create(kFanTime, to)));
    }

    // In the studio the next button sits where the column opens: it steps below it.
    if (panelDirection == 2 && Which_Level == kColouringLevel && owns(nextButton)) {
        // Five heights put it one step below the fourth fan button: with buttons 80 high the
        // column ends 320 below the gear and the next button goes to 400.
        const MenuItemImage* measure = owns(previousButton) ? previousButton : nextButton;
        const Point to(g.x, g.y - 5 * measure->boundingBox().size.height);
        nextButton->runAction(EaseBackOut::create(MoveTo::create(kFanTime, to)));
    }
}

void SettingPanel::closeFan() {
    if (!owns(gear())) return;
    // A row comes to rest after 1 second but is enabled only after 2, so the gear can close it in
    // between. The timer would then enable buttons that are stacked on the gear again.
    unschedule("EnabledPanel");
    playClick();
    fanOpen = 0;
    const Point g = gear()->getPosition();
    for (int k = 1; k <= 4; ++k) {
        MenuItemImage* button = settingButtons[k];
        if (!owns(button)) continue;
        button->stopAllActions();
        button->setEnabled(false);
        button->runAction(MoveTo::create(kFanTime, g));
    }
    if (panelDirection == 2 && Which_Level == kColouringLevel && owns(nextButton)) {
        // One gear height below the gear is the next button's place while the column is closed.
        const Point to(g.x, g.y - gear()->boundingBox().size.height);
        nextButton->runAction(MoveTo::create(kFanTime, to));
    }
}

// Expects a delta that keeps the level in range; the handler has checked it. The global changes
// now, and next_method reads it when the next scene is built.
void SettingPanel::stepLevel(int delta) {
    if (!SceneLeave::start(this)) return;
    TextureCache::getInstance().removeUnusedTextures();
    IsKeyback = true;
    Which_Level += delta;
    if (Menu* m = menu()) m->setEnabled(false);
    Audio::instance().stopAllEffects();
    playClick();
    log("%s", delta < 0 ? "PREVIOUS" : "NEXT");
    // The level's own timers must not fire into the scene that is going
    // (the rest of the scene stops when the change is made).
    if (Node* parent = getParent()) parent->unscheduleAllSelectors();
    // The timer belongs to the panel, so clearing the parent's own timers just above does not
    // cancel it.
    scheduleOnce(
        "next_method", [this](float) { next_method(); }, 0.2f);
}

void SettingPanel::share() {
    // Together with shareBusy this holds off presses for 3 seconds, since IsKeyback is one of the
    // guards in blockingGuard.
    IsKeyback = true;
    // A one-shot already pending keeps its first delay: the fan's own 2.0 s
    // clear would cut the share's 3.0 s short.
    unschedule("manage_keyback");
    unschedule("Share_Manage_Click");
    scheduleOnce(
        "manage_keyback", [this](float) { manage_keyback(); }, 3.0f);
    shareBusy = true;
    scheduleOnce(
        "Share_Manage_Click", [this](float) { Share_Manage_Click(); }, 3.0f);
    playClick();

    // Null on other levels, or when the parent is no studio. The studio's button is hidden only
    // for the picture and comes back whether or not saving worked.
    auto* studio = Which_Level == kColouringLevel ? dynamic_cast<Paint_Images*>(getParent()) : nullptr;
    if (studio) studio->CametaBTN_Hide();
    const bool saved = saveScreenshot();
    if (studio) studio->CametaBTN_Show();

    // The host is handed the file only when it is really there.
    if (saved)
        demoClass::Open_Share_Sheet();
    else
        log("%s", "SettingPanel: screenshot not saved; share sheet not opened");
}

// Draws the parent layer into a texture and writes it to a file. The early failures return before
// the scene is touched, so they have nothing to restore.
bool SettingPanel::saveScreenshot() {
    Node* parent = getParent();
    if (!parent) {
        log("%s", "SettingPanel: no layer to share");
        return false;
    }
    auto* texture =
        RenderTexture::create(static_cast<int>(My_ScreenSize.width), static_cast<int>(My_ScreenSize.height));
    if (!texture) {
        log("%s", "SettingPanel: no render texture for the screenshot");
        return false;
    }
    texture->setPosition(My_ScreenSize.width / 2, My_ScreenSize.height / 2);

    // The picture shows the layer at its own size and without the fan.
    const float scaleX = parent->getScaleX();
    const float scaleY = parent->getScaleY();
    const bool wasVisible = isVisible();
    parent->setScaleX(1.0f);
    parent->setScaleY(1.0f);
    setVisible(false);
    texture->begin();
    texture->visitNode(parent);
    texture->end();
    // The scale is put back once the drawing has ended, before the file is written, so the result
    // of saving has no effect on it.
    parent->setScaleX(scaleX);
    parent->setScaleY(scaleY);
    const bool saved = texture->saveToFile(kScreenshot, true);
    // Restores the earlier state instead of simply showing the panel, which may have been hidden
    // before.
    setVisible(wasVisible);
    return saved;
}

// Picks the scene from Which_Level as stepLevel left it: going on from level 10 gives 11 and so
// the studio, going on from 11 gives 12 and the dress-up.
void SettingPanel::next_method() {
    replaceWithFade(this, []() -> Scene* {
        if (Which_Level >= kFirstLevel && Which_Level <= kLastStoryLevel) return Common_Starting_Story::scene();
        if (Which_Level == kColouringLevel) return Paint_Images::scene();
        if (Which_Level == kLastLevel) return Dress_Up::scene();
        log("SettingPanel: level %d has no scene", Which_Level);
        return nullptr;
    });
}

// Hides only the menu. The panel's timers run on, so locks are still released meanwhile.
void SettingPanel::HideSettingPanel() {
    if (Menu* m = menu()) m->setVisible(false);
}

void SettingPanel::ShowSettingPanel() {
    if (Menu* m = menu()) m->setVisible(true);
}

// Makes the next button pulse until its actions are stopped. Each round ends at fx, the scale
// makeItem gave it. openFan and closeFan move the button without stopping its actions, so the
// pulse goes on during the move.
void SettingPanel::OpenSettingPanel() {
    if (!owns(nextButton)) return;
    const float u = designFactorUniform();
    const float fx = designFactorX();
    nextButton->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.9f * u), ScaleTo::create(0.3f, fx))));
}

void SettingPanel::EnabledPanel() {
    for (int k = 1; k <= 4; ++k)
        if (owns(settingButtons[k])) settingButtons[k]->setEnabled(true);
}

// Counting from 1 leaves the gear out, so it can still open the fan while the others are off.
void SettingPanel::DisabledPanel() {
    for (int k = 1; k <= 4; ++k)
        if (owns(settingButtons[k])) settingButtons[k]->setEnabled(false);
}

// Ends the lock that share sets, and clears IsKeyback 2 seconds after setSettingPanel was called.
void SettingPanel::manage_keyback() { IsKeyback = false; }

// Runs 3 seconds after the press even if no share sheet was opened, so a failed screenshot can be
// tried again.
void SettingPanel::Share_Manage_Click() { shareBusy = false; }

#pragma once
// The settings fan of the level scenes, the colouring studio and the
// dress-up room.
//
// A gear button opens a fan of four buttons (home, music, effects, share)
// and closes it again; beside the gear sit a previous-level and a next-level
// button. While the fan is closed the four lie disabled under the gear, so a
// press there reaches only the gear.
//
// The panel is the one place that checks, before acting on any press,
// whether a pop-up or another activity is open (see blockingGuard); a
// blocked press gives no sound and no animation. It alone writes IsKeyback:
// set by previous, next and share, cleared 2.0 s after setSettingPanel (so
// a scene reached through previous or next ignores the fan for 2.0 s) and
// 3.0 s after a share press.
//
// Layout by direction (gear at the top-left corner for 0 and 1, top-right
// for 2 and 3; the fan opens the way the list says):
//
//   dir  fan opens      previous button              next button
//   0    downwards      right of the gear            top right
//   1    to the right   under the gear               top right
//   2    downwards      top left                     left of the gear
//   3    to the left    top left                     under the gear
//
// The caller adds the panel to its scene layer and then calls
// setSettingPanel; the panel's parent is the layer the share screenshot shows.

#include <array>

#include "kit/GameLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
}  // namespace engine

class SettingPanel : public GameLayer<SettingPanel> {
public:
    enum Tag {
        GearTag = 1000,
        HomeTag = 1001,
        MusicTag = 1002,
        EffectsTag = 1003,
        ShareTag = 1004,
        PreviousTag = 1005,
        NextTag = 1006,
    };
    bool init() override;

    // Builds the buttons and the menu, restarts the level music and leaves
    // the fan closed. Direction: see the table above.
    void setSettingPanel(bool hasPrevious, bool hasNext, int direction);

    // The callback of every item of the panel.
    void ActionOnSettingPanel(engine::Ref* sender);

    // Hide / show the whole menu (levels hide it while a tool is dragged).
    void HideSettingPanel();
    void ShowSettingPanel();
    // Makes the next button pulse for ever.
    void OpenSettingPanel();
    // Enable / disable the four fan buttons.
    void EnabledPanel();
    void DisabledPanel();

    // One-shot callbacks: clear IsKeyback, clear shareBusy, start the scene of
    // the current Which_Level.
    void manage_keyback();
    void Share_Manage_Click();
    void next_method();

    // The name of the first guard that blocks a press, or null when none is
    // set, in the order they are tested.
    static const char* blockingGuard();

    int panelDirection = 2;
    int fanOpen = 0;
    // [0] gear (1000), [1] home, [2] music, [3] effects, [4] share.
    std::array<engine::WeakPtr<engine::MenuItemImage>, 5> settingButtons{};
    // Levels may scale these to 0 or move them; null when not asked for.
    engine::WeakPtr<engine::MenuItemImage> previousButton;
    engine::WeakPtr<engine::MenuItemImage> nextButton;
    engine::WeakPtr<engine::Menu> panelMenu;
    bool shareBusy = false;
    bool hasPrevious = false;
    bool hasNext = false;

private:
    engine::MenuItemImage* makeItem(const char* file, int tag);
    // panelMenu while it is still the panel's child, else null.
    engine::Menu* menu() const;
    engine::MenuItemImage* gear() const { return settingButtons[0]; }
    bool owns(const engine::MenuItemImage* item) const;
    void setItemImage(engine::MenuItemImage* item, const char* file);
    void openFan();
    void closeFan();
    void stepLevel(int delta);
    void share();
    // Draws the parent into "Image_Save.png"; false when nothing was written.
    bool saveScreenshot();
};

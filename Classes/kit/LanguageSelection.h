#pragma once
// The language pop-up: eleven language buttons and a close button over a
// backdrop that covers the whole screen (touches outside the buttons reach
// nothing below it).
//
// Opened by the title screen and the level map, which keep it in `lang` /
// `lang1`, add it at z 100 and ignore touches while isMultiLanguagePopupOpen
// is set. Choosing a language stores it ("IsLocalAppLanguage",
// "MyMultiLanguageID"), tells the host and, 0.2 s later, rebuilds the title
// screen in the new language, wherever the pop-up was opened.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/scene.h>

#include <array>
#include <vector>

#include "kit/GameLayer.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
class Touch;
}  // namespace engine

class LanguageSelection : public GameLayer<LanguageSelection> {
public:
    enum Tag { BackgroundTag = 1000, CloseTag = 1001 };
    static constexpr int LanguageCount = 11;
    // LanguageID of the button with tag i.
    static constexpr std::array<int, LanguageCount> ButtonLanguage = {54, 19, 10, 15, 41, 29,
                                                                      26, 34, 2,  21, 13};
    bool init() override;

    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // The callback of every item of the pop-up.
    void Button_TouchMethod(engine::Ref* sender);
    // Replaces the running scene by a new title screen.
    void navigate();

    float winWidth = 0, winHeight = 0;
    float sx = 1, sy = 1;
    engine::Point touchPoint;
    engine::WeakPtr<engine::MenuItemImage> popupBackground;
    engine::WeakPtr<engine::Menu> popupBackgroundMenu;
    engine::WeakPtr<engine::MenuItemImage> closeButton;
    engine::WeakPtr<engine::Menu> closeMenu;
    std::array<engine::WeakPtr<engine::MenuItemImage>, LanguageCount> languageButtons{};
    std::array<engine::WeakPtr<engine::Menu>, LanguageCount> languageMenus{};

private:
    void recordTouch(const std::vector<engine::Touch*>& touches);
};

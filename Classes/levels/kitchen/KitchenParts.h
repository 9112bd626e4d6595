#pragma once
// Small makers shared by the five cooking pop-ups: their items are menu
// items at design positions with the uniform scale, re-imaged by file name,
// and their call-back actions reach the pop-up only while it still exists.

#include <engine/actions/instant_actions.h>
#include <engine/base/ref.h>
#include <engine/scene/menu_item.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <functional>
#include <string>

#include "shell/Globals.h"

namespace kitchen {

inline std::string numbered(const char* format, int n) {
    char text[128];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// A menu item of one image for both states, uniform scale, at a design point.
inline engine::MenuItemImage* part(const std::string& image, float x, float y,
                                   std::function<void(engine::Ref*)> callback = nullptr) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(image, image, std::move(callback));
    item->setScale(designFactorUniform());
    item->setPosition(designPoint(x, y));
    return item;
}

inline void setImage(engine::MenuItemSprite* item, const std::string& image) {
    if (!item) return;
    item->setNormalImage(engine::Sprite::create(image));
    item->setSelectedImage(engine::Sprite::create(image));
}

// A call-back action that does nothing once `owner` is gone.
template <class T, class F>
engine::CallFunc* later(T* owner, F fn) {
    engine::WeakPtr<T> weak(owner);
    return engine::CallFunc::create([weak, fn] {
        if (T* self = weak.get()) fn(self);
    });
}

}  // namespace kitchen

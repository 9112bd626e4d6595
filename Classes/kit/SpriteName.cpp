/*
 * Logs and returns a sprite's file name, or an empty one for no sprite.
 */
#include "kit/SpriteName.h"

#include "engine/base/log.h"
#include "engine/scene/sprite.h"

const std::string& getSpriteName(const engine::Sprite* sprite) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    const std::string& name = sprite ? sprite->getFileName() : none;
    engine::log("file %s", name.c_str());
    return name;
}

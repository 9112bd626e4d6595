#pragma once
// A tiny skeleton for the kit's tests, written into the test's writable
// folder (which is also made the asset folder).
//
// Bones: root -> body (0, 10) -> arm (10, 0, length 20).
// Slots: body (region "body"), arm (region "arm", setup colour alpha 0.5).
// Animations: "walk" (1 s, body turns 0 -> 90), "idle" (0.5 s, arm turns 0 -> 40).

#include <engine/render/image.h>
#include <engine/render/texture_cache.h>
#include <engine/store/file_utils.h>

#include <fstream>
#include <string>

namespace kit_fixture {

inline const char* kAtlas = R"(
kit.png
size: 8,8
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 4, 4
  orig: 4, 4
  offset: 0, 0
  index: -1
arm
  rotate: false
  xy: 4, 0
  size: 4, 2
  orig: 4, 2
  offset: 0, 0
  index: -1
)";

inline const char* kJson = R"({
"skeleton": { "hash": "kit", "spine": "3.6.53", "width": 20, "height": 20 },
"bones": [
  { "name": "root" },
  { "name": "body", "parent": "root", "y": 10 },
  { "name": "arm", "parent": "body", "x": 10, "length": 20 }
],
"slots": [
  { "name": "body", "bone": "body", "attachment": "body" },
  { "name": "arm", "bone": "arm", "color": "ffffff80", "attachment": "arm" }
],
"skins": { "default": {
  "body": { "body": { "width": 4, "height": 4 } },
  "arm": { "arm": { "width": 4, "height": 2 } }
} },
"animations": {
  "walk": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
  "idle": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 40 } ] } } }
}
})";

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Writes "<base>.json", "<base>.atlas" and the page "kit.png" into `folder`
// and makes it the only asset folder.
inline bool writeSkeleton(const std::string& folder, const std::string& base = "kit") {
    engine::FileUtils::getInstance()->setSearchPaths({folder});
    writeFile(folder + base + ".json", kJson);
    writeFile(folder + base + ".atlas", kAtlas);
    engine::Image page(8, 8, 0xFFFFFFFF);
    return page.saveToFile(folder + "kit.png");
}

}  // namespace kit_fixture

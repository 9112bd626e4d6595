#pragma once
// The tests' skeleton: a small skeleton and its atlas, as text, and a way to
// write them with their page into a folder that is then the asset folder.
// Engine and game tests share it.
//
// Bones: root -> body (0, 10) -> arm (10, 0, length 20) -> hand (20, 0);
//        root -> target (30, 30), used by the IK tests.
// Slots: body (region "body", red page square), arm (mesh "arm", 4 vertices),
//        cape (weighted mesh on body and arm), hit (bounding box).
// Animations: "walk" (1 s: body rotates 0 -> 90 linearly, arm moves in x
// stepped, an event "step" at 0.5), "wave" (2 s: slot colours, attachment
// switch, draw order, arm deform), "idle" (0.5 s, arm rotation bezier).

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/render/image.h"
#include "engine/store/file_utils.h"

namespace skeleton_fixture {

inline const char* kAtlas = R"(
skel.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
arm
  rotate: true
  xy: 16, 0
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
cape
  rotate: false
  xy: 0, 32
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
)";

inline std::string skeletonJson(const std::string& version = "3.6.53") {
    return R"({
"skeleton": { "hash": "abc", "spine": ")" + version + R"(", "width": 40, "height": 60 },
"bones": [
  { "name": "root" },
  { "name": "body", "parent": "root", "y": 10 },
  { "name": "arm", "parent": "body", "x": 10, "length": 20 },
  { "name": "hand", "parent": "arm", "x": 20 },
  { "name": "target", "parent": "root", "x": 30, "y": 30 }
],
"slots": [
  { "name": "body", "bone": "body", "attachment": "body" },
  { "name": "arm", "bone": "arm", "color": "ffffff80", "attachment": "arm", "blend": "additive" },
  { "name": "cape", "bone": "body", "attachment": "cape" },
  { "name": "hit", "bone": "root", "attachment": "hit" }
],
"skins": {
  "default": {
    "body": {
      "body": { "width": 16, "height": 16 },
      "body2": { "name": "body2", "path": "body", "width": 32, "height": 32 }
    },
    "arm": {
      "arm": { "type": "mesh", "uvs": [0,1, 1,1, 1,0, 0,0], "triangles": [0,1,2, 2,3,0],
               "vertices": [0,-4, 16,-4, 16,4, 0,4], "hull": 4, "width": 16, "height": 8 }
    },
    "cape": {
      "cape": { "type": "mesh", "uvs": [0,1, 1,1, 0.5,0], "triangles": [0,1,2],
                "vertices": [1, 1, -5, -5, 1,   1, 2, 5, 0, 1,   2, 1, 0, 5, 0.5, 2, 0, 5, 0.5], "hull": 3 }
    },
    "hit": {
      "hit": { "type": "boundingbox", "vertexCount": 3, "vertices": [0,0, 10,0, 0,10] }
    }
  }
},
"events": { "step": { "int": 3, "string": "left" } },
"animations": {
  "walk": {
    "bones": {
      "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] },
      "arm": { "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 1, "x": 20, "y": 0 } ] }
    },
    "events": [ { "time": 0.5, "name": "step" } ]
  },
  "wave": {
    "slots": {
      "body": {
        "color": [ { "time": 0, "color": "ffffffff" }, { "time": 2, "color": "00000000" } ],
        "attachment": [ { "time": 1, "name": "body2" }, { "time": 1.5, "name": null } ]
      }
    },
    "drawOrder": [ { "time": 1, "offsets": [ { "slot": "body", "offset": 2 } ] } ],
    "deform": { "default": { "arm": { "arm": [
      { "time": 0 },
      { "time": 2, "offset": 2, "vertices": [4, 0] }
    ] } } }
  },
  "idle": {
    "bones": {
      "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1] }, { "time": 0.5, "angle": 40 } ] }
    }
  }
}
})";
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Page colours: body red, arm green, cape blue, the rest transparent.
inline constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF;

// Writes "<base>.json", "<base>.atlas" and the page "skel.png" into `folder`
// (ending in '/') and makes it the only asset folder.
inline bool writeSkeleton(const std::string& folder, const std::string& base = "skel") {
    engine::FileUtils::getInstance()->setSearchPaths({folder});
    writeFile(folder + base + ".json", skeletonJson());
    writeFile(folder + base + ".atlas", kAtlas);
    engine::Image page(64, 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) {
            if (x < 16 && y < 16)
                page.setPixel(x, y, kRed);
            else if (x >= 16 && x < 24 && y < 16)
                page.setPixel(x, y, kGreen);
            else if (x < 32 && y >= 32)
                page.setPixel(x, y, kBlue);
        }
    return page.saveToFile(folder + "skel.png");
}

}  // namespace skeleton_fixture

#pragma once
// Reads skeleton JSON as exported by the skeleton editor (versions 2.x and
// 3.x; other versions are read as far as they match, with a log line).
//
// Read: the header, bones, slots, skins (object and array forms), region,
// mesh (weighted or not) and bounding-box attachments, IK constraints,
// events and animations with bone, slot, draw-order, event, deform and IK
// timelines and linear, stepped and bezier curves. Anything else (other
// constraint, attachment or timeline kinds) is skipped with one log line
// for the whole file.
//
// Text over kMaxSkeletonFileBytes or nested more than 64 deep is refused
// before it costs a tree. A file that is not JSON, or whose bones, slots or skins cannot be made
// sense of, gives null and a reason. Smaller faults (a region missing from
// the atlas, a key naming an unknown bone, an index out of range) drop the
// piece concerned with a log line and keep the rest. Nothing throws out of
// here.

#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/skeleton_data.h"

namespace engine::skeleton {

class Atlas;

class SkeletonJson {
public:
    // `atlas` may be null: attachments then have no regions and are dropped.
    // `scale` multiplies lengths and positions (not scales or angles).
    // `name` is used in log lines.
    static std::unique_ptr<SkeletonData> read(std::string_view json, const Atlas* atlas, float scale,
                                              const std::string& name, std::string* error = nullptr);
};

}  // namespace engine::skeleton

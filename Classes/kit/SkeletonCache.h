#pragma once
// One parse per skeleton file per launch, however many nodes show it.
//
// The cache is the skeleton runtime's data provider: every skeleton node
// built from files asks it for the parsed data. The first request for an
// atlas name reads and parses the files; later requests for that atlas
// name get the same data (at the scale of the first parse). The cache
// holds every entry for the rest of the process, so no node ever frees
// data that another node shows.
//
// What is cached is decided only from this process's own table. The
// bookkeeping in the settings store ("IsAppOpenFirsTime_Spine",
// "SpineIndex", "SpineResetData", "%d", "SpineDataFlag_%s",
// "SpineDataIndexNumber_%s") is still written as each parse is cached, and
// the launch (resetSkeletonCacheBookkeeping in GameApp) clears it; the
// first construction after that starts a fresh table, so every file is
// parsed again once.
//
// A skeleton file that cannot be read is not cached: the node gets empty
// data of its own (it draws nothing). The engine remembers the failure, so
// the next node gets empty data too without a second parse, until the file
// changes on disk.

#include <engine/skeleton/skeleton_asset.h>

#include <memory>
#include <string>

namespace SkeletonCache {

// Slots in the table; index 0 is never used, so 199 atlas files fit.
constexpr int TableSize = 200;

// Makes the cache the provider of every later skeleton construction.
// Calling it again changes nothing.
void install();

// The provider itself: the data for (json, atlas, scale); `owned` tells
// the node whether it alone holds the data (true only for what was not
// cached).
std::shared_ptr<const engine::SkeletonAsset> provide(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale, bool& owned);

// Starts a fresh table when the bookkeeping says this launch has not
// prepared one yet ("IsAppOpenFirsTime_Spine" false); otherwise nothing.
void prepare();

// The table index of an atlas file cached in this process's current table, or 0.
int indexOf(const std::string& atlasFile);

}  // namespace SkeletonCache

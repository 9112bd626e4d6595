#include "kit/SkeletonCache.h"

#include <engine/base/log.h>
#include <engine/skeleton/skeleton_animation.h>
#include <engine/store/settings.h>

#include <array>
#include <unordered_map>
#include <vector>

using engine::SkeletonAsset;

namespace SkeletonCache {

namespace {

struct Table {
    std::array<std::shared_ptr<const SkeletonAsset>, TableSize> mydata;
    std::unordered_map<std::string, int> byAtlas;
    int next = 1;
    // Tables of earlier launches in this process: kept, since nodes built
    // then may still show their data, and the cache owns it for the process.
    std::vector<std::shared_ptr<const SkeletonAsset>> retired;
};

// Never destroyed: nodes may outlive static destruction order, and the
// cache owns its data for the whole process anyway.
Table& table() {
    static Table* t = new Table();
    return *t;
}

void setBool(const std::string& key, bool v) {
    auto* s = engine::Settings::getInstance();
    s->setBoolForKey(key, v);
    s->flush();
}

void setInt(const std::string& key, int v) {
    auto* s = engine::Settings::getInstance();
    s->setIntegerForKey(key, v);
    s->flush();
}

void setString(const std::string& key, const std::string& v) {
    auto* s = engine::Settings::getInstance();
    s->setStringForKey(key, v);
    s->flush();
}

// Writes down that `atlas` sits at `index`, as the launch reset expects to find it.
void recordCached(const std::string& atlas, int index) {
    auto* s = engine::Settings::getInstance();
    setBool("SpineDataFlag_" + atlas, true);
    setInt("SpineDataIndexNumber_" + atlas, index);
    engine::log("FileName ==> %s", atlas.c_str());
    engine::log("IndexNumber ==> %d", s->getIntegerForKey("SpineDataIndexNumber_" + atlas));
    setInt("SpineIndex", index + 1);
    const int number = s->getIntegerForKey("SpineResetData");
    setString(std::to_string(number), atlas);
    setInt("SpineResetData", number + 1);
}

}  // namespace

void install() { engine::SkeletonAnimation::setDataProvider(&provide); }

void prepare() {
    if (engine::Settings::getInstance()->getBoolForKey("IsAppOpenFirsTime_Spine")) return;
    Table& t = table();
    for (auto& entry : t.mydata)
        if (entry) t.retired.push_back(std::move(entry));
    t.mydata = {};
    t.byAtlas.clear();
    t.next = 1;
    setInt("SpineIndex", 1);
    setBool("IsAppOpenFirsTime_Spine", true);
    setInt("SpineResetData", 1000);
}

int indexOf(const std::string& atlasFile) {
    const Table& t = table();
    auto it = t.byAtlas.find(atlasFile);
    return it == t.byAtlas.end() ? 0 : it->second;
}

std::shared_ptr<const SkeletonAsset> provide(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale, bool& owned) {
    prepare();
    Table& t = table();
    if (const int k = indexOf(atlasFile)) {
        engine::log("%s Created From Cache Animations ", atlasFile.c_str());
        engine::log("FileName ==> %s", atlasFile.c_str());
        engine::log("IndexNumber ==> %d", k);
        owned = false;
        engine::log("ownsSkeletonData====%d", owned ? 1 : 0);
        return t.mydata[k];
    }

    // SkeletonAsset logs the reading errors ("Error reading atlas file.",
    // "Error reading skeleton data file.") itself.
    std::shared_ptr<const SkeletonAsset> asset = SkeletonAsset::load(jsonFile, atlasFile, scale);
    engine::log("%s Created From File ", atlasFile.c_str());
    if (!asset->isValid()) {
        // Not cached: the next node reads the file again.
        owned = true;
        return asset;
    }
    if (t.next >= TableSize) {
        engine::log("skeleton cache is full; %s is not shared", atlasFile.c_str());
        owned = true;
        return asset;
    }
    const int k = t.next++;
    t.mydata[k] = asset;
    t.byAtlas.emplace(atlasFile, k);
    recordCached(atlasFile, k);
    owned = false;
    return asset;
}

}  // namespace SkeletonCache

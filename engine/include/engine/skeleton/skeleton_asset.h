#pragma once
// A skeleton file and its atlas, parsed once and shared: the skeleton data,
// the atlas and the atlas pages' textures, owned together and never changed
// after loading. Nodes hold it through a shared pointer, so data stays alive
// for as long as any node (or a cache) uses it, and no node frees data that
// someone else still holds.
//
// Loading never fails outright: a missing or malformed atlas logs
// "Error reading atlas file." and the skeleton is read without regions (its
// bones still move, nothing is drawn); a skeleton file that cannot be read
// logs "Error reading skeleton data file." with the reason, and the asset is
// empty (no bones, no slots, no animations). A skeleton file is read only
// up to a cap (kMaxSkeletonFileBytes). A pair of files that gave no
// skeleton is remembered for the life of the process and not parsed again
// until one of them changes on disk.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

class Texture2D;

class SkeletonAsset {
public:
    // Files are asset names (FileUtils); page images are looked up next to
    // the atlas file and loaded through the TextureCache.
    static std::shared_ptr<SkeletonAsset> load(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale);
    // From text already in memory (tests, tools); pages still load by name.
    static std::shared_ptr<SkeletonAsset> fromText(const std::string& jsonText, const std::string& atlasText,
                                                   const std::string& jsonName, const std::string& atlasName,
                                                   float scale);

    SkeletonAsset();
    ~SkeletonAsset();
    SkeletonAsset(const SkeletonAsset&) = delete;
    SkeletonAsset& operator=(const SkeletonAsset&) = delete;

    const skeleton::SkeletonData& data() const { return *data_; }
    // Null when the atlas could not be read.
    const skeleton::Atlas* atlas() const { return atlas_.get(); }
    // The texture of an atlas page, null for an unknown page.
    Texture2D* pageTexture(int page) const;
    // False when the skeleton file could not be read (the data is empty).
    bool isValid() const { return valid_; }
    const std::string& jsonFile() const { return jsonFile_; }
    const std::string& atlasFile() const { return atlasFile_; }
    float scale() const { return scale_; }

private:
    // `unreadable` is why there is no text, or "".
    void readAtlas(const std::string& text, const std::string& unreadable);
    void readSkeleton(const std::string& text, const std::string& unreadable);

    std::unique_ptr<skeleton::Atlas> atlas_;
    std::unique_ptr<skeleton::SkeletonData> data_;
    std::vector<RefPtr<Texture2D>> pages_;
    std::string jsonFile_, atlasFile_;
    float scale_ = 1;
    bool valid_ = false;
};

}  // namespace engine

#include "engine/skeleton/skeleton_asset.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/store/file_utils.h"

namespace engine {

SkeletonAsset::SkeletonAsset() : data_(std::make_unique<skeleton::SkeletonData>()) {}
SkeletonAsset::~SkeletonAsset() = default;

std::shared_ptr<SkeletonAsset> SkeletonAsset::load(const std::string& jsonFile, const std::string& atlasFile,
                                                   float scale) {
    FileUtils* files = FileUtils::getInstance();
    std::string atlasText = files->getStringFromFile(atlasFile);
    std::string jsonText = files->getStringFromFile(jsonFile);
    return fromText(jsonText, atlasText, jsonFile, atlasFile, scale);
}

std::shared_ptr<SkeletonAsset> SkeletonAsset::fromText(const std::string& jsonText, const std::string& atlasText,
                                                       const std::string& jsonName, const std::string& atlasName,
                                                       float scale) {
    auto asset = std::make_shared<SkeletonAsset>();
    asset->jsonFile_ = jsonName;
    asset->atlasFile_ = atlasName;
    asset->scale_ = std::isfinite(scale) ? scale : 1.0f;
    asset->readAtlas(atlasText, atlasText.empty());
    asset->readSkeleton(jsonText, jsonText.empty());
    return asset;
}

void SkeletonAsset::readAtlas(const std::string& text, bool missing) {
    if (missing) {
        log("Error reading atlas file. %s: missing or empty", atlasFile_.c_str());
        return;
    }
    std::string error;
    atlas_ = skeleton::Atlas::parse(text, &error);
    if (!atlas_) {
        log("Error reading atlas file. %s: %s", atlasFile_.c_str(), error.c_str());
        return;
    }
    // Page images sit next to the atlas file.
    std::string folder;
    if (auto slash = atlasFile_.rfind('/'); slash != std::string::npos) folder = atlasFile_.substr(0, slash + 1);
    for (std::size_t i = 0; i < atlas_->pages().size(); ++i) {
        const skeleton::AtlasPage& page = atlas_->pages()[i];
        Texture2D* tex = TextureCache::getInstance().addImage(folder + page.name);
        pages_.emplace_back(tex);
        if ((page.width <= 0 || page.height <= 0) && tex)
            atlas_->setPageSize(static_cast<int>(i), static_cast<int>(tex->getPixelsWide()),
                                static_cast<int>(tex->getPixelsHigh()));
        if (tex && page.minFilter == skeleton::AtlasFilter::Nearest) tex->setAliasTexParameters();
    }
}

void SkeletonAsset::readSkeleton(const std::string& text, bool missing) {
    if (missing) {
        log("Error reading skeleton data file. %s: missing or empty", jsonFile_.c_str());
        return;
    }
    std::string error;
    auto data = skeleton::SkeletonJson::read(text, atlas_.get(), scale_, jsonFile_, &error);
    if (!data) {
        log("Error reading skeleton data file. %s: %s", jsonFile_.c_str(), error.c_str());
        return;
    }
    data_ = std::move(data);
    valid_ = true;
}

Texture2D* SkeletonAsset::pageTexture(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(page)].get();
}

}  // namespace engine

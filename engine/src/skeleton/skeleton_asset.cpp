/*
 * Loads a skeleton from a JSON file and an atlas file, or from text already in memory, and holds
 * the result with its page textures. The atlas is read first, then the skeleton, which is handed
 * the atlas to resolve its image regions. An asset object comes back even when reading fails;
 * isValid() tells whether skeleton data was read. load() also keeps a process-wide record of file
 * pairs that failed, so an unchanged broken pair costs two stat calls and no parsing.
 */
#include "engine/skeleton/skeleton_asset.h"

#include <sys/stat.h>

#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_json.h"
#include "engine/store/file_utils.h"
#include "engine/store/regular_file.h"

namespace engine {

// data_ points at an empty SkeletonData from the start, so an asset that failed to read still has
// data to look at.
SkeletonAsset::SkeletonAsset() : data_(std::make_unique<skeleton::SkeletonData>()) {}
SkeletonAsset::~SkeletonAsset() = default;

namespace {

// What a file was when it was last read: a file that failed is read again
// only once it has changed (or appeared, or gone).
std::string stampOf(const std::string& path) {
    // Device, inode, size and modification time are all in the stamp, so a file replaced by
    // another of equal size still gets a new one.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + "|none";
    return path + "|" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The pairs of files that gave no skeleton, with their stamps, for the life
// of the process: a scene that shows a broken skeleton on every node would
// otherwise parse it again for each of them, on every visit.
std::unordered_map<std::string, std::string>& failures() {
    // Allocated once and never deleted, so the map stays usable while other static objects are
    // being destroyed at exit.
    static auto* known = new std::unordered_map<std::string, std::string>();
    return *known;
}

// The file's text, or "" with `reason` set.
std::string readText(const std::string& name, std::size_t maxBytes, std::string& reason) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    std::string text;
    if (path.empty())
        reason = "missing or empty";
    else if (!RegularFile::readAll(path, maxBytes, text, reason))
        text.clear();
    else if (text.empty())
        reason = "missing or empty";
    return text;
}

}  // namespace

std::shared_ptr<SkeletonAsset> SkeletonAsset::load(const std::string& jsonFile, const std::string& atlasFile,
                                                   float scale) {
    FileUtils* files = FileUtils::getInstance();
    // The line break keeps the two names apart: "a" with "bc" and "ab" with "c" give different
    // keys.
    const std::string key = jsonFile + '\n' + atlasFile;
    // Taken before the files are read. If one changes during the read, the stored stamp is already
    // out of date and the next load tries again.
    const std::string stamp =
        stampOf(files->fullPathForFilename(jsonFile)) + '\n' + stampOf(files->fullPathForFilename(atlasFile));
    auto known = failures().find(key);
    if (known != failures().end() && known->second == stamp) {
        log("Error reading skeleton data file. %s: failed before and unchanged; not read again", jsonFile.c_str());
        auto empty = std::make_shared<SkeletonAsset>();
        empty->jsonFile_ = jsonFile;
        empty->atlasFile_ = atlasFile;
        return empty;
    }
    std::string atlasReason, jsonReason;
    const std::string atlasText = readText(atlasFile, kMaxTextFileBytes, atlasReason);
    const std::string jsonText = readText(jsonFile, kMaxSkeletonFileBytes, jsonReason);
    auto asset = std::make_shared<SkeletonAsset>();
    asset->jsonFile_ = jsonFile;
    asset->atlasFile_ = atlasFile;
    asset->scale_ = std::isfinite(scale) ? scale : 1.0f;
    // Must come before readSkeleton, which passes atlas_ on for the region lookups.
    asset->readAtlas(atlasText, atlasReason);
    asset->readSkeleton(jsonText, jsonReason);
    // Only the skeleton decides. With a missing atlas the skeleton can still be valid, without its
    // region and mesh attachments.
    if (asset->isValid())
        failures().erase(key);
    else
        failures()[key] = stamp;
    return asset;
}

std::shared_ptr<SkeletonAsset> SkeletonAsset::fromText(const std::string& jsonText, const std::string& atlasText,
                                                       const std::string& jsonName, const std::string& atlasName,
                                                       float scale) {
    auto asset = std::make_shared<SkeletonAsset>();
    asset->jsonFile_ = jsonName;
    asset->atlasFile_ = atlasName;
    asset->scale_ = std::isfinite(scale) ? scale : 1.0f;
    // Nothing is recorded in failures() here, since text has no file stamp to compare.
    asset->readAtlas(atlasText, atlasText.empty() ? "missing or empty" : "");
    asset->readSkeleton(jsonText, jsonText.empty() ? "missing or empty" : "");
    return asset;
}

void SkeletonAsset::readAtlas(const std::string& text, const std::string& unreadable) {
    if (!unreadable.empty()) {
        log("Error reading atlas file. %s: %s", atlasFile_.c_str(), unreadable.c_str());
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
    // The slash is kept: "ui/hero.atlas" gives "ui/", and a name without a slash gives an empty
    // folder.
    if (auto slash = atlasFile_.rfind('/'); slash != std::string::npos) folder = atlasFile_.substr(0, slash + 1);
    for (std::size_t i = 0; i < atlas_->pages().size(); ++i) {
        const skeleton::AtlasPage& page = atlas_->pages()[i];
        Texture2D* tex = TextureCache::getInstance().addImage(folder + page.name);
        // An entry is added even when the image did not load, so that an index into pages_ stays
        // equal to the atlas page number.
        pages_.emplace_back(tex);
        // An atlas that gives no page size gets it from the loaded image, in pixels.
        if ((page.width <= 0 || page.height <= 0) && tex)
            atlas_->setPageSize(static_cast<int>(i), static_cast<int>(tex->getPixelsWide()),
                                static_cast<int>(tex->getPixelsHigh()));
        if (tex && page.minFilter == skeleton::AtlasFilter::Nearest) tex->setAliasTexParameters();
    }
}

void SkeletonAsset::readSkeleton(const std::string& text, const std::string& unreadable) {
    if (!unreadable.empty()) {
        log("Error reading skeleton data file. %s: %s", jsonFile_.c_str(), unreadable.c_str());
        return;
    }
    std::string error;
    auto data = skeleton::SkeletonJson::read(text, atlas_.get(), scale_, jsonFile_, &error);
    if (!data) {
        log("Error reading skeleton data file. %s: %s", jsonFile_.c_str(), error.c_str());
        return;
    }
    // Replaced only after a successful read; on failure the empty data from the constructor stays.
    data_ = std::move(data);
    valid_ = true;
}

Texture2D* SkeletonAsset::pageTexture(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(page)].get();
}

}  // namespace engine

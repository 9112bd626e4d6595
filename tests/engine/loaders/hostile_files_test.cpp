// Hostile names and files for every loader: a name that leaves the asset
// and writable folders, or that no lookup finds, is never opened (asserted
// on what the kernel saw opened, not on the log); a FIFO, a device or a
// folder in place of a file is never read (asserted on how long the load
// takes, in a child process that is killed if it hangs).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/plist/plist.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton_asset.h"
#include "engine/store/file_utils.h"
#include "engine/text/font_library.h"
#include "engine/loaders/bounded_child.h"
#include "engine/store/temp_folder.h"
#include "support/skeleton/skeleton_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each loader, given a name; true when it got real data from the file.
bool loadImage(const std::string& name) {
    Texture2D* t = TextureCache::getInstance().addImage(name);
    bool real = t && !t->isPlaceholder();
    TextureCache::getInstance().removeAllTextures();
    return real;
}

bool loadAtlasPage(const std::string& name) {
    std::string atlas = "\n" + name + "\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    auto asset = SkeletonAsset::fromText(skeleton_fixture::skeletonJson(), atlas, "kit.json", "kit.atlas", 1);
    Texture2D* page = asset->pageTexture(0);
    bool real = page && !page->isPlaceholder();
    TextureCache::getInstance().removeAllTextures();
    return real;
}

bool loadSkeleton(const std::string& name) { return SkeletonAsset::load(name, "kit.atlas", 1)->isValid(); }

bool loadPlist(const std::string& name) { return plist::parseFile(name).ok(); }

bool loadFont(const std::string& name) {
    return FontLibrary::instance().resolve(name) != FontLibrary::fallbackPath();
}

struct Loader {
    const char* kind;
    const char* extension;
    bool (*load)(const std::string&);
};

const Loader kLoaders[] = {
    {"image", ".png", loadImage},          {"atlas page", ".png", loadAtlasPage},
    {"skeleton", ".json", loadSkeleton},   {"plist", ".plist", loadPlist},
    {"font", ".ttf", loadFont},
};

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        logbook::clear();
        for (const char* f : {"assets", "writable", "outside", "work"}) fs::create_directories(root / f);
        files->setSearchPaths({root / "assets"});
        files->setWritablePath(root / "writable");
        previous = fs::current_path();
        // The working folder holds files of the names asked for: a missing
        // asset must not be found there by its bare name.
        fs::current_path(root / "work");
        for (const char* base : {"outside/secret", "work/stray", "assets/good"}) {
            std::string b = root / base;
            Image(4, 4, 0xFF0000FF).saveToFile(b + ".png");
            store_test::TempFolder::writeTo(b + ".json", skeleton_fixture::skeletonJson());
            store_test::TempFolder::writeTo(b + ".plist", kPlist);
            fs::copy_file(FontLibrary::fallbackPath(), b + ".ttf");
        }
        store_test::TempFolder::writeTo(root / "assets/kit.atlas", skeleton_fixture::kAtlas);
    }
    void TearDown() override {
        fs::current_path(previous);
        files->setSearchPaths({"assets"});
        TextureCache::getInstance().removeAllTextures();
        FontLibrary::instance().setLocator(nullptr);
    }

    static constexpr const char* kPlist =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>";

    store_test::TempFolder root;
    FileUtils* files = FileUtils::getInstance();
    fs::path previous;
};

TEST_F(HostileFiles, EveryLoaderReadsAGoodFileThroughTheLookup) {
    for (const Loader& l : kLoaders) {
        SCOPED_TRACE(l.kind);
        EXPECT_TRUE(l.load(std::string("good") + l.extension));
    }
}

TEST_F(HostileFiles, RefusedAndMissingNamesAreNeverOpened) {
    const std::string outside = root / "outside";
    // Relative to the working folder, "../outside" is the outside folder too.
    const char* const kNames[] = {"../outside/secret", "../../outside/secret", "%OUT%/secret",
                                  "%OUT%/../outside/secret", "assets/../../outside/secret", "stray"};
    hostile::OpenWatch watch({outside, root / "work"});
    ASSERT_TRUE(watch.watching());
    for (const Loader& l : kLoaders) {
        for (std::string name : kNames) {
            if (auto at = name.find("%OUT%"); at != std::string::npos) name.replace(at, 5, outside);
            name += l.extension;
            SCOPED_TRACE(std::string(l.kind) + " '" + name + "'");
            EXPECT_FALSE(l.load(name));
            EXPECT_EQ(watch.opened(), std::vector<std::string>{});
        }
    }
    // The system's own files, asked for by name, read as missing.
    for (const Loader& l : kLoaders)
        for (const char* name : {"/etc/passwd", "/etc/shadow", "/proc/self/environ", "../../../../../../etc/passwd"}) {
            SCOPED_TRACE(std::string(l.kind) + " '" + name + "'");
            EXPECT_FALSE(l.load(name));
        }
}

TEST_F(HostileFiles, PipesDevicesAndFoldersAreNotReadAndDoNotBlock) {
    const std::string outside = root / "outside";
    struct Row {
        const char* name;  // %A% the asset folder, %O% the outside folder
        const char* make;  // "fifo", "zero", "random", "folder"
    };
    const Row kRows[] = {
        {"%A%/pipe", "fifo"},    {"pipe", "fifo"},        {"%O%/pipe", "fifo"},
        {"%A%/zero", "zero"},    {"zero", "zero"},        {"%A%/random", "random"},
        {"%A%/folder", "folder"}, {"folder", "folder"},
    };
    for (const Loader& l : kLoaders) {
        for (const Row& row : kRows) {
            std::string name = row.name;
            if (name.rfind("%A%", 0) == 0) name = name.substr(4);
            const std::string where = std::string(row.name).rfind("%O%", 0) == 0 ? outside : root / "assets";
            if (std::string(row.name).rfind("%O%", 0) == 0) name = outside + "/" + name.substr(4);
            name += l.extension;
            const std::string file = where + "/" + fs::path(name).filename().string();
            // Also in the working folder, where the bare-name fallback looked.
            for (const std::string& at : {file, (root / "work") + "/" + fs::path(name).filename().string()}) {
                std::error_code ec;
                fs::remove_all(at, ec);
                if (std::string(row.make) == "fifo") ::mkfifo(at.c_str(), 0600);
                if (std::string(row.make) == "zero") fs::create_symlink("/dev/zero", at);
                if (std::string(row.make) == "random") fs::create_symlink("/dev/urandom", at);
                if (std::string(row.make) == "folder") fs::create_directories(at);
            }
            SCOPED_TRACE(std::string(l.kind) + " '" + name + "' (" + row.make + ")");
            hostile::ChildResult r = hostile::runInChild([&] { return l.load(name) ? 3 : 0; });
            EXPECT_TRUE(r.finished) << "still loading after " << r.seconds << " s";
            EXPECT_EQ(r.status, 0) << "0: a safe fallback, 3: data read from it, other: the loader crashed";
            EXPECT_LT(r.seconds, 2.0);
        }
    }
    // The devices by their own names.
    for (const Loader& l : kLoaders)
        for (const char* name : {"/dev/zero", "/dev/urandom"}) {
            SCOPED_TRACE(std::string(l.kind) + " '" + name + "'");
            hostile::ChildResult r = hostile::runInChild([&] { return l.load(name) ? 3 : 0; });
            EXPECT_TRUE(r.finished);
            EXPECT_EQ(r.status, 0);
        }
}

TEST_F(HostileFiles, FilesOverTheirCapAreRefusedBeforeParsing) {
    // A PNG whose header claims 1 x 1 but which runs on for megabytes.
    std::vector<uint8_t> png = Image(1, 1, 0xFFFFFFFF).encodePng();
    png.resize(png.size() + (std::size_t(3) << 20), 0);
    std::ofstream(root / "assets/long.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                    static_cast<std::streamsize>(png.size()));
    EXPECT_FALSE(loadImage("long.png"));
    EXPECT_TRUE(logbook::contains("larger than"));

    // A picture wider than any texture is refused from its header.
    logbook::clear();
    EXPECT_TRUE(Image(Image::kMaxSide + 1, 1, 0xFFFFFFFF).saveToFile(root / "assets/wide.png"));
    EXPECT_FALSE(loadImage("wide.png"));
    EXPECT_TRUE(logbook::contains("4097 x 1 is larger than 4096 on a side")) << logbook::lines().back();

    // Text files: a few megabytes at most.
    store_test::TempFolder::writeTo(root / "assets/huge.plist",
                                    std::string(kPlist) + std::string(kMaxTextFileBytes, ' '));
    EXPECT_FALSE(loadPlist("huge.plist"));
    store_test::TempFolder::writeTo(root / "assets/huge.json",
                                    "[" + std::string(kMaxSkeletonFileBytes, ' ') + "]");
    logbook::clear();
    EXPECT_FALSE(loadSkeleton("huge.json"));
    EXPECT_TRUE(logbook::contains("huge.json: larger than")) << logbook::lines().back();
}

}  // namespace

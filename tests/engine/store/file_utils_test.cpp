/*
 * Checks how file names become paths, which names are refused, where the writable folder lies and
 * how files are replaced in it. A test works in a temporary folder with an assets and a writable
 * directory, and points the shared FileUtils instance at them. Lookups go through the asset
 * folders in order and then the writable folder, while writes are accepted inside the writable
 * folder alone. Log lines separate a refused name, which is reported, from a missing file, which
 * is not.
 */
#include "engine/store/file_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/log.h"
#include "temp_folder.h"

using namespace engine;
using store_test::readFile;
using store_test::TempFolder;

namespace {

// FileUtils is a single shared instance, so its paths are set afresh for a test and the search
// path is put back afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        logbook::clear();
        files->setSearchPaths({root / "assets"});
        files->setWritablePath(root / "writable");
        std::filesystem::create_directories(root / "writable");
    }
    void TearDown() override { files->setSearchPaths({"assets"}); }

    // Gives the expected path by plain joining, without tidying the name, so a leading ./ stays in
    // the result.
    std::string asset(const std::string& name) const { return root / "assets" + "/" + name; }

    TempFolder root;
    FileUtils* files = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, TheGamesFileNamesAreFound) {
    // Several names contain dots that are not a step upwards: two..dots.png and ... are ordinary
    // file names. Looking for .. anywhere in the text would wrongly refuse them.
    const char* names[] = {
        "Tool entry.mp3",
        "AUDIO 02/NICE JOB.mp3",
        "WELL DONE, YOU'RE THE BEST!.mp3",
        "Hmm... let me think.mp3",
        "two..dots.png",
        "Frame (2).png",
        "./dot-slash.png",
        "...",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        root.write(std::string("assets/") + name, std::string("data of ") + name);
        std::string full = files->fullPathForFilename(name);
        EXPECT_EQ(full, asset(name));
        EXPECT_TRUE(files->isFileExist(name));
        EXPECT_EQ(files->getStringFromFile(name), std::string("data of ") + name);
        // A path handed out is accepted back.
        EXPECT_EQ(files->fullPathForFilename(full), std::filesystem::path(full).lexically_normal().string());
    }
    EXPECT_EQ(logbook::count("refused"), 0u);
}

TEST_F(FileUtilsTest, NamesThatLeaveTheFoldersAreRefusedWithALogLine) {
    // These files really exist, so an empty result below means that the name was refused and not
    // that nothing was there.
    root.write("secret.txt", "outside");
    root.write("assets-sibling/x.png", "outside");
    root.write("assets/sub/ok.png", "inside");
    // The length 15 counts ten characters of sub/ok.png, the NUL and the four of ../x. Without it
    // the string would end at the NUL and become a valid name.
    const std::string names[] = {
        "../secret.txt",
        "sub/../../secret.txt",
        "..",
        "sub/..",
        "/etc/passwd",
        root / "secret.txt",
        root / "assets-sibling/x.png",  // shares a prefix with the asset folder
        root / "assets/../secret.txt",  // absolute, climbing out
        root / "writable/../secret.txt",
        std::string("sub/ok.png\0../x", 15),  // a NUL would cut the name short
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        logbook::clear();
        EXPECT_FALSE(files->isNameAllowed(name));
        EXPECT_EQ(files->fullPathForFilename(name), "");
        // The count is taken after both calls and is still 1, so asking isNameAllowed and then
        // looking the name up reports the refusal once.
        EXPECT_EQ(logbook::count("refused"), 1u);
        EXPECT_FALSE(files->isFileExist(name));
        EXPECT_TRUE(files->getFileData(name).empty());
    }
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmptyWithoutALogLine) {
    EXPECT_EQ(files->fullPathForFilename("nothing.png"), "");
    // An empty name counts as not found and not as refused, so it leaves no log line.
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_TRUE(files->getFileData("nothing.png").empty());
    std::filesystem::create_directories(asset("folder.png"));
    EXPECT_FALSE(files->isFileExist("folder.png"));  // only regular files
    EXPECT_TRUE(logbook::lines().empty());
}

TEST_F(FileUtilsTest, AssetFoldersAreSearchedInOrderThenTheWritableFolder) {
    // Added after the assets folder, so it comes second: both.png is found in assets, and
    // only-more.png is reached because the first folder lacks it.
    files->addSearchPath(root / "more");
    root.write("assets/both.png", "first");
    root.write("more/both.png", "second");
    root.write("more/only-more.png", "more");
    root.write("writable/both.png", "writable");
    root.write("writable/Image_Save.png", "saved");
    EXPECT_EQ(files->getStringFromFile("both.png"), "first");
    EXPECT_EQ(files->getStringFromFile("only-more.png"), "more");
    EXPECT_EQ(files->getStringFromFile("Image_Save.png"), "saved");
    // The game loads its own saved picture by absolute path.
    EXPECT_EQ(files->getStringFromFile(files->getWritablePath() + "Image_Save.png"), "saved");
}

TEST_F(FileUtilsTest, WritablePathIsAbsoluteWithATrailingSlash) {
    // Trailing slashes collapse to one, so callers can append a file name directly. A relative
    // folder is resolved against the current directory.
    files->setWritablePath(root / "writable//");
    EXPECT_EQ(files->getWritablePath(), root / "writable/");
    files->setWritablePath("relative-dir");
    EXPECT_EQ(files->getWritablePath(), (std::filesystem::current_path() / "relative-dir").string() + "/");
}

TEST_F(FileUtilsTest, DefaultWritablePathIsUnderTheUsersDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // An empty path asks for the default. XDG_DATA_HOME is used when it is set; otherwise
    // .local/share under HOME takes its place.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), "/data/home/morrowvale/");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), "/home/someone/.local/share/morrowvale/");

    // The variable was unset above, so there is nothing to undo if it did not exist before. The
    // checks in this test do not stop it, so the environment is restored even when one fails.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(FileUtilsTest, AtomicWritesStayInsideTheWritableFolder) {
    // The pictures folder does not exist yet, so the write has to create it. The second write
    // replaces the content, and no .tmp file may remain beside the target.
    std::string target = files->getWritablePath() + "pictures/Photo_click_2.png";
    EXPECT_TRUE(files->writeFileAtomically(target, std::string("new")));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_TRUE(files->writeFileAtomically(target, std::string("newer")));
    EXPECT_EQ(readFile(target), "newer");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    // The four targets lie outside the folder, climb out of it, are relative, or name the folder
    // itself. Each must be turned down with one log line.
    const std::string refused[] = {root / "elsewhere.png", files->getWritablePath() + "../x.png",
                                   "relative.png", files->getWritablePath()};
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        logbook::clear();
        EXPECT_FALSE(files->writeFileAtomically(path, std::string("x")));
        EXPECT_EQ(logbook::count("refused to write"), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "elsewhere.png"));
}

}  // namespace

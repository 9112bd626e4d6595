// The colouring studio's checked-in walk (tests/fixtures/studio/studio.script)
// through the headless runner, from the level map to the map again, and
// the desktop's stand-in for the device's pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "gallery.h"
#include "headless_runner.h"
#include "run_options.h"
#include "script.h"
#include "support/engine/engine_fixture.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Searches depth first and looks at the node before its children, so the first match in tree order
// wins. The result points into the json passed in, which must outlive it; that is why the callers
// keep each dump in a variable. Returns null if no node has the tag. A node without a tag counts
// as -1, so -1 is no use as a search value.
const json* findTag(const json& node, int tag) {
    if (node.value("tag", -1) == tag) return &node;
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (const json* hit = findTag(c, tag)) return hit;
    return nullptr;
}

bool hasClass(const json& node, const std::string& name) {
    if (node.value("class", "") == name) return true;
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (hasClass(c, name)) return true;
    return false;
}

// Gives the first argument of each call with this name, in the order of the dump, and an empty
// string for a call without arguments. The size of the result is therefore the number of calls.
std::vector<std::string> hostCalls(const json& d, const std::string& name) {
    std::vector<std::string> out;
    for (const json& c : d["host"])
        if (c["call"] == name) out.push_back(c["args"].empty() ? "" : c["args"][0].get<std::string>());
    return out;
}

// Looks only at effects, and the file name must match exactly.
bool played(const json& d, const std::string& file) {
    for (const json& s : d["sounds"])
        if (s["op"] == "playEffect" && s["file"] == file) return true;
    return false;
}

// Plays the whole script once for the suite and keeps its exit code and folder. The tests then
// only read the dumps the script left behind, so they must not change them.
class StudioScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::logbook::setEcho(false);
        dir_ = mvtest::makeTempDir();
        const fs::path back = fs::current_path();
        // The script writes its dumps under a relative path, so the run has to happen inside the
        // temporary folder, where dump() looks for them. The old folder is put back afterwards for
        // the other tests. The fixture paths are opened from in here too, so MV_FIXTURES has to be
        // absolute.
        fs::current_path(dir_);
        desktop::RunOptions options;
        options.headless = true;
        options.script = MV_FIXTURES "/studio/studio.script";
        options.assets = MV_FIXTURES "/studio";
        options.writable = dir_ + "writable";
        // A fixed seed makes the run repeatable.
        options.seed = 1;
        rc_ = desktop::runHeadless(options);
        fs::current_path(back);
        engine::logbook::setEcho(true);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Throws nothing: a missing file gives a null value and a broken one a discarded value, and
    // neither is an object.
    static json dump(const std::string& name) {
        std::ifstream in(dir_ + "studio/" + name + ".json");
        if (!in) return json();
        return json::parse(in, nullptr, false);
    }

    static std::string dir_;
    static int rc_;
};

std::string StudioScript::dir_;
// Stays -1 until the run has returned, so a run that never happened cannot pass for a good one.
int StudioScript::rc_ = -1;

TEST_F(StudioScript, PlaysFromTheMapThroughEveryToolAndBack) {
    // Checked first, since the dumps mean little if the run failed.
    ASSERT_EQ(rc_, 0);
    const json map = dump("01-map");
    // Stops here if the first dump was not written, before any of its fields are read.
    ASSERT_TRUE(map.is_object());
    EXPECT_EQ(map["layers"][0], "Level_Screen");

    // The chooser is open over the studio: the popup is in the tree and isPaintImage is 1. Once a
    // picture is picked, the next dump must show both undone.
    const json chooser = dump("02-chooser");
    EXPECT_EQ(chooser["layers"][0], "Paint_Images");
    EXPECT_EQ(chooser["globals"]["Which_Level"], 11);
    EXPECT_EQ(chooser["globals"]["isPaintImage"], 1);
    EXPECT_TRUE(hasClass(chooser["tree"], "Design_PopUp"));
    EXPECT_EQ(chooser["analytics"].back(), "morrowvale_Design_PopUp");
    EXPECT_EQ(hostCalls(chooser, "multitouchon").size(), 1u);

    const json picture = dump("04-picture");
    EXPECT_EQ(picture["globals"]["Select_Image"], 5) << "the first picture of page 2";
    EXPECT_EQ(picture["globals"]["isPaintImage"], 0);
    EXPECT_FALSE(hasClass(picture["tree"], "Design_PopUp"));
    EXPECT_TRUE(played(picture, "PopUp Window Exit.mp3"));

    const json filled = dump("05-filled");
    EXPECT_EQ(filled["globals"]["Selected_Section"], 1);
    EXPECT_EQ(filled["globals"]["Eraser_On"], 0);

    const json strokes = dump("06-strokes");
    EXPECT_EQ(strokes["globals"]["Selected_Section"], 2);
    EXPECT_EQ(strokes["globals"]["Eraser_On"], 1) << "the eraser was the last pencil";
    EXPECT_TRUE(played(strokes, "color paint.mp3"));

    // The two stickers have the tags 500 and 501. The first shows the drag and the second the
    // pinch, so neither gesture can hide a fault of the other.
    const json stickers = dump("08-stickers");
    const json* first = findTag(stickers["tree"], 500);
    const json* second = findTag(stickers["tree"], 501);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ((*first)["x"].get<float>(), 600) << "dragged";
    EXPECT_FLOAT_EQ((*first)["y"].get<float>(), 600);
    EXPECT_FLOAT_EQ((*second)["scaleX"].get<float>(), 0.8f) << "pinched open to the largest size";
    EXPECT_NE((*second)["rotation"].get<float>(), 0) << "twisted";

    const json closed = dump("09-closed");
    // The screen is 768 wide, so x 10000 is far outside it. The sticker is still in the tree and
    // keeps its tag.
    EXPECT_FLOAT_EQ((*findTag(closed["tree"], 500))["x"].get<float>(), 10000) << "closed stickers are parked";

    // Sticker 501 is the witness for the delete dialog: it must still be there after No and be
    // gone once the picture is cleared.
    EXPECT_EQ(dump("10-dialog")["globals"]["Allow_DeletImag"], 1);
    const json refused = dump("11-refused");
    EXPECT_EQ(refused["globals"]["Allow_DeletImag"], 0);
    EXPECT_NE(findTag(refused["tree"], 501), nullptr) << "No keeps everything";
    const json cleared = dump("12-cleared");
    EXPECT_EQ(findTag(cleared["tree"], 501), nullptr);
    EXPECT_TRUE(played(cleared, "delete tap.mp3"));

    const json photo = dump("13-photo");
    EXPECT_EQ(photo["globals"]["ISCapture"], 1);
    // The game hands over its own file name, while the desktop keeps the picture under a numbered
    // one. The size must be that of the full 768 x 1024 screen.
    EXPECT_EQ(hostCalls(photo, "SaveImageToGallery"), std::vector<std::string>{"Image_Save.png"});
    ASSERT_EQ(photo["pictures"].size(), 1u);
    EXPECT_EQ(photo["pictures"][0]["file"], "picture-001.png");
    EXPECT_EQ(photo["pictures"][0]["width"], 768);
    EXPECT_EQ(photo["pictures"][0]["height"], 1024);
    EXPECT_TRUE(played(photo, "CAMERA.mp3"));

    const json frameClosed = dump("14-frame-closed");
    EXPECT_EQ(frameClosed["globals"]["ISCapture"], 0);
    EXPECT_EQ(frameClosed["layers"][0], "Paint_Images");

    const json back = dump("15-map");
    EXPECT_EQ(back["layers"][0], "Level_Screen");
    // Two calls, one for each opening of the map. The host list thus runs on from the start of the
    // script and does not begin again with each dump.
    EXPECT_EQ(hostCalls(back, "showInterstitialAd").size(), 2u) << "the map opened again";
    EXPECT_EQ(hostCalls(back, "multitouchoff").size(), 1u) << "the studio leaves multi-touch off";
    // Compares with the very first dump, so a setting changed at any point and not put back would
    // show.
    EXPECT_EQ(back["settings"], map["settings"]) << "the studio changes no stored setting";
}

class Gallery : public mvtest::EngineTest {
protected:
    void SetUp() override {
        // The engine fixture goes first because writablePath() depends on it; TearDown undoes the
        // steps in the opposite order. The pictures folder is set for the whole process, so it has
        // to be cleared for later tests.
        EngineTest::SetUp();
        engine::logbook::setEcho(false);
        desktop::setPicturesFolder(writablePath() + "pictures");
    }
    void TearDown() override {
        desktop::setPicturesFolder("");
        engine::logbook::setEcho(true);
        EngineTest::TearDown();
    }
    // Replaces the file if it exists. Binary mode keeps the byte count equal to the length of the
    // string, and the temporary stream is closed before the function returns, so a copy made next
    // sees all the bytes.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(engine::FileUtils::getInstance()->getWritablePath() + name, std::ios::binary) << bytes;
    }
};

// The same name is copied twice with different contents, as the game does when it saves again. The
// sizes 5 and 7, the lengths of "first" and "second!", show that the second copy did not replace
// the first.
TEST_F(Gallery, CopiesEachPictureAsANewNumberedFile) {
    write("Image_Save.png", "first");
    ASSERT_TRUE(desktop::copyToPictures("Image_Save.png"));
    write("Image_Save.png", "second!");
    ASSERT_TRUE(desktop::copyToPictures("Image_Save.png"));
    const json list = desktop::listPictures();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["file"], "picture-001.png");
    EXPECT_EQ(list[1]["file"], "picture-002.png");
    EXPECT_EQ(list[0]["bytes"], 5);
    EXPECT_EQ(list[1]["bytes"], 7);
    EXPECT_EQ(list[0]["width"], 0) << "not a PNG";
}

// Nothing is written in this test, so the first name fails simply because there is no such file.
// The others are empty, climb out of the folder, go into a subfolder or are absolute. A refused
// name must not leave an entry in the list either.
TEST_F(Gallery, RefusesAMissingFileAndNamesOutsideTheWritableFolder) {
    for (const char* name :
         {"Image_Save.png", "", "..", "../Image_Save.png", "sub/Image_Save.png", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(desktop::copyToPictures(name));
    }
    EXPECT_TRUE(desktop::listPictures().empty());
    EXPECT_TRUE(logContains("gallery: no picture 'Image_Save.png'"));
}

// Eight coordinates and a time make nine arguments; x4 and y4 are the seventh and eighth numbers.
// The second line has only five, so it gives an error while the first line's command is kept.
TEST(StudioScriptLines, APinchTakesTwoFingersAndTheirEnds) {
    const desktop::Script s = desktop::parseScript("pinch 1 2 3 4 5 6 7 8 0.5\npinch 1 2 3 4 0.5\n");
    ASSERT_EQ(s.commands.size(), 1u);
    const desktop::ScriptCommand& c = s.commands[0];
    EXPECT_EQ(c.kind, desktop::ScriptCommand::Kind::Pinch);
    EXPECT_EQ(c.x4, 7);
    EXPECT_EQ(c.y4, 8);
    EXPECT_DOUBLE_EQ(c.seconds, 0.5);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("takes 9 arguments"), std::string::npos) << s.errors[0];
}

}  // namespace

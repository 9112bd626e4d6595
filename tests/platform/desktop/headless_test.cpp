/*
 * Runs the desktop build without a window and checks what it leaves behind: the JSON state dump,
 * the screenshots, the exit status and the messages on stderr. The Headless fixture prepares the
 * run options, writeScript() stores a script and selects it, and runHeadless() then plays it,
 * returning 0 for success, 1 when an output cannot be written and 2 for a bad script. One test
 * drives HeadlessRunner directly to count frames, and the DumpTree tests build nodes by hand and
 * compare the dump field by field. Checks on pictures come after the others, since they can be
 * skipped where there is no GL.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/render/image.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"
#include "headless_runner.h"
#include "shell/Globals.h"
#include "state_dump.h"
#include "engine/loaders/bounded_child.h"
#include "engine/store/regular_file.h"
#include "support/engine/engine_fixture.h"
#include "support/gl.h"

using nlohmann::json;

namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        engine::logbook::setEcho(false);
        dir_ = mvtest::makeTempDir();
        options_.writable = dir_ + "writable";
        options_.assets = dir_ + "assets";  // none: every picture is a placeholder
        // A fixed seed, so runs do not differ by chance.
        options_.seed = 3;
        options_.headless = true;
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        engine::logbook::setEcho(true);
    }

    std::string writeScript(const std::string& text) {
        const std::string path = dir_ + "play.txt";
        // Binary, so that script bytes which are not text reach the parser unchanged.
        std::ofstream(path, std::ios::binary) << text;
        options_.script = path;
        return path;
    }
    static json readJson(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }

    // Ends with a slash: file names are appended to it directly.
    std::string dir_;
    desktop::RunOptions options_;
};

// The whole shape of the value of one global: a number when it is a scalar,
// nested arrays following its shape otherwise.
void expectShaped(const json& value, const GlobalValue& g) {
    // Without a shape, a single value is dumped as a plain number and several as a flat array.
    if (g.shape.empty()) {
        if (g.values.size() == 1)
            EXPECT_TRUE(value.is_number()) << g.name;
        else
            EXPECT_TRUE(value.is_array()) << g.name;
        return;
    }
    // Goes one dimension deeper per call. For a shape of {2, 3} it expects an array of 2 holding
    // arrays of 3 numbers. An ASSERT leaves only the current call of the lambda, which therefore
    // has to return void.
    std::function<void(const json&, std::size_t)> walk = [&](const json& v, std::size_t dim) {
        ASSERT_TRUE(v.is_array()) << g.name;
        ASSERT_EQ(v.size(), static_cast<std::size_t>(g.shape[dim])) << g.name;
        for (const json& e : v) {
            if (dim + 1 < g.shape.size())
                walk(e, dim + 1);
            else
                EXPECT_TRUE(e.is_number()) << g.name;
        }
    };
    walk(value, 0);
}

void expectNodeShape(const json& n) {
    // Asserted before any field is read: on a const json, operator[] with a missing key is
    // undefined behaviour, not an exception. Children are checked the same way, down to the
    // leaves.
    for (const char* key : {"class", "tag", "z", "x", "y", "scaleX", "scaleY", "rotation", "opacity",
                            "visible", "actions", "children"})
        ASSERT_TRUE(n.contains(key)) << key << " in " << n.dump();
    EXPECT_TRUE(n["class"].is_string());
    EXPECT_TRUE(n["visible"].is_boolean());
    for (const json& c : n["children"]) expectNodeShape(c);
}

TEST_F(Headless, ScriptedRunDumpsEveryPartOfTheState) {
    // Plays each kind of command once or more. The out folder does not exist beforehand, so the
    // run has to create it for the shot and the dump.
    writeScript(
        "# the game from its launch\n"
        "wait 0.5\n"
        "tap 384 512\n"
        "drag 100 100 600 900 0.1\n"
        "down 10 10 1\n"
        "up 10 10 1\n"
        "back\n"
        "pause\n"
        "wait 0.2\n"
        "resume\n"
        "host banner 87\n"
        "host banner \xff\xfe not text\n"
        "host ad-available\n"
        "shot " +
        dir_ +
        "out/first.png\n"
        "dump " +
        dir_ + "out/state.json\n");
    ASSERT_EQ(desktop::runHeadless(options_), 0);

    const json d = readJson(dir_ + "out/state.json");
    for (const char* key : {"time", "frame", "scene", "layers", "tree", "globals", "settings", "analytics",
                            "host", "sounds", "log", "log_dropped"})
        EXPECT_TRUE(d.contains(key)) << key;

    // One start frame, then only the script's: 30 waiting, 2 for the tap,
    // 8 for the drag, 2 for the finger, 1 back; the paused ones do not count;
    // 1 for the resume and 1 each host call.
    EXPECT_EQ(d["frame"].get<long>(), 48);
    EXPECT_NEAR(d["time"].get<double>(), 48 / 60.0, 1e-6);

    ASSERT_TRUE(d["scene"].is_string());
    ASSERT_TRUE(d["tree"].is_object());
    // The root of the tree is the scene itself, and "layers" repeats the classes of its direct
    // children in the same order.
    EXPECT_EQ(d["tree"]["class"], d["scene"]);
    ASSERT_EQ(d["layers"].size(), d["tree"]["children"].size());
    for (std::size_t i = 0; i < d["layers"].size(); ++i)
        EXPECT_EQ(d["layers"][i], d["tree"]["children"][i]["class"]);
    expectNodeShape(d["tree"]);

    ASSERT_TRUE(d["globals"].is_object());
    for (const GlobalValue& g : listGlobals()) {
        ASSERT_TRUE(d["globals"].contains(g.name)) << g.name;
        expectShaped(d["globals"][g.name], g);
    }

    ASSERT_TRUE(d["settings"].is_object());
    // Settings are dumped as their stored text, so numbers and bools are strings here as well.
    for (const auto& [key, value] : d["settings"].items()) EXPECT_TRUE(value.is_string()) << key;
    ASSERT_TRUE(d["analytics"].is_array());
    for (const json& a : d["analytics"]) EXPECT_TRUE(a.is_string());
    ASSERT_TRUE(d["host"].is_array());
    for (const json& h : d["host"]) {
        EXPECT_TRUE(h["call"].is_string());
        EXPECT_TRUE(h["args"].is_array());
    }
    ASSERT_TRUE(d["sounds"].is_array());
    for (const json& s : d["sounds"]) {
        for (const char* key : {"t", "op", "file", "id"}) EXPECT_TRUE(s.contains(key)) << key;
        // Only a looping effect carries "loop".
        if (s.contains("loop")) {
            EXPECT_TRUE(s["loop"] == true && s["op"] == "playEffect") << s.dump();
        }
    }
    ASSERT_TRUE(d["log"].is_array());
    EXPECT_FALSE(d["log"].empty());

    engine::Image shot;
    if (!std::filesystem::exists(dir_ + "out/first.png")) MV_SKIP_WITHOUT_GL();
    ASSERT_TRUE(shot.initWithFile(dir_ + "out/first.png"));
    EXPECT_EQ(shot.width(), 768u);
    EXPECT_EQ(shot.height(), 1024u);
}

TEST_F(Headless, SecondsRunWritesAShotEachSecondAndAtTheEnd) {
    options_.emptyScene = true;
    options_.seconds = 2.5;
    options_.shots = dir_ + "shots";
    ASSERT_EQ(desktop::runHeadless(options_), 0);
    if (!std::filesystem::exists(dir_ + "shots/end.png"))
        MV_SKIP_WITHOUT_GL();
    // In 2.5 s only seconds 1 and 2 are completed, so there is no 0003.png; the last half second
    // is covered by end.png.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "shots/0001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir_ + "shots/0002.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "shots/0003.png"));
    // The empty scene is the clear colour, opaque.
    engine::Image end;
    ASSERT_TRUE(end.initWithFile(dir_ + "shots/end.png"));
    ASSERT_EQ(end.width(), 768u);
    // Two opposite corners and the centre. The pixel value holds alpha in its lowest byte, so
    // 0x000000ff is opaque black.
    for (auto [x, y] : {std::pair{0u, 0u}, {767u, 1023u}, {384u, 512u}})
        EXPECT_EQ(end.pixel(x, y), 0x000000ffu);
}

TEST_F(Headless, BadScriptRunsNothingAndFails) {
    const std::string path = writeScript("dump " + dir_ + "early.json\ntap 1 two\nwait 1\nbackk\n");
    testing::internal::CaptureStderr();
    const int status = desktop::runHeadless(options_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find(path + ":2: bad coordinates"), std::string::npos) << err;
    EXPECT_NE(err.find(path + ":4: unknown command 'backk'"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "early.json"));
}

TEST_F(Headless, AScriptThatIsNotAFileIsAnErrorAtOnce) {
    // Each row creates its object in the test's folder, where one is needed, and returns the path
    // to use as the script.
    struct Row {
        const char* what;
        std::function<std::string(const std::string& dir)> make;
    } rows[] = {
        {"folder", [](const std::string& d) { std::filesystem::create_directories(d + "folder"); return d + "folder"; }},
        {"fifo", [](const std::string& d) { ::mkfifo((d + "fifo").c_str(), 0600); return d + "fifo"; }},
        {"/dev/zero", [](const std::string&) { return std::string("/dev/zero"); }},
        {"/dev/urandom", [](const std::string&) { return std::string("/dev/urandom"); }},
        {"link to /dev/zero", [](const std::string& d) {
             std::filesystem::create_symlink("/dev/zero", d + "zero.script");
             return d + "zero.script";
         }},
        {"too large", [](const std::string& d) {
             // One byte over the limit. The content is a single long comment, so only its size can
             // be the reason for refusing it.
             std::ofstream(d + "long.script") << std::string(engine::kMaxTextFileBytes + 1, '#');
             return d + "long.script";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        options_.script = row.make(dir_);
        // Opening a pipe without a writer blocks and /dev/zero has no end, so the run happens in a
        // child that can be given up on.
        hostile::ChildResult r = hostile::runInChild([&] {
            std::fclose(stderr);  // the child's complaint is not the test's output
            return desktop::runHeadless(options_);
        });
        EXPECT_TRUE(r.finished) << "still reading after " << r.seconds << " s";
        EXPECT_EQ(r.status, 2);
        EXPECT_LT(r.seconds, 3.0);
        EXPECT_FALSE(desktop::loadScript(options_.script).ok()) << options_.script;
    }
}

TEST_F(Headless, AnOutputThatCannotBeWrittenFailsTheRun) {
    // A regular file is used as a folder in the dump path, so the output cannot be created. The
    // script itself is valid, hence status 1 and not 2.
    std::ofstream(dir_ + "file") << "x";
    writeScript("dump " + dir_ + "file/state.json\nwait 0.1\n");
    EXPECT_EQ(desktop::runHeadless(options_), 1);
}

TEST_F(Headless, PauseStopsGameTimeAndDropsTouches) {
    options_.emptyScene = true;
    desktop::HeadlessRunner runner(options_);
    // Read after the runner is built, because the runner has already run its start frame by then.
    const double start = engine::Director::getInstance()->getTime();
    runner.pause();
    runner.wait(1);
    runner.touches(engine::TouchPhase::Began, {{0, {10, 10}}});
    // Exact comparison: paused frames must not add even a rounding error to game time.
    EXPECT_EQ(engine::Director::getInstance()->getTime(), start);
    EXPECT_EQ(engine::Director::getInstance()->getTouchDispatcher().activeTouchCount(), 0u);
    runner.resume();
    runner.wait(0.5);
    // The frame of resume() counts along with the 30 of the wait, which gives 31.
    EXPECT_NEAR(engine::Director::getInstance()->getTime() - start, 31 / 60.0, 1e-6);
    // Paused frames are counted here although game time stands still: the start, the pause, 60 of
    // waiting, the touch, the resume and 30 more make 94.
    EXPECT_EQ(runner.framesRun(), 1u + 1 + 60 + 1 + 1 + 30);
}

// The tree of hand-made nodes, field by field.
class DumpTree : public mvtest::EngineTest {};

TEST_F(DumpTree, NodesSpritesAndLabels) {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    node->setPosition(12.5f, -3);
    node->setScale(0.1f, 2);
    node->setRotation(45);
    node->setOpacity(128);
    node->setVisible(false);
    scene->addChild(node, 3, 77);
    engine::Sprite* sprite = engine::Sprite::create("missing.png");
    node->addChild(sprite, -1);
    engine::Label* label = engine::Label::create("Hello", "Arial", 20);
    scene->addChild(label);
    runScene(scene);
    // Started last and with no frame run afterwards, so the node is still at its first position
    // while the action is listed.
    node->runAction(engine::MoveBy::create(5, {10, 0}));

    const json t = desktop::nodeTree(scene);
    EXPECT_EQ(t["class"], "Scene");
    // Draw order: the label (z 0) before the node (z 3).
    ASSERT_EQ(t["children"].size(), 2u);
    const json& n = t["children"][1];
    EXPECT_EQ(n["class"], "Node");
    EXPECT_EQ(n["tag"], 77);
    EXPECT_EQ(n["z"], 3);
    EXPECT_EQ(n["x"], 12.5);
    EXPECT_EQ(n["y"], -3);
    EXPECT_EQ(n["scaleX"], 0.1);  // the float's shortest form, not 0.10000000149
    EXPECT_EQ(n["scaleY"], 2);
    EXPECT_EQ(n["rotation"], 45);
    EXPECT_EQ(n["opacity"], 128);
    EXPECT_EQ(n["visible"], false);
    EXPECT_EQ(n["actions"], 1);
    EXPECT_FALSE(n.contains("image"));
    EXPECT_FALSE(n.contains("text"));
    ASSERT_EQ(n["children"].size(), 1u);
    EXPECT_EQ(n["children"][0]["class"], "Sprite");
    // A picture that cannot be found is still dumped under the name that was asked for.
    EXPECT_EQ(n["children"][0]["image"], "missing.png");
    EXPECT_EQ(n["children"][0]["z"], -1);
    const json& l = t["children"][0];
    EXPECT_EQ(l["class"], "Label");
    EXPECT_EQ(l["text"], "Hello");
    EXPECT_FALSE(l.contains("image"));
}

TEST_F(DumpTree, TextThatIsNotUtf8StillDumps) {
    // By default the JSON library throws when it writes a string that is not UTF-8, so the dump
    // has to replace such bytes first. The readable part of the line must survive that.
    engine::log("%s", "garbage \xff\xfe\xc3 from the host");
    const std::string text = desktop::dumpText(desktop::stateDump());
    const json d = json::parse(text);
    ASSERT_FALSE(d["log"].empty());
    EXPECT_NE(d["log"].back().get<std::string>().find("garbage"), std::string::npos);
    EXPECT_TRUE(d["scene"].is_null());  // nothing runs yet
    EXPECT_TRUE(d["tree"].is_null());
}

}  // namespace

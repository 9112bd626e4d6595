// Flushes made inside a frame are written once, at the frame's end; a kill
// at any moment after that end loses nothing, and never leaves a broken file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "engine/store/file_utils.h"
#include "engine/store/settings.h"
#include "temp_folder.h"

using namespace engine;
using store_test::readFile;
using store_test::TempFolder;

namespace {

int g_writes = 0;

class SettingsFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        logbook::setEcho(false);
        Settings::resetForTests(dir.path());
        g_writes = 0;
        FileUtils::setAtomicWriteHookForTests([](const std::string&) { ++g_writes; });
    }
    void TearDown() override { FileUtils::setAtomicWriteHookForTests(nullptr); }
    Settings& store() { return *Settings::getInstance(); }
    std::string file() const { return dir / "settings.xml"; }

    TempFolder dir;
};

}  // namespace

TEST_F(SettingsFrameTest, FlushesOfOneFrameAreOneWriteAtItsEnd) {
    Settings::beginFrame();
    for (int i = 0; i < 15; ++i) {
        store().setIntegerForKey("key" + std::to_string(i), i);
        EXPECT_TRUE(store().flush());
    }
    EXPECT_EQ(g_writes, 0);
    EXPECT_FALSE(std::filesystem::exists(file()));
    Settings::endFrame();
    EXPECT_EQ(g_writes, 1);
    Settings::resetForTests(dir.path());
    EXPECT_EQ(store().getIntegerForKey("key14"), 14);

    // A frame that flushes nothing new writes nothing; outside a frame a
    // flush writes at once.
    Settings::beginFrame();
    store().setIntegerForKey("key14", 14);
    store().flush();
    Settings::endFrame();
    EXPECT_EQ(g_writes, 1);
    store().setBoolForKey("now", true);
    store().flush();
    EXPECT_EQ(g_writes, 2);
}

TEST_F(SettingsFrameTest, WritePendingDoesNotWaitForTheFrameAndUnflushedStaysInMemory) {
    Settings::beginFrame();
    store().setIntegerForKey("flushed", 1);
    store().flush();
    store().setIntegerForKey("unflushed", 2);
    Settings::writePending();  // going to the background mid-frame
    EXPECT_EQ(g_writes, 1);
    Settings::endFrame();
    EXPECT_EQ(g_writes, 1);
    EXPECT_NE(readFile(file()).find("flushed"), std::string::npos);

    // A frame inside a frame (a step from inside a callback) ends with the outer one.
    Settings::beginFrame();
    Settings::beginFrame();
    store().setIntegerForKey("inner", 3);
    store().flush();
    Settings::endFrame();
    EXPECT_EQ(g_writes, 1);
    Settings::endFrame();
    EXPECT_EQ(g_writes, 2);
}

// A child steps frames that each set and flush a few values (the frame's
// number, and a pad that grows with it), reporting each frame's end on a
// pipe, and is killed at a random moment. The file it leaves must read
// whole, at the last reported frame or the one after it, never between.
TEST_F(SettingsFrameTest, AKillAtAnyMomentFindsTheOldOrTheNewSettings) {
    FileUtils::setAtomicWriteHookForTests(nullptr);
    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        TempFolder folder;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Settings::resetForTests(folder.path());
            Settings* s = Settings::getInstance();
            for (int frame = 1;; ++frame) {
                Settings::beginFrame();
                for (int k = 0; k < 5; ++k) {
                    s->setIntegerForKey("frame", frame);
                    s->setStringForKey("pad", std::string(static_cast<std::size_t>(frame % 300), 'a' + frame % 26));
                    s->setIntegerForKey("check", frame * 7);
                    s->flush();
                }
                Settings::endFrame();
                if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(3);
            }
        }
        ::close(fds[1]);
        // Let it run a random while, reading its reports as they come.
        auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2000 + rng() % 60000);
        int promised = 0;
        while (std::chrono::steady_clock::now() < until) {
            int frame;
            if (::read(fds[0], &frame, sizeof frame) == sizeof frame) promised = frame;
        }
        ::kill(child, SIGKILL);
        int frame;
        while (::read(fds[0], &frame, sizeof frame) == sizeof frame) promised = frame;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        logbook::clear();
        Settings::resetForTests(folder.path());
        Settings* s = Settings::getInstance();
        int found = s->getIntegerForKey("frame", 0);  // 0: killed before its first frame ended
        EXPECT_FALSE(logbook::contains("unreadable")) << "round " << round;
        EXPECT_TRUE(found == promised || found == promised + 1) << "promised " << promised << ", found " << found;
        EXPECT_EQ(s->getIntegerForKey("check"), found * 7);
        EXPECT_EQ(s->getStringForKey("pad"), std::string(static_cast<std::size_t>(found % 300), 'a' + found % 26));
        EXPECT_FALSE(std::filesystem::exists(folder / "settings.xml.corrupt-1"));
    }
    Settings::resetForTests(dir.path());
}

#pragma once
// The dress-up in the game harness, over the test princess
// (tests/fixtures/popups, written from the costume tables by make_girl.py):
// the room or a level's finale opened, and helpers to pick items and read
// what the princess wears.

#include <engine/base/log.h>
#include <engine/scene/menu_item.h>
#include <engine/store/file_utils.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/GameSkeleton.h"
#include "levels/characters/Phase_2.h"
#include "popups/CharacterSlots.h"
#include "popups/Dress_Up.h"
#include "support/game/game_fixture.h"

class DressUpTest : public mvtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useAssets({MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        GameTest::TearDown();
        useAssets({"assets"});
    }
    static void useAssets(const std::vector<std::string>& paths) {
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }

    // The princess with these slot names renamed away, written to the
    // writable folder and put first on the asset path.
    void useVariantLacking(const std::vector<std::string>& missing) {
        std::ifstream in(MV_FIXTURES "/popups/Girl_game_coman_character.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        for (const std::string& name : missing) {
            const std::string quoted = "\"" + name + "\"";
            for (auto at = json.find(quoted); at != std::string::npos; at = json.find(quoted, at))
                json.replace(at, quoted.size(), "\"gone/" + name + "\"");
        }
        std::ofstream(writablePath() + "Girl_game_coman_character.json") << json;
        useAssets({writablePath(), MV_FIXTURES "/popups", MV_FIXTURES "/front"});
    }

    // The room of level 12, from its creation.
    Dress_Up* openRoom() {
        launch();
        Which_Level = 12;
        runScene(Dress_Up::scene());
        opened = now();
        return findByClass<Dress_Up>(runningScene());
    }
    // Level 2's stand-in with its finale opened.
    Dress_Up* openFinale() {
        launch();
        runScene(Phase_2::scene());
        level = findByClass<Phase_2>(runningScene());
        level->story_come();
        opened = now();
        return findByClass<Dress_Up>(runningScene());
    }

    // A thumbnail tap as the menu gives it, the category selected and the
    // panel open for taps first.
    static void pick(Dress_Up* d, int c, int n) {
        d->selectedCategory = c;
        d->panelTapAllowed = true;
        d->thumbnailOf(c, n)->activate();
    }
    // Every category given its first item, landed.
    void dressAll(Dress_Up* d) {
        for (int c = 1; c <= Dress_Up::Categories; ++c) {
            pick(d, c, c == 1 ? 2 : 1);
            runFor(0.5);
        }
    }

    static std::vector<std::string> worn(const Dress_Up* d) {
        std::vector<std::string> out;
        for (const std::string& s : CharacterSlots::shownSlots(d->princessSkeleton))
            if (s != "Body" && s != "Head" && s != "Hair/Hair_1") out.push_back(s);
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool wears(const Dress_Up* d, const std::string& slot) {
        auto w = worn(d);
        return std::find(w.begin(), w.end(), slot) != w.end();
    }

    Phase_2* level = nullptr;
    double opened = 0;
};

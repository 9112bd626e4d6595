#pragma once
// Levels 1 and 7 in the game harness, with the fixture horse skeleton
// (tests/fixtures/horse: the bones, slots and animations the levels name)
// and placeholder art for everything else (64 x 64 boxes at the design
// scale). The helpers play the tools as a finger would, reading the places
// they aim at from the scene.

#include <engine/scene/layer.h>
#include <engine/scene/menu.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>
#include <engine/skeleton/skeleton.h>
#include <engine/store/file_utils.h>

#include <initializer_list>
#include <string>

#include "kit/GameSkeleton.h"
#include "kit/ParticleSetup.h"
#include "kit/SettingPanel.h"
#include "kit/Treatment_Bord.h"
#include "level_fixture.h"
#include "levels/horse/Phase1.h"
#include "levels/horse/Phase1_Tool_5.h"
#include "levels/horse/Phase7.h"
#include "popups/Lice_View.h"
#include "shell/Common_Ending_Story.h"
#include "shell/Globals.h"

using engine::Point;

class HorseTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({MV_FIXTURES "/horse", MV_FIXTURES "/front"});
    }
    void TearDown() override {
        LevelTest::TearDown();
        engine::FileUtils::getInstance()->setSearchPaths({"assets"});
    }

    // --- opening

    Phase1* level1() {
        Phase1* l = open<Phase1>(Phase1::scene);
        scene_ = l;
        return l;
    }
    // Level 1 with the horn landed and the tools live.
    Phase1* level1Tools() {
        Phase1* l = level1();
        runFor(2.0);
        landHorn();
        runFor(6.0);
        return l;
    }
    Phase7* level7() {
        Phase7* l = open<Phase7>(Phase7::scene);
        scene_ = l;
        runFor(3.5);
        return l;
    }
    HorseLevel* scene() const { return scene_; }
    float lift() const { return dynamic_cast<Phase1*>(scene_) ? 70.0f : 50.0f; }

    // --- fingers

    void landHorn() { drag({150, 520}, {480, 720}, 0.5); }
    // Drags icon i so that it ends `lift` above `at`'s target corner.
    void dropIcon(int i, Point target) {
        drag(middleOf(scene_->toolIcon(i)), target - Point(0, lift()) + Point(12, 12), 0.4);
    }
    void dropNecklace() { dropIcon(0, {528, 562}); }
    void dropHoof() { dropIcon(2, {610, 120}); }

    // The shower held over each patch in `order` (1..4) for `seconds`.
    void shower(std::initializer_list<int> order, double seconds = 1.0, bool release = true) {
        static const Point corners[4] = {{150, 287}, {400, 429}, {300, 463}, {450, 724}};
        touchDown(middleOf(scene_->toolIcon(1)));
        for (int k : order) {
            touchMove(corners[k - 1] + Point(25, 25) - Point(80, 80));
            runFor(seconds);
        }
        if (release) touchUp({300, 300});
    }

    HorseToolLayers& layers() { return scene_->layers(); }

    // Necklace layer open: choose colour k, let the beads fall, place them in `order`.
    void chooseColour(int k) {
        tap(middleOf(layers().colourButton(k)));
        runFor(1.5);
    }
    void placeBead(int i) {
        const Point t = layers().targets[i];
        drag(middleOf(layers().bead(i)), t + Point(5, 5) - Point(0, 80), 0.2);
        runFor(0.3);
    }
    void necklace(int colour, std::initializer_list<int> order = {1, 2, 3, 4, 5}) {
        dropNecklace();
        runFor(1.0);
        chooseColour(colour);
        for (int i : order) placeBead(i);
    }

    // Horseshoe layer open: choose horseshoe k, wait for the hammer, drive nails in `order`.
    void chooseHoof(int k) {
        tap(middleOf(layers().hoofButton(k)));
        runFor(1.5);
    }
    void drive(std::initializer_list<int> order, bool release = true) {
        touchDown({400, 300});
        for (int i : order) touchMove(layers().targets[i] + Point(7, 7) - Point(110, 110));
        if (release) touchUp({400, 300});
    }
    void hooves(int k) {
        dropHoof();
        runFor(2.5);
        chooseHoof(k);
        drive({1, 2, 3, 4, 5, 6, 7, 8});
    }

    // --- reading

    bool doneRow(std::initializer_list<int> row) const {
        int column = 1;
        for (int v : row)
            if (Treatment_Donetool[Which_Level][column++] != v) return false;
        return true;
    }
    float slotAlpha(const char* slot) const {
        const engine::skeleton::Slot* s = scene_->horse()->findSlot(slot);
        return s ? s->color.a : -1;
    }
    template <class T>
    T* popup() const {
        return dynamic_cast<T*>(scene_->getChildByTag(PopupTag));
    }

    HorseLevel* scene_ = nullptr;
};

#include <engine/scene/particle_system.h>

// Bursts of `file` the layer has shown so far (finished systems stay as children).
inline int burstsOf(const engine::Node* layer, const std::string& file) {
    int n = 0;
    if (!layer) return 0;
    for (const engine::Node* c : layer->getChildren())
        if (auto* p = dynamic_cast<const engine::ParticleSystem*>(c); p && p->getFileName() == file) ++n;
    return n;
}
inline int sparkles(const HorseLevel* level) { return burstsOf(level->particles(), "try_start.plist"); }

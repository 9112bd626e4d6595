#pragma once
// The care pop-ups in the game harness, opened through the stand-in
// levels' openers, on the engine's 64 x 64 placeholders. Helpers play each
// activity to its end as a child would, through touches.

#include <engine/audio/recording_audio.h>
#include <engine/base/log.h>
#include <engine/scene/sprite.h>

#include <string>

#include "levels/characters/Phase_10.h"
#include "levels/characters/Phase_2.h"
#include "levels/characters/Phase_3.h"
#include "levels/characters/Phase_4.h"
#include "levels/characters/Phase_6.h"
#include "levels/characters/Phase_9.h"
#include "levels/horse/Phase1.h"
#include "popups/Chotli_Popup.h"
#include "popups/Cloth_Fit_Popup.h"
#include "popups/Food_PopUp.h"
#include "popups/Injury_PopUp.h"
#include "popups/Lice_View.h"
#include "popups/Mack_Up.h"
#include "popups/Shoose_PopUp.h"
#include "support/game/game_fixture.h"

class CarePopupTest : public mvtest::GameTest {
public:
    using EngineTest::drag;
    using EngineTest::runFor;
    using EngineTest::step;
    using EngineTest::tap;
    using EngineTest::touchCancel;
    using EngineTest::touchDown;
    using EngineTest::touchMove;
    using EngineTest::touchUp;

    // The stand-in of `level` running, the logs and sounds cleared.
    template <class L>
    L* level(int which) {
        if (!app()) launch();
        Which_Level = which;
        runScene(L::scene());
        L* layer = findByClass<L>(runningScene());
        Which_Level = which;  // a stand-in used for another level (the callback table's unlisted rows)
        audio().clearCalls();
        engine::logbook::clear();
        return layer;
    }
    // The pop-up added to the level's scene as its opener adds it (flag set,
    // z, PopupTag): for levels whose tools open it by a drag.
    template <class L, class P>
    P* add(int which, int z, bool* flag) {
        L* scene = level<L>(which);
        *flag = true;
        P* p = P::create();
        scene->addChild(p, z, PopupTag);
        return p;
    }
    template <class P>
    P* popup() const {
        P* p = findByClass<P>(runningScene());
        return p && p->getTag() == PopupTag ? p : nullptr;
    }

    // Where a node is on the screen (its centre).
    static engine::Point onScreen(engine::Node* n) {
        return n->getParent()->convertToWorldSpace(n->getPosition());
    }

    // --- the activities, to their end
    static void squashAll(CarePopupTest& t, Lice_View* p) {
        for (int k = 0; k < 5; ++k) {
            for (int tries = 0; tries < 600 && !p->germSquashed[k]; ++tries) {
                engine::Sprite* g = p->germ[k].get();
                if (g->getScaleX() > 0 && g->getOpacity() == 255)
                    t.tap(onScreen(g));
                else
                    t.step();
            }
        }
    }
    static void tieAll(CarePopupTest& t, Cloth_Fit_Popup* p) {
        for (int k = 0; k < 6; ++k) {
            if (k) t.runFor(0.25);
            t.tap(onScreen(p->laceHitArea[2 * k].get()));
        }
    }
    // Chooses base `b` (1..4), then drags every item onto its marker.
    static void placeAll(CarePopupTest& t, DragPlace* p, int b) {
        t.tap(onScreen(p->base[b - 1].get()));
        t.runFor(1.0);
        const DragPlaceBase& row = p->dragValues().bases[b - 1];
        for (int i = 0; i < row.items; ++i) placeOne(t, p, b, i);
    }
    static void placeOne(CarePopupTest& t, DragPlace* p, int b, int i) {
        engine::Sprite* item = p->item[b - 1][i].get();
        engine::Sprite* marker = p->itemTarget[b - 1][i].get();
        const float lift = p->dragValues().liftOffset * p->base[b - 1]->getScaleY();
        const engine::Point from = onScreen(item), to = onScreen(marker) - engine::Point(0, lift);
        // Placed the moment the boxes meet: the finger lifts there.
        t.touchDown(from);
        for (int n = 1; n <= 20 && item->getOpacity() == 255; ++n)
            t.touchMove(from + (to - from) * (n / 20.0f));
        t.touchUp(to);
    }
    static void rubClean(CarePopupTest& t, Injury_PopUp* p) {
        t.step();
        // Entering: the touch meets the pad where it stands in the content.
        t.touchDown(p->cottonPad->getPosition());
        const engine::Point over = p->wound->getPosition();
        for (int i = 0; i < 2000 && p->wound->getOpacity() > 10; ++i)
            t.touchMove(over + engine::Point(i % 2, -60));
    }
    static void braid(CarePopupTest& t, Chotli_Popup* p, int strokes = 128) {
        t.tap(onScreen(p->styleCard[0].get()));
        t.runFor(3.1);
        t.touchDown(onScreen(p->comb.get()));
        // The finger follows the hair area as it moves down (level 10's jumps).
        for (int i = 0; i < strokes; ++i)
            t.touchMove(onScreen(p->hairTarget.get()) - engine::Point(0, 80) + engine::Point(i % 2, 0));
        if (p->Hair_Count < strokes - 1) ADD_FAILURE() << "strokes counted: " << p->Hair_Count;
    }
    static void makeupDone(CarePopupTest& t, Mack_Up* p) { t.tap(onScreen(p->doneButton.get())); }

    // --- reading back
    std::size_t played(const std::string& file) const { return audio().countOf("playEffect", file); }
    static std::size_t logged(const std::string& line) { return engine::logbook::count(line); }
};

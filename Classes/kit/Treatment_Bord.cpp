/*
 * Builds the task pop-up, animates it in, ticks the finished tasks and takes itself down again.
 * init lays out everything on boardLayer at scale 0 and starts the bounce, whose last step calls
 * Tick_Mark_Effect. Touches are turned into boardLayer's space before they are compared with the
 * close button or the board, and either kind of closing tap leads through close() to Remove_PopUp.
 * The flag isTreatment spans the whole life from init to Remove_PopUp, while the two back-touch
 * flags drop as soon as closing begins.
 */
#include "kit/DesignSprite.h"
#include "kit/Treatment_Bord.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/base/ref.h>
#include <engine/input/touch.h>
#include <engine/scene/sprite.h>

#include <string>

#include "kit/GoogleAnalytics.h"
#include "kit/SoundAction.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"

using namespace engine;

namespace {
constexpr float kRowX = 258;
constexpr float kRowY[Treatment_Bord::Rows] = {815, 659, 500, 344, 207};

// The done marks of the current level, or none for a level the table has no row for.
const int* currentRow() {
    // The table is indexed directly by level, so only 0 to 14 may pass; the caller treats null as
    // "no ticks".
    if (Which_Level < 0 || Which_Level >= 15) {
        log("Treatment_Bord: no task row for level %d", Which_Level);
        return nullptr;
    }
    return Treatment_Donetool[Which_Level];
}
}  // namespace

bool Treatment_Bord::init() {
    if (!Layer::init()) return false;
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setTouchEnabled(false);
    scheduleOnce(
        "SetTouch", [this](float) { SetTouch(); }, 1.0f);
    // Set here and cleared in Remove_PopUp, so it still holds during the shrinking animation.
    isTreatment = true;
    tickDelay = 0.2f;

    const float fx = designFactorX();
    const float fy = designFactorY();
    const float u = designFactorUniform();

    boardBackdrop = Sprite::create("Complete_PopupBg.png");
    boardBackdrop->setPosition(designPoint(384, 512));
    boardBackdrop->setScale(fx * 1.2f, fy * 1.2f);
    addChild(boardBackdrop);

    boardLayer = Layer::create();
    boardLayer->setContentSize(Size(768 * fx, 1024 * fy));
    boardLayer->setScale(0);
    addChild(boardLayer);

    boardSprite = designSprite("Treatment_Board.png", {384, 512});
    boardLayer->addChild(boardSprite);

    boardClose = Sprite::create("Paint_Close.png");
    boardClose->setPosition(designPoint(665, 881));
    boardClose->setScale(u);
    boardLayer->addChild(boardClose);

    for (int k = 0; k < Rows; ++k) {
        rowPoints[k] = designPoint(kRowX, kRowY[k]);

        rowFrames[k] = Sprite::create("Treatment_Tools_Button.png");
        rowFrames[k]->setPosition(rowPoints[k]);
        rowFrames[k]->setScale(u);
        boardLayer->addChild(rowFrames[k]);

        // Files count rows from 1 while k counts from 0: level 5, k = 0 loads
        // "Treatment_Item_5_1.png".
        rowItems[k] = Sprite::create("Treatment_Item_" + std::to_string(Which_Level) + "_" +
                                     std::to_string(k + 1) + ".png");
        rowItems[k]->setPosition(rowPoints[k]);
        rowItems[k]->setScale(u);
        boardLayer->addChild(rowItems[k]);

        // The tick box sits 172 design units right of the picture, at x = 430; box and tick share
        // this point so that the tick lands in its box.
        const Point box = rowPoints[k] + Point(172 * fx, 0);
        rowBoxes[k] = Sprite::create("Painy_Tools_Button.png");
        rowBoxes[k]->setPosition(box);
        rowBoxes[k]->setScale(1.2f * u);
        boardLayer->addChild(rowBoxes[k]);

        rowTicks[k] = Sprite::create("Treatment_Right.png");
        rowTicks[k]->setPosition(box);
        // Ticks exist for all rows but stay at scale 0; Tick_Mark_Effect grows just those of done
        // tasks.
        rowTicks[k]->setScale(0);
        boardLayer->addChild(rowTicks[k]);
    }

    Audio::instance().playEffect("PopUp Window Entry.mp3");
    // The ticks wait for the end of this sequence, 0.1 + 1.0 = 1.1 s after it starts, so they do
    // not pop while the board is still bouncing.
    boardLayer->runAction(Sequence::create(DelayTime::create(0.1f),
                                           EaseBounceOut::create(ScaleTo::create(1.0f, 1)),
                                           CallFunc::create([this] { Tick_Mark_Effect(); })));

    GoogleAnalytics::sendScreen("morrowvale_Treatment_Bord");
    return true;
}

void Treatment_Bord::SetTouch() { setTouchEnabled(true); }

void Treatment_Bord::Tick_Mark_Effect() {
    const int* row = currentRow();
    if (!row) return;
    const float u = designFactorUniform();
    for (int k = 0; k < Rows; ++k) {
        // Column 0 of the row is not a task, so row k reads column k + 1, that is columns 1 to 5.
        if (row[k + 1] != 1) continue;
        // Only done tasks take time: the ticks follow each other 0.2 s apart.
        tickDelay += 0.2f;
        // The delay is raised before use, so with tasks 1 and 3 done their ticks start at 0.4 s
        // and 0.6 s.
        rowTicks[k]->runAction(Sequence::create(DelayTime::create(tickDelay),
                                                EaseBounceOut::create(ScaleTo::create(0.2f, 1.1f * u))));
        // Runs on the board beside the tick's own sequence with the same delay. The 0.16 s sound
        // step is shorter than the 0.2 s spacing, so one clip is cut before the next starts.
        runAction(
            Sequence::create(DelayTime::create(tickDelay), SoundAction::create("Tool entry.mp3", 0.16f)));
    }
}

void Treatment_Bord::recordTouch(const std::vector<Touch*>& touches) {
    // An empty set leaves touchPoint at its previous value.
    if (!touches.empty() && touches.front())
        touchPoint = boardLayer->convertToNodeSpace(touches.front()->getLocation());
}

void Treatment_Bord::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty() || !touches.front()) return;
    recordTouch(touches);
    // The children's boxes are in boardLayer's space, as touchPoint is. The button is tested
    // before the board, so it also works where it reaches past the board's edge.
    if (boardClose->boundingBox().containsPoint(touchPoint)) {
        Audio::instance().playEffect("tap button.mp3");
        const float u = designFactorUniform();
        boardClose->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, u)));
        close();
    } else if (!boardSprite->boundingBox().containsPoint(touchPoint)) {
        close();
    }
}

void Treatment_Bord::close() {
    // Touch goes off first so that a second tap cannot queue another shrink and another removal.
    setTouchEnabled(false);
    // The level may take touches again while the board shrinks; the settings
    // fan waits for isTreatment, which clears only when the board is gone.
    P5_Back_Touch_Manage = false;
    P1_Back_Touch_Manage = false;
    boardLayer->runAction(Sequence::create(DelayTime::create(0.2f),
                                           EaseBounceIn::create(ScaleTo::create(1.0f, 0)),
                                           CallFunc::create([this] { Remove_PopUp(); })));
}

void Treatment_Bord::Remove_PopUp() {
    Audio::instance().playEffect("PopUp Window Exit.mp3");
    isTreatment = false;
    // Kept last: leaving the parent may release the board, so no member should be used after it.
    removeFromParent();
}

void Treatment_Bord::ccTouchesMoved(const std::vector<Touch*>& touches) { recordTouch(touches); }

void Treatment_Bord::ccTouchesEnded(const std::vector<Touch*>& touches) {
    recordTouch(touches);
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x / designFactorX(), touchPoint.y / designFactorY());
}

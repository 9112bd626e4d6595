/*
 * Runs a small tapping game: buildContent starts five endless germ paths, touchBegan picks a germ
 * and squashGerm takes it out of play and asks for a delayed check. PhaseComplate is that check,
 * and it ends the pop-up only when germSquashed is set for all five. A germ's opacity doubles as
 * its state, 255 for live and 254 for squashed, so nothing else may change it.
 */
#include "popups/Lice_View.h"

#include <engine/actions/actions.h>
#include <engine/scene/sprite.h>

#include <string>
#include <vector>

#include "kit/DesignSprite.h"
#include "kit/SoundAction.h"
#include "levels/horse/Phase1.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

Point at(float x, float y) { return designPoint(x, y); }
// An offset is only scaled by the two factors, while a position goes through designPoint.
Point by(float x, float y) { return {x * designFactorX(), y * designFactorY()}; }
ScaleTo* full(float t) { return ScaleTo::create(t, designFactorX(), designFactorY()); }
// Six turns by 360 degrees, 0.2 s each, over a 1.2 s move.
FiniteTimeAction* spinningMove(Point to) {
    return Spawn::create(MoveTo::create(1.2f, to), Repeat::create(RotateBy::create(0.2f, 360), 6), nullptr);
}

// One pass of germ k's path, to be repeated for ever. A pass shrinks the germ to nothing and waits
// before the next, so the jump back to the start of the path is not seen.
ActionInterval* germLoop(int k) {
    switch (k) {
        case 1:
            return Sequence::create(std::vector<FiniteTimeAction*>{
                MoveTo::create(0.4f, at(537, 697)), MoveBy::create(0.3f, by(-100, -50)),
                MoveTo::create(0.3f, at(537, 559)), MoveBy::create(0.3f, by(-100, -50)),
                MoveTo::create(0.3f, at(537, 449)), MoveBy::create(0.3f, by(-100, -50)),
                MoveTo::create(0.3f, at(537, 349)), MoveTo::create(0.4f, at(537, 697)),
                ScaleTo::create(0.1f, 0), DelayTime::create(1.0f), Place::create(at(537, 349)), full(0.1f)});
        case 2:
            return Sequence::create(std::vector<FiniteTimeAction*>{
                full(0.1f), MoveTo::create(0.6f, at(552, 642)), spinningMove(at(201, 652)),
                ScaleTo::create(0.1f, 0), DelayTime::create(1.2f)});
        case 3:
            return Sequence::create(std::vector<FiniteTimeAction*>{
                MoveTo::create(0.9f, at(418, 415)), MoveTo::create(0.6f, at(560, 539)),
                MoveTo::create(0.6f, at(418, 683)), MoveTo::create(0.6f, at(418, 415)),
                ScaleTo::create(0.1f, 0), DelayTime::create(0.8f), Place::create(at(418, 683)), full(0.1f)});
        case 4:
            // The MoveBy runs while the germ is at scale 0 and Place then overrides where it
            // ended, so it only serves as a 0.3 s wait.
            return Sequence::create(std::vector<FiniteTimeAction*>{
                MoveTo::create(0.8f, at(212, 400)), MoveTo::create(0.8f, at(540, 400)),
                ScaleTo::create(0.01f, 0), MoveBy::create(0.3f, by(259, 612)), Place::create(at(212, 677)),
                full(0.01f)});
        default:
            return Sequence::create(std::vector<FiniteTimeAction*>{
                full(0.1f), MoveTo::create(0.6f, at(201, 342)), spinningMove(at(552, 342)),
                ScaleTo::create(0.1f, 0), DelayTime::create(0.8f)});
    }
}

// Indexed by k - 1, in the order of the cases in germLoop.
constexpr Point GermStart[5] = {{537, 349}, {201, 642}, {218, 683}, {212, 677}, {552, 342}};

}  // namespace

bool Lice_View::buildContent() {
    hairPicture =
        designSprite(Which_Level == 1 ? "P1_Tool4_Hair_Popup.png" : "9Germs_pop-up.png", {388, 515});
    contentLayer->addChild(hairPicture);
    for (int k = 1; k <= 5; ++k) {
        Sprite* g = designSprite("9Germs_" + std::to_string(k) + ".png", GermStart[k - 1]);
        contentLayer->addChild(g);
        g->runAction(RepeatForever::create(germLoop(k)));
        germ[k - 1] = g;
    }
    buildProgress(contentLayer, {388, 823});
    return true;
}

void Lice_View::touchBegan(Point p) {
    if (hits(closeButton, p)) pressClose();
    // Asked after the close control, so a tap that has begun the exit squashes no germ.
    if (leaving()) return;
    for (int k = 1; k <= 5; ++k) {
        Sprite* g = germ[k - 1].get();
        if (hits(g, p) && g->getOpacity() == 255) {
            squashGerm(k);
            // One tap takes one germ, even where two overlap; the lower number wins.
            break;
        }
    }
}

void Lice_View::squashGerm(int k) {
    Sprite* g = germ[k - 1].get();
    // The endless path must stop first, or it would go on moving and scaling the germ during the
    // blast.
    g->stopAllActions();
    // The change from 255 to 254 cannot be seen, but touchBegan now passes this germ over.
    g->setOpacity(254);
    germSquashed[k - 1] = true;
    const std::string own = "9Germs_" + std::to_string(k) + ".png";
    const std::string blast = "9Germs_" + std::to_string(k) + "Blast.png";
    // The two turns and the two 0.2 s frames both last 0.4 s. The sprite is then shrunk and parked
    // far off the screen rather than removed.
    g->runAction(Sequence::create(
        Spawn::create(Repeat::create(RotateBy::create(0.2f, -360), 2),
                      SoundAction::create("insect kill.mp3", 0.7f),
                      Animate::create(Animation::createWithFiles({own, blast}, 0.2f)), nullptr),
        ScaleTo::create(0.1f, 0), Place::create({10000, 10000}), nullptr));
    // A pending check keeps its first delay.
    scheduleOnce(
        "PhaseComplate", [this](float) { PhaseComplate(); }, 2.0f);
    toolBurst(touchPoint);
    // n is the count before this squash: the first gives 20 and the fifth, with n = 4, gives 100.
    const int n = squashCount++;
    if (n < 5) progressTo(20.0f * (n + 1), 0.3f);
    // Five down: the task is done whatever is tapped now.
    if (squashCount == 5 && closeButton) closeButton->setOpacity(254);
}

void Lice_View::PhaseComplate() {
    // An early check just returns. With squashes at 0 s and 3 s, the check at 2 s finds germs left
    // and the later squash asks for a new one.
    for (bool squashed : germSquashed)
        if (!squashed) return;
    if (completing_ || leaving()) return;
    // Set before the exit starts, so a further check cannot complete or credit the task twice.
    completing_ = true;
    completePopup();
    if (Which_Level == 1) creditLevel1();
    P1_Back_Touch_Manage = false;
}

void Lice_View::creditLevel1() {
    auto* scene = dynamic_cast<Phase1*>(getParent());
    if (!scene) return;
    // The scene's own germs are hidden before the done test, so this also happens when the task
    // was credited earlier.
    for (int k = 1; k <= 5; ++k)
        if (Sprite* g = scene->germ(k)) g->setVisible(false);
    // A reference into the shared table: setting it to 1 below is what keeps the praise, the
    // board's turn and the particles to a single time.
    int& done = Treatment_Donetool[Which_Level][4];
    if (done != 0) return;
    done = 1;
    scene->Appreciation_Vocal_PHASE1();
    if (Sprite* board = scene->boardButton())
        board->runAction(Sequence::create(DelayTime::create(1.8f),
                                          EaseBackOut::create(RotateBy::create(0.8f, -360)),
                                          RotateTo::create(0.2f, 0), DelayTime::create(0.5f), nullptr));
    // On the scene, so that it outlives the pop-up.
    scene->scheduleOnce(
        "Treatment_Partice", [scene](float) { scene->Treatment_Partice(); }, 1.0f);
}

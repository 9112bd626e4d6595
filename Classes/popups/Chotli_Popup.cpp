/*
 * Runs a hair-braiding mini-game in two stages inside a pop-up. buildContent makes both layers at
 * once, with the braid layer scaled to nothing, and chooseCard swaps them on a timer after a style
 * is picked. From then on touchBegan takes the comb, touchMoved drags it and checks for overlap,
 * and stroke turns the running Hair_Count into picture, bar and target changes through bandFor and
 * bandImage. Once the count is used up, finish ends the pop-up. Opacity doubles as state: a card
 * or comb at 255 can be taken, one at 254 cannot.
 */
#include "popups/Chotli_Popup.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/scene/particle_system.h>
#include <engine/scene/progress_timer.h>
#include <engine/scene/sprite.h>

#include <cstdio>
#include <string>

#include "kit/DesignSprite.h"
#include "kit/HintAnimation.h"
#include "shell/Globals.h"

using namespace engine;

namespace {

bool level10() { return Which_Level == 10; }
Point placed(Point level4, Point level10Place) { return level10() ? level10Place : level4; }

// The level number fills the first %d and `a` the second; a format with one %d simply ignores `a`,
// as printf-style calls skip surplus arguments. On level 4, "%dChotli_Selection%d.png" with 2
// gives "4Chotli_Selection2.png". Names longer than 95 characters would be cut.
std::string levelFile(const char* format, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, Which_Level, a);
    return buf;
}

constexpr Point CardSlot[4] = {{242, 656}, {527, 656}, {242, 355}, {527, 355}};

}  // namespace

// The upper bounds are inclusive and tested in rising order, so the first match decides: 50 still
// gives "Step2" and 20 percent, 51 gives "Step3" and 40. Counts up to 25 change nothing, and from
// 126 on the bar stands at 100.
Chotli_Popup::Band Chotli_Popup::bandFor(int count) {
    if (count <= 25) return {-1, nullptr, false, false, {}};
    if (count <= 50) return {20, "Step2", false, false, {}};
    if (count <= 75) return {40, "Step3", false, true, {373, 440}};
    if (count <= 100) return {60, "Step4", false, true, {373, 430}};
    if (count <= 125) return {80, "1", true, true, {373, 420}};
    return {100, "2", true, false, {}};
}

// For level 4 and style 3, count 30 gives "4ChotaliStyle_Step2.png", the same for any style, while
// count 110 gives "4ChotaliStyle_Step31.png": style 3 followed by the band's "1".
std::string Chotli_Popup::bandImage(int count, int level, int style) {
    const Band band = bandFor(count);
    if (!band.step) return "";
    const std::string prefix = std::to_string(level) + "ChotaliStyle_";
    if (band.styled) return prefix + "Step" + std::to_string(style) + band.step + ".png";
    return prefix + band.step + ".png";
}

Point Chotli_Popup::combHome() const { return designPoint(level10() ? 155 : 137, 713); }

bool Chotli_Popup::buildContent() {
    const float fx = designFactorX(), fy = designFactorY();
    Hair_Count = 0;
    const Size full{My_ScreenSize.width * fx, My_ScreenSize.height * fy};
    braidLayer = Layer::create();
    braidLayer->setContentSize(full);
    // Scale 0 keeps the braid stage out of sight until the delayed callback in chooseCard scales
    // it to 1.
    braidLayer->setScale(0);
    contentLayer->addChild(braidLayer);
    selectionLayer = Layer::create();
    selectionLayer->setContentSize(full);
    contentLayer->addChild(selectionLayer);
    // The board belongs to the card stage and leaves with it.
    if (Sprite* board = frameSprite.get()) {
        // The extra reference keeps the board alive between its two parents; removal could
        // otherwise release the last reference before addChild takes a new one.
        RefPtr<Sprite> keep(board);
        board->removeFromParent();
        selectionLayer->addChild(board);
    }

    for (int n = 1; n <= 4; ++n) {
        Sprite* card = designSprite("4Chotli_SelectionBack.png", {368, 844});
        card->setScale(0);
        selectionLayer->addChild(card);
        Sprite* picture = Sprite::create(levelFile("%dChotli_Selection%d.png", n));
        // With the anchor at the top middle the picture swings as if hung there. The two opposite
        // turns of 3 degrees cancel out, so the endless repeat does not drift.
        picture->setAnchorPoint({0.5f, 1});
        picture->setPosition(level10() ? Point(140, 245) : (n == 1 ? Point(140, 262) : Point(135, 260)));
        picture->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(0.5f, -3), RotateBy::create(0.5f, 3), nullptr)));
        card->addChild(picture);
        styleCard[n - 1] = card;
    }
    // Cards enter in the order 3, 4, 1, 2, starting after 0.2, 0.4, 0.6 and 0.8 s. `i` sets only
    // the delay; the slot goes by card number.
    const int flyOrder[4] = {3, 4, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const int n = flyOrder[i];
        styleCard[n - 1]->runAction(Sequence::create(
            DelayTime::create(0.2f * (i + 1)),
            Spawn::create(EaseElasticOut::create(ScaleTo::create(0.3f, fx, fy), 1.0f),
                          MoveTo::create(0.3f, designPoint(CardSlot[n - 1].x, CardSlot[n - 1].y)), nullptr),
            nullptr));
    }

    braidBoard = designSprite(levelFile("%dChotli_popup.png", 0), {384, 512});
    braidLayer->addChild(braidBoard);
    braidImage = designSprite(levelFile("%dChotaliStyle_Step1.png", 0), placed({362, 375}, {414, 472}));
    braidLayer->addChild(braidImage);
    comb = Sprite::create("phase4_Use_comb.png");
    comb->setPosition(combHome());
    comb->setScale(fx, fy);
    // 254 looks solid but fails the 255 test in touchBegan, so the comb stays out of reach until
    // chooseCard's FadeIn lifts it to 255.
    comb->setOpacity(254);
    braidLayer->addChild(comb, 5);
    if (HintAnimation* hint = HintAnimation::create()) {
        braidLayer->addChild(hint, 10);
        combHint = hint;
    }
    // Never drawn: this sprite only lends its bounding box to the overlap test in touchMoved, and
    // the scale of 4 widens that box.
    hairTarget = designSprite("Common_Dummy.png", placed({373, 450}, {419, 583}));
    hairTarget->setScale(4 * designFactorUniform());
    hairTarget->setVisible(false);
    braidLayer->addChild(hairTarget, 500);
    hairThumbnail[0] = designSprite("Hair_ThumNail1.png", placed({162, 838}, {190, 838}));
    hairThumbnail[1] = designSprite("Hair_ThumNail2.png", {611, 838});
    for (auto& thumb : hairThumbnail) {
        thumb->setScale(0.55f * fx, 0.55f * fy);
        braidLayer->addChild(thumb);
    }
    crownSprite = level10() ? designSprite("10Back_Crown.png", {400, 794})
                            : designSprite("10Big_Crown.png", {476, 632});
    braidLayer->addChild(crownSprite);
    buildProgress(braidLayer, placed({388, 823}, {400, 823}), 0.8f, 1.0f);

    if (ParticleSystem* hair = ParticleSystem::create("Hairfalling.plist")) {
        hair->setScale(fx, fy);
        // Parked far off screen and stopped; touchBegan restarts it and touchMoved brings it to
        // the finger.
        hair->setPosition(10000, 10000);
        hair->stopSystem();
        braidLayer->addChild(hair, 10000);
        Hair_Particle = hair;
    }
    return true;
}

void Chotli_Popup::touchBegan(Point p) {
    if (hits(closeButton, p)) pressClose();
    if (leaving()) return;
    // chooseCard puts the four cards at 254, so card 1 below 255 means the choice is made and only
    // the comb may react.
    if (styleCard[0] && styleCard[0]->getOpacity() != 255) {
        Sprite* c = comb.get();
        if (!hits(c, p) || c->getOpacity() != 255) return;
        Audio::instance().playEffect("tap button.mp3");
        if (ParticleSystem* hair = Hair_Particle.get()) hair->resetSystem();
        if (HintAnimation* hint = combHint.get()) hint->HideHint();
        c->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * designFactorUniform()),
                                      ScaleTo::create(0.2f, designFactorX(), designFactorY()), nullptr));
        combState = 100;
        return;
    }
    for (int n = 1; n <= 4; ++n) {
        Sprite* card = styleCard[n - 1].get();
        if (hits(card, p) && card->getOpacity() == 255) {
            chooseCard(n);
            return;
        }
    }
}

// The chosen card shrinks, recovers and moves to the middle in 0.9 s while the others fold flat.
// The layers swap at 1.6 s and the comb becomes takeable at about 3 s, so the stages do not
// overlap for the player.
void Chotli_Popup::chooseCard(int n) {
    const float fx = designFactorX(), fy = designFactorY(), u = designFactorUniform();
    SelectedChotli = n;
    Sprite* card = styleCard[n - 1].get();
    card->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * u), ScaleTo::create(0.2f, fx, fy),
                                     MoveTo::create(0.5f, designPoint(380, 500)), nullptr));
    toolBurst(card->getPosition());
    for (int m = 1; m <= 4; ++m) {
        Sprite* other = styleCard[m - 1].get();
        // Includes the chosen card, so no second tap can start another choice while the animations
        // run.
        other->setOpacity(254);
        if (m != n)
            other->runAction(
                Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.2f, fx, 0), nullptr));
    }
    runAction(Sequence::create(DelayTime::create(1.6f), CallFunc::create([this] {
                                   if (selectionLayer) selectionLayer->runAction(ScaleTo::create(0.01f, 0));
                                   if (braidLayer) braidLayer->runAction(ScaleTo::create(0.01f, 1));
                                   if (closeButton)
                                       closeButton->runAction(MoveTo::create(0.01f, designPoint(665, 910)));
                               }),
                               nullptr));
    if (HintAnimation* hint = combHint.get()) {
        const Point from = designPoint(175, 685);
        const Point to = level10() ? designPoint(450, 335) : designPoint(440, 310);
        hint->OneWayHintAnimation(2.9f, from.x, from.y, to.x, to.y, 10000000, 1);
    }
    if (comb) comb->runAction(Sequence::create(DelayTime::create(3.0f), FadeIn::create(0.01f), nullptr));
}

void Chotli_Popup::touchMoved(Point p) {
    if (combState != 100) return;
    Sprite* c = comb.get();
    Sprite* target = hairTarget.get();
    if (!c || !target) return;
    c->setPosition(p.x, p.y + 80 * designFactorY());
    // Both sprites are children of braidLayer, so their boxes share one space and can be compared
    // directly.
    const bool overlap = c->boundingBox().intersectsRect(target->boundingBox());
    ParticleSystem* hair = Hair_Particle.get();
    if (overlap && Hair_Count <= 126) {
        if (hair) hair->setPosition(braidLayer->convertToNodeSpace(convertToWorldSpace(p)));
        // Move events come far faster than the sound lasts; the flag limits it to one start per
        // 0.4 s.
        if (!combSoundBusy) {
            Audio::instance().playEffect("comb.mp3");
            combSoundBusy = true;
            scheduleOnce(
                "ChotliSFXManage", [this](float) { ChotliSFXManage(); }, 0.4f);
        }
    } else if (hair) {
        hair->setPosition(10000, 10000);
    }
    if (!overlap) return;
    // Strokes 1 to 127 are counted here, as the test sees the count before stroke raises it. The
    // next overlapping move goes to finish, and the opacity test lets that happen once.
    if (Hair_Count <= 126)
        stroke();
    else if (braidImage && braidImage->getOpacity() == 255)
        finish();
}

// Runs on each overlapping move, but what it shows changes only when the count enters a new band.
void Chotli_Popup::stroke() {
    ++Hair_Count;
    log("Hair_Count===%d", Hair_Count);
    const Band band = bandFor(Hair_Count);
    if (band.percent >= 0 && progressBar) progressBar->setPercentage(band.percent);
    const std::string image = bandImage(Hair_Count, Which_Level, SelectedChotli);
    if (!image.empty() && braidImage) braidImage->initWithFile(image);
    if (band.moves && hairTarget) hairTarget->setPosition(designPoint(band.target.x, band.target.y));
}

void Chotli_Popup::finish() {
    // Clearing the state first makes later move events of the same touch return at once.
    combState = 0;
    if (comb) comb->setPosition(combHome());
    braidImage->setOpacity(254);
    toolBurst(braidImage->getPosition());
    // The braid is done: the close control no longer takes it away.
    if (closeButton) closeButton->setOpacity(254);
    completePopup();
}

void Chotli_Popup::touchEnded(Point) {
    if (combState != 100) return;
    combState = 0;
    if (ParticleSystem* hair = Hair_Particle.get()) hair->stopSystem();
    if (comb) comb->setPosition(combHome());
}

/*
 * Runs a narrated page on timers and actions. A page calls openPage first, then sets `background`,
 * then calls buildPage, since the voice sequence runs on that sprite. Label_Effects starts the
 * line fades and schedules Label_FadeOut_1, which clears the first four lines and, with two
 * speakers, hands over to the second narrator. The end of the voice and a tap on the skip button
 * both ask SceneLeave::start, and only a true answer leads to View_Redirect.
 */
#include "shell/StoryPage.h"

#include <engine/actions/actions.h>
#include <engine/audio/audio_engine.h>
#include <engine/base/log.h>
#include <engine/input/touch.h>
#include <engine/scene/label.h>
#include <engine/scene/sprite.h>

#include "kit/EntryEffects.h"
#include "kit/GameSkeleton.h"
#include "kit/GoogleAnalytics.h"
#include "kit/SceneLeave.h"
#include "kit/SoundAction.h"
#include "kit/WrapText.h"
#include "kit/demoClass.h"
#include "shell/Globals.h"
#include "shell/ShadowedSkeleton.h"

using namespace engine;

namespace {

constexpr Color3B LineColour{137, 20, 67};
constexpr float LineFontSize = 30;
constexpr float LineWidth = 360;

GameSkeleton* narrator(const std::string& file, float scale, const char* animation) {
    GameSkeleton* node = createCharacter(file);
    // Narrators scale by separate X and Y factors, unlike the bubbles and the skip button, which
    // use the single uniform factor and keep their proportions.
    node->setScaleX(scale * designFactorX());
    node->setScaleY(scale * designFactorY());
    node->setAnimation(1, animation, true);
    return node;
}

Sprite* bubble(const char* file, Point at, Point anchor) {
    Sprite* sprite = Sprite::create(file);
    // The anchor is the point that stays put while the bubble grows from scale 0. With {0.75, 0.1}
    // it opens mostly upward and to the left of `at`.
    sprite->setAnchorPoint(anchor);
    sprite->setScale(0);
    sprite->setPosition(designPoint(at.x, at.y));
    return sprite;
}

}  // namespace

void StoryPage::openPage(const char* screen) {
    GoogleAnalytics::sendScreen(screen);
    demoClass::VEYPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(false);
    scheduleOnce(
        "keyPadTouch", [this](float) { keyPadTouch(); }, 3.0f);
    // Touch returns through Set_touch, which buildPage schedules, so a page that stops after
    // openPage gets no touches.
    setTouchEnabled(false);
}

void StoryPage::buildPage(const Content& content, const Layout& layout) {
    // The order matters: the stored characters decide isTwoSpeaker for the steps below, the labels
    // need their bubbles as parents, and the texts need the labels.
    setCharacters(content);
    buildSpeakers(layout);
    buildLabels(layout);
    fillTexts(content);
    startVoiceSequence(content);
    buildSkipButton();
    runEntrySounds();
    scheduleOnce(
        "Label_Effects", [this](float) { Label_Effects(); }, 1.0f);
    scheduleOnce(
        "Set_touch", [this](float) { Set_touch(); }, 0.3f);
}

void StoryPage::setCharacters(const Content& content) {
    firstCharacter = content.firstCharacter;
    secondCharacter = content.secondCharacter;
    timing_ = content.timing;
}

void StoryPage::buildSpeakers(const Layout& layout) {
    const float u = designFactorUniform();
    // Kept for Label_FadeOut_1, which runs long after the layout argument is gone.
    secondBubbleGrow_ = layout.secondBubbleGrow;
    if (!isTwoSpeaker()) {
        firstBubble = bubble("Character_bubble_left.png", layout.singleBubble, {0.75f, 0.1f});
        addChild(firstBubble, 10);
        firstBubble->runAction(Sequence::create(DelayTime::create(layout.singleBubbleDelay),
                                                EaseBackOut::create(ScaleTo::create(1.0f, u)), nullptr));
        firstSkeleton = narrator(firstCharacter, 1.0f, "Speech");
        addChild(firstSkeleton);
        firstSkeleton->setPosition(designPoint(1500, 50));
        // Waits 0.5 s and walks for 0.4 s, so the narrator stands in place 0.9 s after the page is
        // built.
        firstSkeleton->runAction(
            Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.4f, designPoint(500, 50)), nullptr));
        return;
    }
    firstBubble = bubble("Character_bubble_right.png", {175, 584}, {0.05f, 0.05f});
    addChild(firstBubble, 10);
    firstBubble->runAction(Sequence::create(DelayTime::create(0.5f),
                                            EaseBackOut::create(ScaleTo::create(1.0f, 0.9f * u)), nullptr));
    firstSkeleton = narrator(firstCharacter, 0.9f, "Speech");
    addChild(firstSkeleton);
    firstSkeleton->setPosition(designPoint(1500, 50));
    firstSkeleton->runAction(
        Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.4f, designPoint(240, 50)), nullptr));

    // Invisible (scale 0) until the hand-over.
    secondBubble = bubble("Character_bubble_left.png", {627, 585}, {0.9f, 0.05f});
    addChild(secondBubble, 10);
    // The second narrator idles on track 1 until the hand-over replaces that animation with
    // "Speech" on the same track.
    secondSkeleton = narrator(secondCharacter, 0.9f, "Idle");
    addChild(secondSkeleton);
    secondSkeleton->setPosition(designPoint(1500, 50));
    secondSkeleton->runAction(
        Sequence::create(DelayTime::create(0.8f), MoveTo::create(0.4f, designPoint(570, 50)), nullptr));
}

void StoryPage::buildLabels(const Layout& layout) {
    auto makeLines = [](Sprite* owner, Size place, std::array<WeakPtr<Label>, 8>& lines) {
        for (int i = 0; i < 8; ++i) {
            Label* line = Label::create("", StoryFontName, LineFontSize);
            line->setColor(LineColour);
            owner->addChild(line, 10);
            // Still empty here, so the size stays: the lines keep one size.
            wrapText(line, Size(LineWidth, LineFontSize));
            line->setOpacity(0);
            line->setPosition(place.width * 0.5f, place.height / 1.12f - 45.0f * static_cast<float>(i % 4));
            lines[i] = line;
        }
    };
    makeLines(firstBubble, firstBubble->getContentSize(), firstBubbleLines);
    if (isTwoSpeaker()) {
        // Without the flag, the second bubble's labels are placed by the first bubble's size,
        // although they are still children of the second bubble.
        const Size place =
            layout.secondLabelsFromOwnBubble ? secondBubble->getContentSize() : firstBubble->getContentSize();
        makeLines(secondBubble, place, secondBubbleLines);
    }
}

void StoryPage::fillTexts(const Content& content) {
    // A null entry becomes an empty line, because a std::string must not be built from a null
    // pointer.
    for (int i = 0; i < 8; ++i) storyLines[i] = content.lines[i] ? content.lines[i] : "";
    if (!isTwoSpeaker()) {
        for (int i = 0; i < 8; ++i) firstBubbleLines[i]->setString(storyLines[i]);
        return;
    }
    for (int i = 0; i < 4; ++i) firstBubbleLines[i]->setString(storyLines[i]);
    for (int i = 4; i < 8; ++i) secondBubbleLines[i]->setString(storyLines[i]);
}

void StoryPage::startVoiceSequence(const Content& content) {
    std::vector<FiniteTimeAction*> steps;
    for (const Voice& voice : content.voice) {
        // A zero wait adds no step, and a missing file drops only the sound, not its wait. Waits
        // of 1.0 and 0.5 with lengths of 3.0 and 2.0 put the exit at 6.5 s.
        if (voice.wait > 0) steps.push_back(DelayTime::create(voice.wait));
        if (voice.file && *voice.file) steps.push_back(SoundAction::create(voice.file, voice.length));
    }
    // Added last, so the exit follows the final voice line. It also keeps the step list from being
    // empty on a page without voice.
    steps.push_back(CallFunc::create([this] {
        if (SceneLeave::start(this)) View_Redirect();
    }));
    background->runAction(Sequence::create(steps));
}

void StoryPage::buildSkipButton() {
    skipButton = Sprite::create("Story_Skip.png");
    skipButton->setPosition(designPoint(695, 80));
    skipButton->setScale(0.7f * designFactorUniform());
    addChild(skipButton, 10);
    EntryEffects::EntryAction(skipButton, 0.8f, 2.0f, FromBottom);
}

void StoryPage::runEntrySounds() {
    runAction(Sequence::create(DelayTime::create(0.5f), SoundAction::create("Tool entry.mp3", 0.2f),
                               DelayTime::create(1.5f), SoundAction::create("Tool entry.mp3", 0.2f),
                               nullptr));
}

void StoryPage::Label_Effects() {
    for (int i = 0; i < 8; ++i) {
        Label* line = (i >= 4 && isTwoSpeaker()) ? secondBubbleLines[i] : firstBubbleLines[i];
        if (!line) continue;
        const float fi = static_cast<float>(i);
        const float wait = i < 4 ? fi * timing_.firstStep : timing_.secondStart + fi * timing_.secondStep;
        line->runAction(Sequence::create(DelayTime::create(wait), FadeIn::create(1.0f), nullptr));
    }
    // Counted from this call, not from the page's start: a value of 5.0 fires 6.0 s after
    // buildPage, which delays Label_Effects by 1.0 s.
    scheduleOnce(
        "Label_FadeOut_1", [this](float) { Label_FadeOut_1(); }, timing_.fadeOutAfter);
}

void StoryPage::Label_FadeOut_1() {
    for (int i = 0; i < 4; ++i) {
        if (!firstBubbleLines[i]) continue;
        // A line still fading in must not come back over the next sentence.
        firstBubbleLines[i]->stopAllActions();
        // Zero duration makes this a cut rather than a fade, which frees the rows at once.
        firstBubbleLines[i]->runAction(FadeOut::create(0));
    }
    if (!isTwoSpeaker()) return;
    const float u = designFactorUniform();
    secondBubble->runAction(EaseBackOut::create(ScaleTo::create(secondBubbleGrow_, 0.9f * u)));
    firstSkeleton->setAnimation(1, "Idle", true);
    secondSkeleton->setAnimation(1, "Speech", true);
    // The labels are children of the bubble, so they shrink away with it.
    firstBubble->runAction(ScaleTo::create(0.2f, 0));
}

// Neither comes back on a page that has started leaving.
void StoryPage::Set_touch() {
    if (!SceneLeave::isLeaving(this)) setTouchEnabled(true);
}
void StoryPage::keyPadTouch() {
    if (!SceneLeave::isLeaving(this)) setKeypadEnabled(true);
}

bool StoryPage::touchHitsSkip(const std::vector<Touch*>& touches) {
    if (touches.empty()) return false;
    // boundingBox is in the coordinates of the button's parent, which is this layer, so the touch
    // is converted to layer space before the test. touchPoint is updated even when the tap misses.
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    return skipButton && skipButton->boundingBox().containsPoint(touchPoint);
}

void StoryPage::ccTouchesBegan(const std::vector<Touch*>& touches) {
    if (!touchHitsSkip(touches)) return;
    // The same gate as at the end of the voice sequence: a tap on a page already leaving must not
    // redirect a second time.
    if (!SceneLeave::start(this)) return;
    Audio::instance().playEffect("tap button_phase1.mp3");
    Audio::instance().stopAllEffects();
    View_Redirect();
}

void StoryPage::ccTouchesMoved(const std::vector<Touch*>& touches) {
    if (!touches.empty()) touchPoint = convertToNodeSpace(touches.front()->getLocation());
}

// A release only records and logs the position. The skip has already acted when the touch began.
void StoryPage::ccTouchesEnded(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    touchPoint = convertToNodeSpace(touches.front()->getLocation());
    log("ccp(POSX*%2.0f,POSY*%2.0f)", touchPoint.x, touchPoint.y);
}

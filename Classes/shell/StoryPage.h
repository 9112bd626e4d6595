#pragma once
// What the starting and the ending story pages share: one or two narrators
// walking in from the right, speech bubbles whose eight labels fade in line
// by line, the hand-over from the first narrator to the second, a skip
// button rising from the bottom, and a voice sequence run on `background`
// (stopping its actions cancels the page's automatic exit).
//
// Line texts are fixed English. A single-speaker page shows lines 1-4 and
// then 5-8 in the first bubble; a two-speaker page shows 1-4 in the first
// bubble and 5-8 in the second.

#include <engine/base/geometry.h>
#include <engine/base/ref.h>
#include <engine/scene/layer.h>

#include <array>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
class Label;
class Sprite;
class Touch;
}  // namespace engine

class GameSkeleton;

// The decorative story font of the pages and the first story's title card.
inline constexpr const char* StoryFontName = "StoryFont.ttf";

class StoryPage : public engine::Layer {
public:
    // One voice line of a page's sequence: wait, then the line for `length`
    // seconds. An empty file is a step without voice (the wait still counts).
    struct Voice {
        float wait = 0;
        const char* file = "";
        float length = 0;
    };
    // Line i of 0..3 waits i * firstStep; line i of 4..7 waits
    // secondStart + i * secondStep.
    struct LabelTiming {
        float firstStep = 0;
        float secondStart = 0;
        float secondStep = 0;
        float fadeOutAfter = 0;
    };
    struct Content {
        const char* firstCharacter = "";
        const char* secondCharacter = "";  // "" on a single-speaker page
        std::array<const char*, 8> lines{};
        std::array<Voice, 2> voice{};
        LabelTiming timing;
    };

    // A tap on the skip button leaves at once: the tap sound, every effect
    // stopped, then View_Redirect.
    void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
    void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;

    // Scheduled by the page's init.
    void Label_Effects();
    void Label_FadeOut_1();
    void Set_touch();
    void keyPadTouch();

    // Where the page goes when its voice ends or the skip button is tapped.
    virtual void View_Redirect() = 0;

    bool isTwoSpeaker() const { return !secondCharacter.empty(); }

    engine::Point touchPoint;
    std::array<std::string, 8> storyLines;
    engine::WeakPtr<engine::Sprite> background;
    std::string firstCharacter;
    std::string secondCharacter;
    engine::WeakPtr<GameSkeleton> firstSkeleton;
    engine::WeakPtr<GameSkeleton> secondSkeleton;
    engine::WeakPtr<engine::Sprite> firstBubble;
    engine::WeakPtr<engine::Sprite> secondBubble;
    std::array<engine::WeakPtr<engine::Label>, 8> firstBubbleLines{};
    std::array<engine::WeakPtr<engine::Label>, 8> secondBubbleLines{};
    engine::WeakPtr<engine::Sprite> skipButton;

protected:
    // Where the single-speaker page's bubble stands and when it grows, and
    // how the two pages differ in building the second bubble's labels.
    struct Layout {
        engine::Point singleBubble;
        float singleBubbleDelay = 0;
        bool secondLabelsFromOwnBubble = false;
        float secondBubbleGrow = 1.0f;
    };

    // The first steps of init: the screen's analytics, no promotion, keys
    // and touch off (the back key comes back after 3.0 s).
    void openPage(const char* screen);
    // The rest of init once `background` is in place: narrators, bubbles,
    // texts, the voice sequence (ending in View_Redirect), the skip button,
    // the entry sounds, and the line effects (1.0 s) and touch (0.3 s).
    void buildPage(const Content& content, const Layout& layout);

private:
    void setCharacters(const Content& content);
    void buildSpeakers(const Layout& layout);
    void buildLabels(const Layout& layout);
    void fillTexts(const Content& content);
    void startVoiceSequence(const Content& content);
    void buildSkipButton();
    // "Tool entry.mp3" at 0.5 s and 2.2 s.
    void runEntrySounds();
    // Updates touchPoint from the first touch; true if it lies on the skip button.
    bool touchHitsSkip(const std::vector<engine::Touch*>& touches);

    LabelTiming timing_;
    float secondBubbleGrow_ = 1.0f;
};

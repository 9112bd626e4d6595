#pragma once
// The narrated page that closes a story level. Not a scene: the finished
// level (or its dress-up finale) adds it as a child over itself, and the
// level stays visible behind it. When its voice sequence ends, or the skip
// button is tapped, it replaces the whole running scene by the level map
// with a 1.0 s round fade. It reacts to no key: the level scene's back key
// applies.

#include "kit/GameLayer.h"
#include "shell/StoryPage.h"

class Common_Ending_Story : public GameLayer<Common_Ending_Story, StoryPage> {
public:
    bool init() override;

    void keyBackClicked() override {}

    // To the level map with a 1.0 s round fade. No sound.
    void View_Redirect() override;
};

#pragma once
// The narrated story page that opens each of the ten story levels, and the
// level-to-scene table through which every level is started by number.
//
// The page shows the level's story background, one or two narrators walking
// in, speech bubbles filling line by line and a skip button, while two voice
// lines play on the background's action sequence. When the second line ends,
// or the skip button is tapped, View_Redirect starts the level's scene
// (without a transition). The back key (live from 3.0 s) returns to the level
// map with a 1.0 s round fade; the page created for a level outside 1 to 10
// goes back to the level map at once.

#include <engine/scene/scene.h>

#include "kit/GameLayer.h"
#include "shell/StoryPage.h"

class Common_Starting_Story : public GameLayer<Common_Starting_Story, StoryPage> {
public:
    bool init() override;

    void keyBackClicked() override;

    // Plays "P5_tap button.mp3" and replaces the running scene by the scene
    // of Which_Level (levelScene); for a level outside 1 to 12 only the
    // sound plays.
    void View_Redirect() override;
    void onEnterTransitionDidFinish() override;

private:
    void leaveForLevelMap();
    // Created for a level that has no story page.
    bool noPage_ = false;
};

// The level-to-scene table: 1 Phase1, 2 Phase_2, 3 Phase_3, 4 Phase_4,
// 5 and 8 Phase5, 6 Phase_6, 7 Phase7, 9 Phase_9, 10 Phase_10,
// 11 Paint_Images, 12 Dress_Up; null for any other level.
engine::Scene* levelScene(int level);

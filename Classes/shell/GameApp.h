#pragma once
// The application: started once by the host, then paused and resumed with it.
//
// The launch fixes the design space, fills the palette, resets the skeleton
// cache's bookkeeping, settles the language, resets the banner room and runs
// the splash screen. Nothing of the game is saved across runs but the
// settings it writes.

class GameApp {
public:
    GameApp();
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The one application object, or null before it is created.
    static GameApp* getInstance();

    // Called once when the engine starts; always true.
    bool launch();
    // The host went to the background / came back: the frame loop and all
    // sound stop and resume. The showing scene simply continues.
    void enterBackground();
    void enterForeground();

    // The device's language as an index of DeviceLanguageCodes.
    int getCurrentLanguageID() const;
};

// The number of skeleton-cache entries the launch reset visits at most: the
// cache cannot hold more.
constexpr int SkeletonCacheCapacity = 200;

// Forgets which atlas files the previous launch had cached: every name stored
// under "1000", "1001", ... up to "SpineResetData" gets its "SpineDataFlag_"
// cleared, then the bookkeeping starts over ("SpineIndex" 1,
// "IsAppOpenFirsTime_Spine" false, "SpineResetData" 1000).
void resetSkeletonCacheBookkeeping();

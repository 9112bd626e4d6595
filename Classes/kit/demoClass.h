#pragma once
// The bridge to the phone's host: promotion overlay, adverts, multi-touch,
// language, share sheet and gallery. Static operations over the engine's
// host interface; a host that lacks a method makes the call do nothing.

#include <string>

class demoClass {
public:
    demoClass() = delete;

    static void VEYPromotion_ShowMoreButton();
    static void VEYPromotion_HideMoreButton();
    static void VEYPromotion_ShowHomeScreenPopup(bool on);
    // Tells the host the language number as decimal text.
    static void My_LanguageCodeIs(int id);
    // Lets the host's activity act on the back key after the game did.
    static void HandOverBackKey();

    static void ShowFullScreenAd();
    static void setMultiTouchOn(bool on);

    // Shares "Image_Save.png" from the writable folder.
    static void Open_Share_Sheet();
    static void saveToGallry(std::string name);

    // Bridge operations the host does not need; they do nothing.
    static void Photo_Save();
    static void Initialize_AdmobBanner();
    static void LoadVEYPromotion();

    // The banner room: squeezes the running scene to the height the banner
    // leaves (ScalePixels) and stores the new scale. Run by the host's
    // banner callback.
    static void ScaleMyView_Global();
};

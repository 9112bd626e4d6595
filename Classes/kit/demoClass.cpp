/*
 * Passes the game's static calls on to the current host, which is looked up anew on each forwarded
 * call, so nothing is stored here. The exceptions are the empty operations and the banner squeeze,
 * which BannerRoom carries out.
 */
#include "kit/demoClass.h"

#include <engine/host/host.h>

#include <string>

#include "kit/BannerRoom.h"

void demoClass::VEYPromotion_ShowMoreButton() { engine::host::current().showMoreButton(); }

void demoClass::VEYPromotion_HideMoreButton() { engine::host::current().hideMoreButton(); }

void demoClass::VEYPromotion_ShowHomeScreenPopup(bool on) { engine::host::current().setHomeScreenPopup(on); }

void demoClass::My_LanguageCodeIs(int id) { engine::host::current().setLanguageCode(std::to_string(id)); }

void demoClass::HandOverBackKey() { engine::host::current().handOverBackKey(); }

void demoClass::ShowFullScreenAd() { engine::host::current().showFullScreenAd(); }

void demoClass::setMultiTouchOn(bool on) { engine::host::current().setMultiTouch(on); }

// The name is fixed, so the picture to share must have been saved under exactly this one.
void demoClass::Open_Share_Sheet() { engine::host::current().openShareSheet("Image_Save.png"); }

void demoClass::saveToGallry(std::string name) { engine::host::current().saveToGallery(name); }

void demoClass::Photo_Save() {}
void demoClass::Initialize_AdmobBanner() {}
void demoClass::LoadVEYPromotion() {}

void demoClass::ScaleMyView_Global() { BannerRoom::squeezeRunningScene(); }

/*
 * Turns the game's requests to the phone's host into static Java calls through callStatic and
 * callStaticString. A request picks a class path from classes_, a method name and a signature,
 * then passes its strings in Java parameter order. True means that the method was found and
 * called, even if it threw; false covers a missing JVM, class or method.
 */
#include "jni_host.h"

#include "jni_support.h"

namespace morrowvale::jni {

namespace {
// The activity's promotion methods hand back the activity itself.
constexpr const char* kActivitySignature = "()Lcom/tindrel/morrowvale/morrowvale;";
constexpr const char* kStringArg = "(Ljava/lang/String;)V";
}  // namespace

bool JniHost::showMoreButton() { return callStatic(classes_.activity, "showMore", kActivitySignature); }

bool JniHost::hideMoreButton() { return callStatic(classes_.activity, "hideMore", kActivitySignature); }

// The host has one method for each state, so the flag picks the name and no argument is passed.
bool JniHost::setHomeScreenPopup(bool on) {
    return callStatic(classes_.activity, on ? "mainScreenTrue" : "mainScreenFalse", kActivitySignature);
}

bool JniHost::setLanguageCode(const std::string& text) {
    return callStatic(classes_.activity, "call_multilang", kStringArg, {text});
}

bool JniHost::handOverBackKey() { return callStatic(classes_.activity, "getInstance", kActivitySignature); }

bool JniHost::showFullScreenAd() { return callStatic(classes_.engineActivity, "showInterstitialAd", "()V"); }

bool JniHost::setMultiTouch(bool on) {
    return callStatic(classes_.surfaceView, on ? "multitouchon" : "multitouchoff", "()V");
}

bool JniHost::openShareSheet(const std::string& file) {
    return callStatic(classes_.bridge, "SaveImageAndroidJNI", kStringArg, {file});
}

bool JniHost::saveToGallery(const std::string& file) {
    return callStatic(classes_.bridge, "SaveImageToGallery", kStringArg, {file});
}

bool JniHost::setTrackerId(const std::string& id) {
    return callStatic(classes_.analytics, "setTrackerWithTrackingId", kStringArg, {id});
}

bool JniHost::sendScreen(const std::string& name) {
    return callStatic(classes_.analytics, "sendScreen", kStringArg, {name});
}

// Both parameters are strings, so the signature lookup cannot catch a swap: message first, then
// title.
bool JniHost::showMessageBox(const std::string& message, const std::string& title) {
    return callStatic(classes_.engineHelper, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                      {message, title});
}

// The found flag is dropped: a missing method, a throw and a null result all give "".
std::string JniHost::deviceLanguage() {
    bool found = false;
    return callStaticString(classes_.engineHelper, "getCurrentLanguage", found);
}

}  // namespace morrowvale::jni

package com.tindrel.morrowvale;

import mvtest.Recorder;

// Stands in for the app's bridge class: share sheet and gallery, and the
// game's native callbacks.
public class AndroidJNI {
    public static void SaveImageAndroidJNI(String file) { Recorder.record("SaveImageAndroidJNI", file); }
    public static void SaveImageToGallery(String file) { Recorder.record("SaveImageToGallery", file); }

    public static native void ScaleMyView(String text);
    public static native void isAdColonyAdAvailable();
    public static native void AdColonyVideoShown();
    public static native void saveShareCallback();

    // Makes the four callbacks from a thread of the host's own, as a phone's
    // advert and banner code would, and waits for it.
    public static void callBackFromHostThread(final String bannerText) throws InterruptedException {
        Thread t = new Thread(() -> {
            ScaleMyView(bannerText);
            isAdColonyAdAvailable();
            AdColonyVideoShown();
            saveShareCallback();
        }, "host-callbacks");
        t.start();
        t.join();
    }
}

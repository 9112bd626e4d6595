package org.morrowvale.engine;

// The host's renderer: it tells the game about its drawing surface and
// drives its frames.
public class EngineRenderer {
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}

package org.morrowvale.engine;

import mvtest.Recorder;

public class EngineGLSurfaceView {
    public static void multitouchon() { Recorder.record("multitouchon"); }
    public static void multitouchoff() { Recorder.record("multitouchoff"); }
}

package org.morrowvale.engine;

import mvtest.Recorder;

public class EngineActivity {
    public static void showInterstitialAd() { Recorder.record("showInterstitialAd"); }
}

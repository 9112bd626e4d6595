package com.tindrel.morrowvale;

import mvtest.Recorder;

// Stands in for the app's activity.
public class morrowvale {
    private static final morrowvale instance = new morrowvale();

    public static morrowvale showMore() { Recorder.record("showMore"); return instance; }
    public static morrowvale hideMore() { Recorder.record("hideMore"); return instance; }
    public static morrowvale mainScreenTrue() { Recorder.record("mainScreenTrue"); return instance; }
    public static morrowvale mainScreenFalse() { Recorder.record("mainScreenFalse"); return instance; }
    public static morrowvale getInstance() { Recorder.record("getInstance"); return instance; }
    public static void call_multilang(String id) { Recorder.record("call_multilang", id); }
}

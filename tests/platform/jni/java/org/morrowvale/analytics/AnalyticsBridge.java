package org.morrowvale.analytics;

import mvtest.Recorder;

public class AnalyticsBridge {
    public static void setTrackerWithTrackingId(String id) { Recorder.record("setTrackerWithTrackingId", id); }
    public static void sendScreen(String name) { Recorder.record("sendScreen", name); }
}

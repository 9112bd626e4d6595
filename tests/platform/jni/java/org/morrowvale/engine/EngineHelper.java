package org.morrowvale.engine;

import mvtest.Recorder;

public class EngineHelper {
    public static String language = "en";

    public static String getCurrentLanguage() { Recorder.record("getCurrentLanguage"); return language; }
    public static void setLanguage(String code) { language = code; }
    public static void showDialog(String message, String title) { Recorder.record("showDialog", message, title); }
}

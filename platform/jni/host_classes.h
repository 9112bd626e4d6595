#pragma once
// The Java classes of the phone's host that the game calls, in JNI's slash
// form. The app's activity and the bridge class are the app's own; the
// engine and analytics classes belong to the host's engine layer.

namespace morrowvale::jni {

struct HostClasses {
    const char* activity = "com/tindrel/morrowvale/morrowvale";
    const char* bridge = "com/tindrel/morrowvale/AndroidJNI";
    const char* engineActivity = "org/morrowvale/engine/EngineActivity";
    const char* surfaceView = "org/morrowvale/engine/EngineGLSurfaceView";
    const char* engineHelper = "org/morrowvale/engine/EngineHelper";
    const char* analytics = "org/morrowvale/analytics/AnalyticsBridge";
};

}  // namespace morrowvale::jni

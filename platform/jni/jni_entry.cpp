#include "jni_entry.h"

#include <engine/base/geometry.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/host/callbacks.h>
#include <engine/render/renderer.h>

#include <chrono>
#include <memory>

#include "jni_host.h"
#include "jni_support.h"
#include "shell/GameApp.h"

namespace {

// Owned for the life of the process, like the surface they stand for.
std::unique_ptr<GameApp> g_app;
std::unique_ptr<engine::Renderer> g_renderer;
std::chrono::steady_clock::time_point g_lastFrame;
bool g_frameClockStarted = false;

void makeRenderer(int width, int height) {
    g_renderer.reset();
    g_renderer = engine::Renderer::createForCurrentContext(width, height);
}

}  // namespace

namespace morrowvale::jni {
bool applicationStarted() { return g_app != nullptr; }

void resetForTests() {
    g_app.reset();
    g_renderer.reset();
    g_frameClockStarted = false;
}
}  // namespace morrowvale::jni

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    morrowvale::jni::setJavaVM(vm);
    engine::host::install(std::make_unique<morrowvale::jni::JniHost>());
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                            jint height) {
    if (!g_app) {
        // First surface of the process: start the game once.
        engine::Director::getInstance()->setFrameSize(
            engine::Size(static_cast<float>(width), static_cast<float>(height)));
        makeRenderer(width, height);
        g_app = std::make_unique<GameApp>();
        g_app->launch();
        return;
    }
    // The host lost its GL context and made a new one: only the GL side is
    // rebuilt (state, shaders, defaults); the game carries on untouched.
    makeRenderer(width, height);
    engine::log("%s", "event_come_to_foreground");
}

JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    const auto now = std::chrono::steady_clock::now();
    float dt = 1.0f / 60;
    if (g_frameClockStarted) dt = std::chrono::duration<float>(now - g_lastFrame).count();
    g_lastFrame = now;
    g_frameClockStarted = true;
    // A long stall (debugger, a slow resume) must not fast-forward the game.
    if (dt < 0) dt = 0;
    if (dt > 0.25f) dt = 0.25f;
    engine::Director::getInstance()->step(dt);
}

JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (g_app) g_app->enterBackground();
}

JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    g_frameClockStarted = false;
    if (g_app) g_app->enterForeground();
}

// The host's callbacks may come from any of its threads: they are queued and
// run on the engine thread at the start of the next frame.
JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_ScaleMyView(JNIEnv* env, jclass, jstring text) {
    engine::host::postCallback(engine::host::CallbackKind::BannerScale,
                               morrowvale::jni::fromJavaString(env, text));
}

JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass) {
    engine::host::postCallback(engine::host::CallbackKind::AdAvailable);
}

JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass) {
    engine::host::postCallback(engine::host::CallbackKind::VideoShown);
}

JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
    engine::host::postCallback(engine::host::CallbackKind::ShareDone);
}

}  // extern "C"

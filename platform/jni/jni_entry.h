#pragma once
// The native entry points the host's Java classes call. The names follow
// the JNI naming rule for the classes that declare them:
//   org.morrowvale.engine.EngineRenderer  nativeInit(int, int), nativeRender(),
//                                         nativeOnPause(), nativeOnResume()
//   com.tindrel.morrowvale.AndroidJNI     static ScaleMyView(String),
//                                         isAdColonyAdAvailable(), AdColonyVideoShown(),
//                                         saveShareCallback()

#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeInit(JNIEnv* env, jclass cls,
                                                                            jint width, jint height);
JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeRender(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeOnPause(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_morrowvale_engine_EngineRenderer_nativeOnResume(JNIEnv* env, jclass cls);

JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_ScaleMyView(JNIEnv* env, jclass cls,
                                                                          jstring text);
JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_isAdColonyAdAvailable(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_AdColonyVideoShown(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_com_tindrel_morrowvale_AndroidJNI_saveShareCallback(JNIEnv* env, jclass cls);

}  // extern "C"

namespace morrowvale::jni {
// True once the first nativeInit has created and launched the game.
bool applicationStarted();
// Forgets the application and the renderer, so that a test can start over.
void resetForTests();
}  // namespace morrowvale::jni

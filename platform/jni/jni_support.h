#pragma once
// Calling static Java methods of the host from the engine thread.
//
// Every call looks its class and method up afresh, converts the string
// arguments, calls, and releases every local reference it made. A class or
// method that cannot be found, or a Java exception thrown by the method, is
// cleared so that the JVM is left in a clean state; the call reports false
// when the method could not be found.

#include <jni.h>

#include <initializer_list>
#include <string>

namespace morrowvale::jni {

// The JVM handed over by JNI_OnLoad (or a test).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's JNIEnv, attaching the thread to the JVM if it is not
// yet. Null (logged once) when there is no JVM.
JNIEnv* currentEnv();

// A Java string from UTF-8; malformed bytes become U+FFFD. Null on failure.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// UTF-8 text of a Java string; "" for null.
std::string fromJavaString(JNIEnv* env, jstring s);

// Calls the static method `name` with signature `signature` of `classPath`
// with string arguments. The signature's return type decides how the call
// is made; any result is dropped. False if the class or method is missing.
bool callStatic(const char* classPath, const char* name, const char* signature,
                std::initializer_list<std::string> args = {});

// Calls a static method "()Ljava/lang/String;" and returns its text;
// `found` tells whether the method existed.
std::string callStaticString(const char* classPath, const char* name, bool& found);

}  // namespace morrowvale::jni

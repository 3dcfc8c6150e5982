#pragma once
// The phone's native entry point. The host's activity declares
//
//   org/pavlet/cpp/AppActivity   static native void nativeInit()   "()V"
//
// and calls it once the native side (this library) is loaded and its view
// is ready; the activity calls it again whenever it builds its view anew.
// Each call writes one debug line under the tag "main" and makes a new
// GameApplication, deleting the previous one first (its scenes, pools and
// services go with it). The engine's phone platform then launches it.
//
// The function is exported under its JNI name and also bound by
// RegisterNatives when the library loads, so either way of finding it works.

#include <jni.h>

class GameApplication;

class AndroidMain {
public:
    static constexpr const char* LOG_TAG = "main";
    static constexpr const char* ENTRY_METHOD = "nativeInit";

    // Binds nativeInit on the host's activity class; false (logged) when the
    // class or its native declaration is missing.
    static bool registerNatives(JNIEnv* env);
    // The application the entry point made last; null before the first
    // call and after destroyApplication().
    static GameApplication* getApplication();
    // Deletes the current application (the activity is gone for good).
    static void destroyApplication();
};

extern "C" {
// The entry point: a new GameApplication in place of any previous one.
JNIEXPORT void JNICALL Java_org_pavlet_cpp_AppActivity_nativeInit(JNIEnv* env, jclass cls);
}

#include "app/android/AndroidMain.h"

#include <memory>

#ifdef __ANDROID__
#include <android/log.h>
#endif

#include "app/GameApplication.h"
#include "app/android/AndroidHost.h"
#include "engine/Log.h"
#include "scene/GamePlayScene.h"

namespace {

std::unique_ptr<GameApplication> gApplication;

void logEntry(const char* line) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, AndroidMain::LOG_TAG, "%s", line);
#else
    // A desktop VM (the tests) has no platform log: the engine's stands in.
    engine::logInfo("%s: %s", AndroidMain::LOG_TAG, line);
#endif
}

}  // namespace

bool AndroidMain::registerNatives(JNIEnv* env) {
    jclass cls = env->FindClass(AndroidHost::APP_CLASS);
    if (cls == nullptr) {
        env->ExceptionClear();
        engine::logWarning("host: class %s not found; the game cannot be started from it",
                           AndroidHost::APP_CLASS);
        return false;
    }
    JNINativeMethod entry{const_cast<char*>(ENTRY_METHOD), const_cast<char*>("()V"),
                          reinterpret_cast<void*>(&Java_org_pavlet_cpp_AppActivity_nativeInit)};
    bool bound = env->RegisterNatives(cls, &entry, 1) == JNI_OK;
    if (!bound) {
        env->ExceptionClear();
        engine::logWarning("host: %s has no native %s ()V", AndroidHost::APP_CLASS, ENTRY_METHOD);
    }
    env->DeleteLocalRef(cls);
    return bound;
}

GameApplication* AndroidMain::getApplication() {
    return gApplication.get();
}

void AndroidMain::destroyApplication() {
    gApplication.reset();
}

extern "C" JNIEXPORT void JNICALL Java_org_pavlet_cpp_AppActivity_nativeInit(JNIEnv* /*env*/,
                                                                             jclass /*cls*/) {
    logEntry("Java_org_pavlet_cpp_AppActivity_nativeInit");
    // The previous application goes before the new one is made: there is
    // one application at a time, and its services are process-wide.
    gApplication.reset();
    GamePlayScene::_firstTimeHints = true;
    GameApplication::Options startup;
    // Until the title scene exists the phone opens on the first level.
    startup.firstScene = [] { return GamePlayScene::createForLevel(1); };
    gApplication = std::make_unique<GameApplication>(std::move(startup));
}

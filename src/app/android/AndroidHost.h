#pragma once
// The host of the phone build: the app's Java layer, reached by static Java
// methods through JNI. Each operation calls one method by class path, name
// and signature:
//
//   org/pavlet/cpp/AdsController  showBanner ()V, hideBanner ()V,
//       hasInterstitial ()Z, showInterstitial ()V, delayShowInterstitial (F)V
//       and (FI)V, hasRewardVideoAds ()Z, showRewardVideoAds (I)V and
//       (Ljava/lang/String;I)V
//   org/pavlet/cpp/AppActivity    sendLevelLog (II)V, restartApp ()V
//   org/pavlet/cpp/CPController   rateApp ()V, exitAlert ()V,
//       showPopWindow ()V, ApkVersion ()Ljava/lang/String;
//
// and the host calls back AdsController.rewardedVideoOnRedward() (a static
// native method, "()V") when a rewarded video was watched to the end. The
// game runs on one thread and takes no locks, so the host must deliver that
// callback on the game's thread (ad networks report on the UI thread: queue
// it to the game's thread first). The callback is bound both by its exported
// name and by RegisterNatives, and ignores its arguments, so a host that
// declares it with parameters still pays.
//
// A class or method that is not there means no call and the empty answer
// (false, 0, empty text); an exception thrown by the host is logged and
// cleared, so it can never leak into the next JNI call.

#include <jni.h>

#include <string>
#include <string_view>

#include "app/Host.h"

class AndroidHost : public Host {
public:
    static const char* const ADS_CLASS;
    static const char* const APP_CLASS;
    static const char* const CP_CLASS;

    explicit AndroidHost(JavaVM* vm);

    // Installs an AndroidHost on vm as the game's host and registers the
    // rewarded-video callback on the host's AdsController class and the
    // entry point on its AppActivity (AndroidMain.h). False
    // (nothing installed) without a VM.
    static bool install(JavaVM* vm);
    // Binds the native callback of AdsController; false when the class is
    // missing.
    static bool registerNatives(JNIEnv* env);

    // Ads
    void showBanner() override;
    void hideBanner() override;
    bool hasInterstitial() override;
    void showInterstitial() override;
    void delayShowInterstitial(float delay) override;
    void delayShowInterstitial(float delay, int kind) override;
    bool hasRewardVideoAds() override;
    void showRewardVideoAds(int kind) override;
    void showRewardVideoAds(const std::string& text, int kind) override;

    // App
    void sendLevelLog(int level, int event) override;
    void restartApp() override;

    // Store page and app functions
    void rateApp() override;
    void exitAlert() override;
    void showPopWindow() override;
    std::string getVersion() override;

    // Call helpers, one per signature. Each looks the static method up,
    // calls it and releases the class reference. False when the method was
    // not found (or the VM is gone); the value forms give 0, false or empty
    // text then. A boolean is true only when the host returns true.
    bool callStaticVoidMethod(const char* cls, const char* method);
    int callStaticIntMethod(const char* cls, const char* method);
    std::string callStaticStringMethod(const char* cls, const char* method);
    bool callStaticBoolMethodBoolean(const char* cls, const char* method);
    bool callStaticVoidMethodWithString(const char* cls, const char* method,
                                        const std::string& text);
    bool callStaticVoidMethodWithStringAndInt(const char* cls, const char* method,
                                              const std::string& text, int value);
    bool callStaticVoidMethodWithInt(const char* cls, const char* method, int value);
    bool callStaticVoidMethodWithFloat(const char* cls, const char* method, float value);
    bool callStaticVoidMethodWithFloatInt(const char* cls, const char* method, float value,
                                          int number);
    bool callStaticVoidMethodWithIntAndInt(const char* cls, const char* method, int first,
                                           int second);

    // Texts between the game's UTF-8 and Java's UTF-16. The JNI's own
    // "UTF" calls speak a modified encoding that differs for NUL and for
    // characters beyond the first 65536, and a byte that is not UTF-8 can
    // stop a checked VM; so the game converts itself. Bytes that start no
    // valid sequence, and unpaired surrogates, become U+FFFD. Null (and an
    // exception cleared) when the VM cannot make the string.
    static jstring newJavaString(JNIEnv* env, std::string_view text);
    static std::string fromJavaString(JNIEnv* env, jstring text);
    static std::u16string utf8ToUtf16(std::string_view text);
    static std::string utf16ToUtf8(std::u16string_view text);

private:
    struct MethodRef {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID method = nullptr;
    };
    // Finds cls.method with signature; on failure clears the Java
    // exception, logs, and returns a MethodRef without a method.
    MethodRef find(const char* cls, const char* method, const char* signature);
    // Releases the class and clears (and logs) an exception the call threw;
    // false when there was one.
    bool finish(MethodRef& ref, const char* cls, const char* method);
    JNIEnv* environment();

    JavaVM* _vm;
};

extern "C" {
// The host's callback: a rewarded video was watched to the end. Its
// arguments carry nothing the game needs.
JNIEXPORT void JNICALL Java_org_pavlet_cpp_AdsController_rewardedVideoOnRedward(JNIEnv* env,
                                                                                jclass cls);
// Installs the Android host when the app loads this library.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}

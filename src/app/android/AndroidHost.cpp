/*
 * Carries the game's host calls over JNI to static methods of three Java classes, and brings the
 * rewarded-video report back. JNI_OnLoad() leads to install(), which makes this object the Host.
 * Outgoing calls share one path: find() gets the thread's environment, the class and the method, a
 * typed helper makes the call, and finish() clears a thrown exception and frees the class
 * reference. A failed lookup is logged and reads as false, 0 or an empty text. Strings cross as
 * UTF-16, converted by the two functions in the middle.
 */
#include "app/android/AndroidHost.h"

#include <pthread.h>

#include <memory>
#include <mutex>

#include "app/TambleBridge.h"
#include "app/android/AndroidMain.h"
#include "engine/Log.h"

// FindClass takes slashes where Java source has dots. The names are resolved at run time, so a
// renamed Java class shows up as a logged warning, not as a build error.
const char* const AndroidHost::ADS_CLASS = "org/pavlet/cpp/AdsController";
const char* const AndroidHost::APP_CLASS = "org/pavlet/cpp/AppActivity";
const char* const AndroidHost::CP_CLASS = "org/pavlet/cpp/CPController";

AndroidHost::AndroidHost(JavaVM* vm) : _vm(vm) {}

bool AndroidHost::install(JavaVM* vm) {
    if (vm == nullptr) return false;
    auto host = std::make_unique<AndroidHost>(vm);
    // Binding comes before the move into setInstance(), which leaves `host` empty. Without an
    // environment the natives stay unbound, but the host is installed all the same and install()
    // still returns true.
    if (JNIEnv* env = host->environment()) {
        registerNatives(env);
        AndroidMain::registerNatives(env);
    }
    Host::setInstance(std::move(host));
    return true;
}

bool AndroidHost::registerNatives(JNIEnv* env) {
    jclass cls = env->FindClass(ADS_CLASS);
    if (cls == nullptr) {
        // FindClass leaves an exception pending, and most JNI calls are forbidden until it is
        // cleared; install() goes on to use the same env.
        env->ExceptionClear();
        engine::logWarning("host: class %s not found; rewarded videos will not pay", ADS_CLASS);
        return false;
    }
    // The JDK's jni.h declares the name and signature as plain char*, hence the casts. "()V" means
    // no arguments and no result.
    JNINativeMethod callback{
        const_cast<char*>("rewardedVideoOnRedward"), const_cast<char*>("()V"),
        reinterpret_cast<void*>(&Java_org_pavlet_cpp_AdsController_rewardedVideoOnRedward)};
    bool bound = env->RegisterNatives(cls, &callback, 1) == JNI_OK;
    if (!bound) {
        env->ExceptionClear();
        engine::logWarning("host: %s has no native rewardedVideoOnRedward ()V", ADS_CLASS);
    }
    env->DeleteLocalRef(cls);
    return bound;
}

namespace {

// A thread the VM did not start is attached on its first call and stays
// attached while it lives; this key detaches it when it ends, because a
// thread that ends attached leaves the VM a dead thread (Android aborts).
pthread_key_t gDetachKey;
// Several threads may attach at the same moment, yet the key must be created once for the whole
// process.
std::once_flag gDetachKeyMade;

// pthread runs this at thread exit with the value stored under the key, here the VM pointer;
// threads that stored none are passed over.
void detachEndingThread(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

}  // namespace

// A JNIEnv is valid only on its own thread, so it is asked for on each call and never stored. A
// thread attached here gets JNI_OK from GetEnv the next time and skips the attaching.
JNIEnv* AndroidHost::environment() {
    if (_vm == nullptr) return nullptr;
    JNIEnv* env = nullptr;
    jint state = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
#ifdef __ANDROID__
        // The phone's jni.h takes the environment pointer as it is.
        if (_vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
        if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            return nullptr;
        }
#endif
        std::call_once(gDetachKeyMade, [] { pthread_key_create(&gDetachKey, detachEndingThread); });
        // Set only for threads attached above. Threads that Java started never get here, so they
        // are not detached behind the VM's back.
        pthread_setspecific(gDetachKey, _vm);
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

// Call helpers

AndroidHost::MethodRef AndroidHost::find(const char* cls, const char* method,
                                         const char* signature) {
    // A null `method` is the failure sign the helpers test, and it means there is nothing left to
    // free. With a method set, `cls` holds a local reference that the caller must give back
    // through finish().
    MethodRef ref;
    ref.env = environment();
    if (ref.env == nullptr) {
        engine::logError("host: no Java VM for %s.%s", cls, method);
        return ref;
    }
    ref.cls = ref.env->FindClass(cls);
    if (ref.cls == nullptr) {
        ref.env->ExceptionClear();
        engine::logWarning("host: class %s not found; %s not called", cls, method);
        return ref;
    }
    ref.method = ref.env->GetStaticMethodID(ref.cls, method, signature);
    if (ref.method == nullptr) {
        ref.env->ExceptionClear();
        engine::logWarning("host: %s has no static %s %s; not called", cls, method, signature);
        // Freed here because the helpers return without calling finish() when there is no method.
        ref.env->DeleteLocalRef(ref.cls);
        ref.cls = nullptr;
    }
    return ref;
}

// Must follow the Java call before its result is used, since a value returned by a method that
// threw means nothing. Local references are freed by hand because a natively attached thread has
// no return to Java that would drop them, and they would pile up.
bool AndroidHost::finish(MethodRef& ref, const char* cls, const char* method) {
    bool clean = true;
    if (ref.env->ExceptionCheck()) {
        ref.env->ExceptionClear();
        engine::logError("host: %s.%s threw; the answer is ignored", cls, method);
        clean = false;
    }
    ref.env->DeleteLocalRef(ref.cls);
    ref.cls = nullptr;
    return clean;
}

// True means the method was found and called, even if it then threw; the other void helpers answer
// the same way.
bool AndroidHost::callStaticVoidMethod(const char* cls, const char* method) {
    MethodRef ref = find(cls, method, "()V");
    if (ref.method == nullptr) return false;
    ref.env->CallStaticVoidMethod(ref.cls, ref.method);
    finish(ref, cls, method);
    return true;
}

// 0 can be Java's own answer or any failure; the caller cannot tell them apart.
int AndroidHost::callStaticIntMethod(const char* cls, const char* method) {
    MethodRef ref = find(cls, method, "()I");
    if (ref.method == nullptr) return 0;
    jint value = ref.env->CallStaticIntMethod(ref.cls, ref.method);
    return finish(ref, cls, method) ? static_cast<int>(value) : 0;
}

std::string AndroidHost::callStaticStringMethod(const char* cls, const char* method) {
    MethodRef ref = find(cls, method, "()Ljava/lang/String;");
    if (ref.method == nullptr) return {};
    auto text = static_cast<jstring>(ref.env->CallStaticObjectMethod(ref.cls, ref.method));
    std::string result;
    // finish() comes first because a string may not be read while an exception is pending. It
    // clears only `cls`, so ref.env is still good for the conversion and the release.
    if (finish(ref, cls, method) && text != nullptr) {
        result = fromJavaString(ref.env, text);
    }
    if (text != nullptr) ref.env->DeleteLocalRef(text);
    return result;
}

bool AndroidHost::callStaticBoolMethodBoolean(const char* cls, const char* method) {
    MethodRef ref = find(cls, method, "()Z");
    if (ref.method == nullptr) return false;
    jboolean value = ref.env->CallStaticBooleanMethod(ref.cls, ref.method);
    // finish() stands on the left of && so that it runs whatever the value; on the right, a false
    // answer would skip it and leak the class reference.
    return finish(ref, cls, method) && value == JNI_TRUE;
}

bool AndroidHost::callStaticVoidMethodWithString(const char* cls, const char* method,
                                                 const std::string& text) {
    MethodRef ref = find(cls, method, "(Ljava/lang/String;)V");
    if (ref.method == nullptr) return false;
    jstring arg = newJavaString(ref.env, text);
    if (arg == nullptr) {
        // No call with an exception pending; the text is simply not sent.
        finish(ref, cls, method);
        return false;
    }
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, arg);
    // DeleteLocalRef is one of the few JNI calls allowed with an exception pending, so it may come
    // before finish() checks for one.
    ref.env->DeleteLocalRef(arg);
    finish(ref, cls, method);
    return true;
}

bool AndroidHost::callStaticVoidMethodWithStringAndInt(const char* cls, const char* method,
                                                       const std::string& text, int value) {
    MethodRef ref = find(cls, method, "(Ljava/lang/String;I)V");
    if (ref.method == nullptr) return false;
    jstring arg = newJavaString(ref.env, text);
    if (arg == nullptr) {
        // No call with an exception pending; the text is simply not sent.
        finish(ref, cls, method);
        return false;
    }
    // Nothing checks varargs against the signature: the order and the types must match
    // "(Ljava/lang/String;I)V" by hand.
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, arg, static_cast<jint>(value));
    ref.env->DeleteLocalRef(arg);
    finish(ref, cls, method);
    return true;
}

bool AndroidHost::callStaticVoidMethodWithInt(const char* cls, const char* method, int value) {
    MethodRef ref = find(cls, method, "(I)V");
    if (ref.method == nullptr) return false;
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, static_cast<jint>(value));
    finish(ref, cls, method);
    return true;
}

bool AndroidHost::callStaticVoidMethodWithFloat(const char* cls, const char* method, float value) {
    MethodRef ref = find(cls, method, "(F)V");
    if (ref.method == nullptr) return false;
    // Varargs promote float to double; JNI reads a jfloat slot as a double.
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, static_cast<jdouble>(value));
    finish(ref, cls, method);
    return true;
}

bool AndroidHost::callStaticVoidMethodWithFloatInt(const char* cls, const char* method, float value,
                                                   int number) {
    MethodRef ref = find(cls, method, "(FI)V");
    if (ref.method == nullptr) return false;
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, static_cast<jdouble>(value),
                                  static_cast<jint>(number));
    finish(ref, cls, method);
    return true;
}

bool AndroidHost::callStaticVoidMethodWithIntAndInt(const char* cls, const char* method, int first,
                                                    int second) {
    MethodRef ref = find(cls, method, "(II)V");
    if (ref.method == nullptr) return false;
    ref.env->CallStaticVoidMethod(ref.cls, ref.method, static_cast<jint>(first),
                                  static_cast<jint>(second));
    finish(ref, cls, method);
    return true;
}

// Texts

std::u16string AndroidHost::utf8ToUtf16(std::string_view text) {
    constexpr char16_t kReplacement = 0xFFFD;
    std::u16string out;
    // Enough for any input: one to three bytes become one unit, four bytes become two, and a bad
    // byte becomes one.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The sequence's length and the smallest code point it may carry,
        // so that overlong forms are refused like any other bad byte.
        std::size_t extra = 0;
        char32_t point = 0;
        char32_t least = 0;
        // The lead's high bits give the length and its low bits start the code point. C3 A9 gives
        // 3, then (3 << 6) | 0x29 = 0xE9. The overlong C0 80 gives 0, below `least`, and is
        // refused.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
            least = 0x10000;
        } else {
            // A continuation byte without a lead (80 to BF), or F8 and above, which start no
            // sequence.
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t taken = 1;
        // Stops early at the end of the text or at a byte that is no continuation, which leaves
        // `taken` short and `whole` false.
        while (taken <= extra && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        bool whole = taken == extra + 1;
        if (!whole || point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            // Only the lead byte is dropped; what follows is read afresh.
            out += kReplacement;
            // A text ending in E2 82 therefore gives two replacements, one for the cut-off lead
            // and one for the stray 82.
            ++i;
            continue;
        }
        if (point >= 0x10000) {
            // A surrogate pair carries 20 bits, ten in each half. 0x1F600 becomes 0xF600, whose
            // upper bits 0x3D give D83D and whose lower bits 0x200 give DE00.
            point -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (point >> 10));
            out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            out += static_cast<char16_t>(point);
        }
        i += taken;
    }
    return out;
}

std::string AndroidHost::utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Only a first guess: a unit can need three bytes, and the string grows as required.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        // A high half counts only with a low half right after it, and the bound is tested before
        // that unit is read. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra ++i
        // skips the low half.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (point >= 0xD800 && point <= 0xDFFF) {
            // Half a pair on its own has no UTF-8 form; the replacement comes out as EF BF BD.
            point = 0xFFFD;
        }
        if (point < 0x80) {
            out += static_cast<char>(point);
        } else if (point < 0x800) {
            out += static_cast<char>(0xC0 | (point >> 6));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            // Four, six and six bits: 0x20AC gives E2 82 AC.
            out += static_cast<char>(0xE0 | (point >> 12));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            // A pair reaches 0x10FFFF at most, so this byte is never above F4.
            out += static_cast<char>(0xF0 | (point >> 18));
            out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return out;
}

// NewStringUTF would expect modified UTF-8, which spells characters above 0xFFFF differently, so
// the text goes over as UTF-16. The caller owns the local reference; on null the exception is
// already cleared.
jstring AndroidHost::newJavaString(JNIEnv* env, std::string_view text) {
    std::u16string units = utf8ToUtf16(text);
    // The cast below reads char16_t units as jchar, which needs equal sizes.
    static_assert(sizeof(jchar) == sizeof(char16_t));
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    if (made == nullptr) {
        env->ExceptionClear();
        engine::logError("host: no room for a Java string of %zu bytes", text.size());
    }
    return made;
}

std::string AndroidHost::fromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (units == nullptr) {
        env->ExceptionClear();
        return {};
    }
    // The length is passed along because the characters need not end in a zero. They are copied
    // into `out` before the release, after which `units` is invalid.
    std::string out =
        utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), length));
    env->ReleaseStringChars(text, units);
    return out;
}

// Ads

void AndroidHost::showBanner() {
    callStaticVoidMethod(ADS_CLASS, "showBanner");
}
void AndroidHost::hideBanner() {
    callStaticVoidMethod(ADS_CLASS, "hideBanner");
}

bool AndroidHost::hasInterstitial() {
    // A failed call also reads as false, so no ad is reported ready.
    return callStaticBoolMethodBoolean(ADS_CLASS, "hasInterstitial");
}

void AndroidHost::showInterstitial() {
    callStaticVoidMethod(ADS_CLASS, "showInterstitial");
}

void AndroidHost::delayShowInterstitial(float delay) {
    callStaticVoidMethodWithFloat(ADS_CLASS, "delayShowInterstitial", delay);
}

void AndroidHost::delayShowInterstitial(float delay, int kind) {
    // Java has two methods of this name; the signature "(FI)V" picks this one, and "(F)V" the one
    // above.
    callStaticVoidMethodWithFloatInt(ADS_CLASS, "delayShowInterstitial", delay, kind);
}

bool AndroidHost::hasRewardVideoAds() {
    return callStaticBoolMethodBoolean(ADS_CLASS, "hasRewardVideoAds");
}

void AndroidHost::showRewardVideoAds(int kind) {
    callStaticVoidMethodWithInt(ADS_CLASS, "showRewardVideoAds", kind);
}

void AndroidHost::showRewardVideoAds(const std::string& text, int kind) {
    // Text first, then the kind; the signature tells it from the overload that takes the kind
    // alone.
    callStaticVoidMethodWithStringAndInt(ADS_CLASS, "showRewardVideoAds", text, kind);
}

// App

void AndroidHost::sendLevelLog(int level, int event) {
    callStaticVoidMethodWithIntAndInt(APP_CLASS, "sendLevelLog", level, event);
}

void AndroidHost::restartApp() {
    callStaticVoidMethod(APP_CLASS, "restartApp");
}

// Store page and app functions

void AndroidHost::rateApp() {
    callStaticVoidMethod(CP_CLASS, "rateApp");
}
void AndroidHost::exitAlert() {
    callStaticVoidMethod(CP_CLASS, "exitAlert");
}
void AndroidHost::showPopWindow() {
    callStaticVoidMethod(CP_CLASS, "showPopWindow");
}
std::string AndroidHost::getVersion() {
    // The Java method's name differs from this one; the text is empty when the call fails.
    return callStaticStringMethod(CP_CLASS, "ApkVersion");
}

// Entry points the Java side calls

extern "C" JNIEXPORT void JNICALL
Java_org_pavlet_cpp_AdsController_rewardedVideoOnRedward(JNIEnv* /*env*/, jclass /*cls*/) {
    // Runs on the Java thread that makes the report, straight through to the game's handler.
    TambleBridge::onRewardedVideoFinished();
}

// The VM calls this once the library is loaded, before Java can use its natives. The version
// returned is the one environment() asks GetEnv for; the VM refuses the library if it does not
// support it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    AndroidHost::install(vm);
    return JNI_VERSION_1_6;
}

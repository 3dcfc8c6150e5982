/*
 * Runs the Android host against a real Java VM whose recorder class writes down calls that arrive,
 * so a test can compare what Java received with what C++ asked for. The fixture shares one VM,
 * gives every test a fresh host, and reads the recording with take(), which also empties it. After
 * a test the text printed by the VM must be empty, which turns a misuse found by checked JNI into
 * a failure. Later tests install the host for the whole process and go through the game's bridge,
 * the reward callback, a second thread and the native entry point.
 */
#include "app/android/AndroidHost.h"

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/AdsControl.h"
#include "app/DesktopHost.h"
#include "app/GameApplication.h"
#include "app/TambleBridge.h"
#include "app/android/AndroidMain.h"
#include "dialogs/CoinShopDialog.h"
#include "engine/Application.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "meta/GameData.h"

namespace {

// Everything the VM prints, so that a test can fail on a JNI misuse the
// checked mode reported instead of letting it scroll by.
std::string& vmOutput() {
    // Built on first use and shared by the VM's print hook, which appends to it, and the fixture,
    // which clears it before a test and compares it afterwards.
    static std::string text;
    return text;
}

// The VM calls this in place of vfprintf, so the signature and calling convention must match that
// function. The stream is ignored, and the result is the length of the full text, as vfprintf
// would give it, even when the stored copy was cut.
extern "C" jint JNICALL collectVmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char line[2048];
    int length = std::vsnprintf(line, sizeof line, format, args);
    // vsnprintf returns the length the whole text would need, which can exceed the buffer. A
    // message of 3000 characters is kept as its first 2047, so the append never reads past the
    // array; a negative result means a format error and adds nothing.
    if (length > 0) vmOutput().append(line, std::min<std::size_t>(sizeof line - 1, length));
    return length;
}

// One VM for the whole program: a process can create only one.
JavaVM* sharedVm() {
    // The initialiser runs once. A failed start is remembered as null as well, so later tests stop
    // at the assertion in SetUp instead of trying to create a VM again.
    static JavaVM* vm = [] {
        // The options keep bare pointers, so this string has to stay alive until JNI_CreateJavaVM
        // has returned.
        std::string classPath = std::string("-Djava.class.path=") + SUGARLOOM_JNI_CLASSES;
        JavaVMOption options[4];
        options[0].optionString = classPath.data();
        // Every JNI call is checked: a call made with an exception pending
        // or with a wrong argument type stops the VM.
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        // The VM leaves the process's signal handlers alone.
        options[2].optionString = const_cast<char*>("-Xrs");
        // This option is recognised by its name alone; the function to call travels in extraInfo.
        options[3].optionString = const_cast<char*>("vfprintf");
        options[3].extraInfo = reinterpret_cast<void*>(&collectVmOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 4;
        args.options = options;
        // An option the VM does not know makes creation fail, so the checks asked for above cannot
        // be dropped in silence.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return static_cast<JavaVM*>(nullptr);
        }
        // The environment obtained here is not kept: SetUp asks the VM for the current thread's
        // one.
        return created;
    }();
    return vm;
}

// Gives a test a running VM, its thread's JNI environment and a new host that is not installed as
// the process-wide instance. Tests that go through the bridge have to call AndroidHost::install
// themselves.
class AndroidHostTest : public ::testing::Test {
protected:
    // The Java fields are static and outlive a test, so they are put back to known values first.
    // Left-over calls are then dropped, and the VM's output is cleared last so that start-up
    // messages and the set-up's own JNI work are not blamed on the test.
    void SetUp() override {
        vm = sharedVm();
        ASSERT_NE(vm, nullptr) << "the Java VM did not start";
        // GetEnv succeeds only on a thread already attached to the VM. The thread that created the
        // VM is attached, and the tests run on that one.
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
        host = std::make_unique<AndroidHost>(vm);
        setBool(AndroidHost::ADS_CLASS, "interstitialReady", false);
        setBool(AndroidHost::ADS_CLASS, "videoReady", false);
        setBool("org/pavlet/cpp/Recorder", "throwNext", false);
        setVersion("1.4.2");
        take();
        vmOutput().clear();
    }

    // Looks at the VM's output before the resets, then drops the process-wide host, game data and
    // store, so that the next test does not inherit an installed host or earned coins.
    void TearDown() override {
        EXPECT_EQ(vmOutput(), "") << "the checked JNI mode reported a misuse";
        Host::setInstance(nullptr);
        GameData::resetInstance();
        engine::KeyValueStore::resetInstance();
    }

    // Reads what the stand-in classes recorded, by plain JNI so that the
    // helpers under test do not check themselves.
    std::string take() {
        // The recording is one text with calls joined by "|" and arguments separated by spaces; it
        // is empty when nothing was called. Reading it also clears it, so two takes in a row do
        // not show the same call twice.
        jclass cls = env->FindClass("org/pavlet/cpp/Recorder");
        EXPECT_NE(cls, nullptr);
        jmethodID method = env->GetStaticMethodID(cls, "take", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        // Few JNI functions may be used while an exception is pending, so it is printed and
        // cleared before anything else, and the caller gets an empty recording.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "Recorder.take threw";
            return {};
        }
        std::string calls = toUtf8(text);
        // A native thread that does not return to Java keeps its local references until it
        // detaches, so they are released by hand here and in the other helpers.
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return calls;
    }

    // Java's UTF-16 as UTF-8, written here again so that the host's own
    // conversion is not checked against itself.
    std::string toUtf8(jstring text) {
        // The units are not promised to end in a zero, so the loop relies on GetStringLength. That
        // also lets a NUL inside the text come through.
        const jchar* units = env->GetStringChars(text, nullptr);
        std::string out;
        jsize length = env->GetStringLength(text);
        for (jsize i = 0; i < length; ++i) {
            std::uint32_t point = units[i];
            if (point >= 0xD800 && point < 0xDC00 && i + 1 < length) {
                // Joins a surrogate pair and steps over its second unit. D83C DF6D gives 10000 +
                // (3C << 10) + 36D = 1F36D, all in hex. The length test above keeps the read of
                // the second unit inside the string.
                point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00u);
            }
            // The size of the code point picks one to four bytes: the first byte carries the
            // length mark and the top bits, the others six bits each. E9 becomes C3 A9, and 1F36D
            // becomes F0 9F 8D AD.
            if (point < 0x80) {
                out += static_cast<char>(point);
            } else if (point < 0x800) {
                out += {static_cast<char>(0xC0 | (point >> 6)),
                        static_cast<char>(0x80 | (point & 0x3F))};
            } else if (point < 0x10000) {
                out += {static_cast<char>(0xE0 | (point >> 12)),
                        static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (point & 0x3F))};
            } else {
                out += {static_cast<char>(0xF0 | (point >> 18)),
                        static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                        static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (point & 0x3F))};
            }
        }
        // Each GetStringChars needs its release; the result is already a separate copy by then.
        env->ReleaseStringChars(text, units);
        return out;
    }

    // Sets a static boolean field that steers the Java side's next answers. The assertions leave
    // only this helper, so after a wrong class or field name the calling test still runs on.
    void setBool(const char* className, const char* field, bool value) {
        jclass cls = env->FindClass(className);
        ASSERT_NE(cls, nullptr) << className;
        jfieldID id = env->GetStaticFieldID(cls, field, "Z");
        ASSERT_NE(id, nullptr) << field;
        env->SetStaticBooleanField(cls, id, value ? JNI_TRUE : JNI_FALSE);
        env->DeleteLocalRef(cls);
    }

    // A null argument stores a Java null, the case where the host has no text to convert.
    // NewStringUTF reads Java's modified UTF-8, which equals plain UTF-8 for the texts used here
    // but not for characters beyond FFFF.
    void setVersion(const char* version) {
        jclass cls = env->FindClass(AndroidHost::CP_CLASS);
        jfieldID id = env->GetStaticFieldID(cls, "version", "Ljava/lang/String;");
        jstring text = version ? env->NewStringUTF(version) : nullptr;
        env->SetStaticObjectField(cls, id, text);
        if (text) env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
    }

    // Both pointers are borrowed: the VM stays up for the other tests, and env may be used only on
    // the thread that ran SetUp.
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    // Belongs to the fixture and is destroyed after TearDown has run.
    std::unique_ptr<AndroidHost> host;
};

// Java methods are looked up by name and signature together, so the two delay calls and the two
// video calls must each land on their own overload. The recorded arguments show which one was
// reached.
TEST_F(AndroidHostTest, EveryHostCallReachesItsJavaMethodWithItsArguments) {
    struct Case {
        const char* label;
        std::function<void(Host&)> call;
        const char* recorded;
    };
    // 2.5 and 0.75 have exact binary forms, so Java prints them without rounding digits and the
    // texts can be compared as they are.
    const Case cases[] = {
        {"showBanner", [](Host& h) { h.showBanner(); }, "showBanner"},
        {"hideBanner", [](Host& h) { h.hideBanner(); }, "hideBanner"},
        {"showInterstitial", [](Host& h) { h.showInterstitial(); }, "showInterstitial"},
        {"delay (F)V", [](Host& h) { h.delayShowInterstitial(2.5f); }, "delayShowInterstitial 2.5"},
        {"delay (FI)V", [](Host& h) { h.delayShowInterstitial(0.75f, 3); },
         "delayShowInterstitial 0.75 3"},
        {"video (I)V", [](Host& h) { h.showRewardVideoAds(1); }, "showRewardVideoAds 1"},
        {"video (Ljava/lang/String;I)V", [](Host& h) { h.showRewardVideoAds("金币 x50", 2); },
         "showRewardVideoAds 金币 x50 2"},
        {"sendLevelLog", [](Host& h) { h.sendLevelLog(12, 1); }, "sendLevelLog 12 1"},
        {"sendLevelLog negative", [](Host& h) { h.sendLevelLog(-1, 2); }, "sendLevelLog -1 2"},
        {"restartApp", [](Host& h) { h.restartApp(); }, "restartApp"},
        {"rateApp", [](Host& h) { h.rateApp(); }, "rateApp"},
        {"exitAlert", [](Host& h) { h.exitAlert(); }, "exitAlert"},
        {"showPopWindow", [](Host& h) { h.showPopWindow(); }, "showPopWindow"},
    };
    // Taking the recording after each row ties a missing, doubled or wrong call to the label of
    // the row that made it.
    for (const Case& c : cases) {
        c.call(*host);
        EXPECT_EQ(take(), c.recorded) << c.label;
    }
}

// The two flags are raised one after the other, so an answer read from the wrong method would show
// up.
TEST_F(AndroidHostTest, ReadinessAnswersAreTrueOnlyWhenTheHostSaysTrue) {
    EXPECT_FALSE(host->hasInterstitial());
    EXPECT_FALSE(host->hasRewardVideoAds());
    setBool(AndroidHost::ADS_CLASS, "interstitialReady", true);
    EXPECT_TRUE(host->hasInterstitial());
    EXPECT_FALSE(host->hasRewardVideoAds());
    setBool(AndroidHost::ADS_CLASS, "videoReady", true);
    EXPECT_TRUE(host->hasRewardVideoAds());
    // Five questions leave five entries: each one went to Java again, and no earlier answer was
    // reused.
    EXPECT_EQ(take(),
              "hasInterstitial|hasRewardVideoAds|hasInterstitial|hasRewardVideoAds|"
              "hasRewardVideoAds");
}

// The version is changed between calls and each call is recorded, so the text is fetched anew
// every time. A Java null comes back as an empty string, the same answer as for a failed call.
TEST_F(AndroidHostTest, VersionTextComesBackAndANullStringIsEmpty) {
    EXPECT_EQ(host->getVersion(), "1.4.2");
    setVersion("2.0 测试版");
    EXPECT_EQ(host->getVersion(), "2.0 测试版");
    setVersion(nullptr);
    EXPECT_EQ(host->getVersion(), "");
    EXPECT_EQ(take(), "ApkVersion|ApkVersion|ApkVersion");
}

// Calls the generic helpers directly, including the int answer that the named host methods above
// do not use.
TEST_F(AndroidHostTest, TheOtherCallHelpersPassTheirShapes) {
    const char* app = AndroidHost::APP_CLASS;
    EXPECT_EQ(host->callStaticIntMethod(app, "lives"), 4);
    // The Java side records a note as the hex code points it received, so "hi" appears as 68 69.
    EXPECT_TRUE(host->callStaticVoidMethodWithString(app, "note", "hi"));
    EXPECT_TRUE(host->callStaticVoidMethodWithInt(app, "count", -7));
    EXPECT_TRUE(host->callStaticVoidMethodWithIntAndInt(app, "sendLevelLog", 3, 0));
    EXPECT_EQ(take(), "lives|note 68 69|count -7|sendLevelLog 3 0");
}

// Texts go both ways as real Unicode: Java's own encoding differs from UTF-8
// for characters beyond the first 65536 and for NUL, and bytes that are not
// UTF-8 at all (a damaged string table) must not stop the VM.
TEST_F(AndroidHostTest, TextsCrossAsUnicodeWhateverTheyHold) {
    // points is what Java saw, as hex code points, and back is the UTF-8 that returns. Checking
    // both ends keeps two conversions that are wrong in opposite ways from cancelling out.
    struct Case {
        const char* label;
        std::string text;
        const char* points;
        std::string back;
    };
    // EF BF BD is the UTF-8 form of FFFD, the replacement character. Every byte that fits no valid
    // sequence gets its own, so the two bytes left of a cut character give two. The literals are
    // split before "b" because a hex escape would take that letter as another digit, and the NUL
    // case passes its length because a plain literal would end there.
    const Case cases[] = {
        {"ASCII", "ok", "note 6f 6b", "ok"},
        {"two and three bytes", "é第", "note e9 7b2c", "é第"},
        {"four bytes", "🍭", "note 1f36d", "🍭"},
        {"a NUL inside", std::string("a\0b", 3), "note 61 0 62", std::string("a\0b", 3)},
        {"a stray byte",
         "a\xFF"
         "b",
         "note 61 fffd 62",
         "a\xEF\xBF\xBD"
         "b"},
        {"a cut sequence", "x\xE7\xAC", "note 78 fffd fffd", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "note fffd fffd", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an encoded surrogate", "\xED\xA0\x80", "note fffd fffd fffd",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", "", "note", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(host->callStaticVoidMethodWithString(AndroidHost::APP_CLASS, "note", c.text))
            << c.label;
        // Reads back the text stored by the call just before, so this order matters. Reading it
        // adds no entry to the recording.
        EXPECT_EQ(host->callStaticStringMethod(AndroidHost::APP_CLASS, "lastNote"), c.back)
            << c.label;
        EXPECT_EQ(take(), c.points) << c.label;
    }
    // A surrogate without its partner has no UTF-8 form and becomes the replacement character,
    // both in the middle of the text and at its very end.
    EXPECT_EQ(host->callStaticStringMethod(AndroidHost::APP_CLASS, "loneSurrogate"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // The same conversion has to hold on a public host call, with a number passed after the text.
    host->showRewardVideoAds("🍭 x5", 1);
    EXPECT_EQ(take(), "showRewardVideoAds 🍭 x5 1");
}

// Covers a class that is missing, a method that is missing, and a method that exists with another
// signature. Each helper has its own empty answer: false, 0 or an empty string.
TEST_F(AndroidHostTest, AMissingClassOrMethodMeansNoCallAndTheEmptyAnswer) {
    engine::LogCapture capture;
    EXPECT_FALSE(host->callStaticVoidMethod("org/pavlet/cpp/Nowhere", "showBanner"));
    EXPECT_FALSE(host->callStaticVoidMethod(AndroidHost::ADS_CLASS, "noSuchMethod"));
    // The right name with the wrong signature is not the method either.
    EXPECT_FALSE(host->callStaticVoidMethodWithInt(AndroidHost::ADS_CLASS, "showBanner", 1));
    // The return type is part of a JNI signature, so asking a void method for a boolean, an int or
    // a string finds nothing.
    EXPECT_FALSE(host->callStaticBoolMethodBoolean(AndroidHost::ADS_CLASS, "showBanner"));
    EXPECT_EQ(host->callStaticIntMethod(AndroidHost::CP_CLASS, "rateApp"), 0);
    EXPECT_EQ(host->callStaticStringMethod(AndroidHost::APP_CLASS, "restartApp"), "");
    EXPECT_FALSE(host->callStaticVoidMethodWithFloat(AndroidHost::CP_CLASS, "rateApp", 1.0f));
    EXPECT_FALSE(host->callStaticVoidMethodWithFloatInt(AndroidHost::CP_CLASS, "rateApp", 1.0f, 1));
    EXPECT_FALSE(host->callStaticVoidMethodWithString(AndroidHost::CP_CLASS, "rateApp", "x"));
    EXPECT_FALSE(
        host->callStaticVoidMethodWithStringAndInt(AndroidHost::CP_CLASS, "rateApp", "x", 1));
    EXPECT_FALSE(host->callStaticVoidMethodWithIntAndInt(AndroidHost::CP_CLASS, "rateApp", 1, 1));
    // An empty recording proves that no lookup fell back to the method with the same name.
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(capture.contains("org/pavlet/cpp/Nowhere")) << capture.text();
    EXPECT_TRUE(capture.contains("noSuchMethod")) << capture.text();
    // A failed lookup raises a Java error inside the VM. Left pending, it would make the next JNI
    // call a misuse, so the host has to clear it.
    EXPECT_FALSE(env->ExceptionCheck()) << "a failed lookup must not leave an exception pending";
    // The host still answers afterwards.
    host->showBanner();
    EXPECT_EQ(take(), "showBanner");
}

// throwNext spends itself on one call, so it is set again before each call that should throw; the
// last call here goes through without it.
TEST_F(AndroidHostTest, AnExceptionFromTheHostIsClearedAndTheAnswerIsEmpty) {
    engine::LogCapture capture;
    // With the flag raised the normal answer would be true, so the false below can only come from
    // the exception.
    setBool(AndroidHost::ADS_CLASS, "interstitialReady", true);
    setBool("org/pavlet/cpp/Recorder", "throwNext", true);
    EXPECT_FALSE(host->hasInterstitial());
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(capture.contains("threw")) << capture.text();
    setBool("org/pavlet/cpp/Recorder", "throwNext", true);
    EXPECT_EQ(host->getVersion(), "");
    setBool("org/pavlet/cpp/Recorder", "throwNext", true);
    host->sendLevelLog(5, 0);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(host->hasInterstitial());
    // The calls that threw are listed too, which shows that they reached Java and did not fail at
    // the lookup.
    EXPECT_EQ(take(), "hasInterstitial|ApkVersion|sendLevelLog 5 0|hasInterstitial");
}

// The bridge is static and uses whichever host is installed. Some names change on the way:
// sendUMEvent arrives as sendLevelLog and exitCP as exitAlert.
TEST_F(AndroidHostTest, TheBridgeAndTheAdControlGoThroughTheInstalledHost) {
    ASSERT_TRUE(AndroidHost::install(vm));
    TambleBridge::showBanner();
    TambleBridge::hideBanner();
    TambleBridge::sendUMEvent(7, 0);
    TambleBridge::sendUMEvent(7, 2);
    // Even a zero second argument selects the two-argument form, recorded as "1.5 0".
    AdsControl::delayFullAds(1.5f, 0);
    TambleBridge::showRewardVideoAds(1);
    TambleBridge::rateApp();
    TambleBridge::exitCP();
    TambleBridge::showPopWindow();
    EXPECT_FALSE(TambleBridge::hasInterstitialAd());
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds());
    EXPECT_EQ(TambleBridge::getVersion(), "1.4.2");
    EXPECT_EQ(take(),
              "showBanner|hideBanner|sendLevelLog 7 0|sendLevelLog 7 2|delayShowInterstitial 1.5 "
              "0|showRewardVideoAds 1|rateApp|exitAlert|showPopWindow|hasInterstitial|"
              "hasRewardVideoAds|ApkVersion");
    // Without a VM there is nothing to call into, so install reports failure.
    EXPECT_FALSE(AndroidHost::install(nullptr));
}

// Follows a reward from Java back into native code: finishVideo calls the bound native method, the
// bridge passes it to the installed handler, and the handler pays the coins.
TEST_F(AndroidHostTest, AVideoWatchedToTheEndPaysFiftyCoins) {
    // The in-memory store is opened before GameData is first used, so the balance starts from this
    // store.
    engine::KeyValueStore::openInMemory();
    ASSERT_TRUE(AndroidHost::install(vm));
    // As start-up installs it: the coin shop pays the video.
    TambleBridge::setRewardHandler(&CoinShopDialog::rewardedVideoFinish);
    int before = GameData::getInstance()->getCoin();
    jclass cls = env->FindClass(AndroidHost::ADS_CLASS);
    ASSERT_NE(cls, nullptr);
    jmethodID finish = env->GetStaticMethodID(cls, "finishVideo", "()V");
    ASSERT_NE(finish, nullptr);
    env->CallStaticVoidMethod(cls, finish);
    // Calling a native method that has no binding raises a Java error, which would be pending
    // here.
    ASSERT_FALSE(env->ExceptionCheck()) << "the native callback is not bound";
    env->CallStaticVoidMethod(cls, finish);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(cls);
    // Two finished videos at 50 coins each give before + 100. The next check reads the store
    // itself, so a payment held only in memory would fail.
    EXPECT_EQ(GameData::getInstance()->getCoin(), before + 100);
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getIntegerForKey("coin"), before + 100);
    EXPECT_EQ(take(), "finishVideo|finishVideo");
    // TearDown does not reset the handler, so the test removes it itself.
    TambleBridge::setRewardHandler(nullptr);
}

// Runs host calls on a plain C++ thread and compares the VM's thread count before, during and
// after it.
TEST_F(AndroidHostTest, AThreadTheVmDoesNotKnowIsAttachedOnItsFirstCallAndDetachedWhenItEnds) {
    // Asked on the calling thread's own environment: an environment
    // belongs to one thread.
    auto threads = [this] {
        // Fetches the environment of whichever thread runs the lambda and returns -1 when that
        // thread is not attached, a value no real count can have.
        JNIEnv* own = nullptr;
        if (vm->GetEnv(reinterpret_cast<void**>(&own), JNI_VERSION_1_6) != JNI_OK) return -1;
        jclass cls = own->FindClass("org/pavlet/cpp/Recorder");
        jmethodID count = own->GetStaticMethodID(cls, "threadCount", "()I");
        jint n = own->CallStaticIntMethod(cls, count);
        if (own->ExceptionCheck()) {
            own->ExceptionClear();
            n = -1;
        }
        own->DeleteLocalRef(cls);
        return static_cast<int>(n);
    };
    const int before = threads();
    int during = 0;
    std::string seen;
    std::thread other([&] {
        // The first host call has to attach this thread; the GetEnv below only looks and would not
        // attach it.
        host->rateApp();
        JNIEnv* attached = nullptr;
        seen = vm->GetEnv(reinterpret_cast<void**>(&attached), JNI_VERSION_1_6) == JNI_OK
                   ? "attached"
                   : "detached";
        during = threads();
        host->exitAlert();  // the second call reuses the attachment
    });
    // The join makes the values written by the thread readable here, and its clean-up at exit,
    // detaching included, has finished by then.
    other.join();
    EXPECT_EQ(seen, "attached");
    // Exactly one more, so neither the host call nor the count itself attached a second thread.
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(threads(), before) << "the ended thread was left attached";
    EXPECT_EQ(take(), "rateApp|exitAlert");
}

// What the activity does when its view is ready: the entry point, through
// the VM's own binding of the native method.
void callEntryPoint(JNIEnv* env) {
    // Uses the environment it is given, which must belong to the calling thread. A failed
    // assertion leaves only this function, so the test goes on and relies on its own checks of the
    // application.
    jclass cls = env->FindClass(AndroidHost::APP_CLASS);
    ASSERT_NE(cls, nullptr);
    jmethodID entry = env->GetStaticMethodID(cls, AndroidMain::ENTRY_METHOD, "()V");
    ASSERT_NE(entry, nullptr);
    env->CallStaticVoidMethod(cls, entry);
    ASSERT_FALSE(env->ExceptionCheck()) << "the entry point is not bound";
    env->DeleteLocalRef(cls);
}

// Counts matches that do not overlap, since the search continues behind each match: "aa" occurs
// twice in "aaaa". The needle must not be empty, because its length is what moves the search
// forward.
std::size_t countOf(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// Enters the native entry point twice, as when an activity is created again in a process that is
// still alive, and follows which application object is current.
TEST_F(AndroidHostTest, TheEntryPointLogsUnderMainAndReplacesThePreviousApplication) {
    engine::KeyValueStore::openInMemory();
    ASSERT_TRUE(AndroidHost::install(vm));
    engine::LogCapture log;
    callEntryPoint(env);
    // A borrowed pointer that the second entry makes invalid. It is not used after that, and the
    // live count is what proves the deletion, since a new object could sit at the old address.
    GameApplication* first = AndroidMain::getApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), first);
    EXPECT_EQ(GameApplication::getLiveCount(), 1);
    // Its launch brings the services up and hides the banner on the host
    // (no levels here, so the first scene is refused).
    first->launch();
    EXPECT_EQ(take(), "hideBanner");

    callEntryPoint(env);
    EXPECT_EQ(GameApplication::getLiveCount(), 1) << "the previous application was not deleted";
    ASSERT_NE(AndroidMain::getApplication(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), AndroidMain::getApplication());
    // The entry point only creates the application; launching it is a separate step, so the new
    // one starts unlaunched although the first had been launched.
    EXPECT_FALSE(AndroidMain::getApplication()->isLaunched());
    const std::string line = "main: Java_org_pavlet_cpp_AppActivity_nativeInit";
    // One log line for each of the two entries.
    EXPECT_EQ(countOf(log.text(), line), 2u) << log.text();

    // The application outlives the entry call, so the test destroys it while the host and the
    // store are still in place.
    AndroidMain::destroyApplication();
    EXPECT_EQ(GameApplication::getLiveCount(), 0);
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

}  // namespace

// The JVM bridge, for real: a JVM in this process, small Java host classes,
// and the game's natives bound to them under their JNI names.

#include <gtest/gtest.h>

#if MV_HAVE_JNI

#include <dlfcn.h>
#include <engine/audio/recording_audio.h>
#include <engine/base/log.h>
#include <engine/director/director.h>
#include <engine/host/callbacks.h>
#include <engine/scene/scene.h>
#include <engine/store/settings.h>

#include <functional>
#include <sstream>

#include "jni_entry.h"
#include "jni_host.h"
#include "jni_support.h"
#include "kit/DeviceLanguage.h"
#include "kit/GoogleAnalytics.h"
#include "kit/demoClass.h"
#include "shell/GameApp.h"
#include "shell/Globals.h"
#include "support/engine/engine_fixture.h"

using morrowvale::jni::HostClasses;
using morrowvale::jni::JniHost;

namespace {

// Set by the first startJvm() and never destroyed, so every later test in the process shares this
// JVM and whatever its Java classes hold in static state.
JavaVM* g_vm = nullptr;

// One JVM for the whole program (a process can hold only one), with the
// natives bound as the JVM would bind them from the app's library: by their
// JNI names.
JNIEnv* startJvm() {
    // From the second test on, the JVM and its bound natives are reused; only the calling thread's
    // env is looked up again.
    if (g_vm) return morrowvale::jni::currentEnv();
    // Must outlive JNI_CreateJavaVM, because the option below holds a pointer into this string.
    std::string classPath = std::string("-Djava.class.path=") + MV_JAVA_CLASSES;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    // An option the JVM doesn't know makes its creation fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;

    // One row per native: Java class, method name, JNI signature and exported C symbol. "(II)V"
    // reads as two ints in, nothing out. The symbol is "Java_" plus the class path and the method
    // name, with underscores for slashes. A new native needs a row here before a test can call it
    // through Java.
    struct Native {
        const char* cls;
        const char* name;
        const char* signature;
        const char* symbol;
    } natives[] = {
        {"com/tindrel/morrowvale/AndroidJNI", "ScaleMyView", "(Ljava/lang/String;)V",
         "Java_com_tindrel_morrowvale_AndroidJNI_ScaleMyView"},
        {"com/tindrel/morrowvale/AndroidJNI", "isAdColonyAdAvailable", "()V",
         "Java_com_tindrel_morrowvale_AndroidJNI_isAdColonyAdAvailable"},
        {"com/tindrel/morrowvale/AndroidJNI", "AdColonyVideoShown", "()V",
         "Java_com_tindrel_morrowvale_AndroidJNI_AdColonyVideoShown"},
        {"com/tindrel/morrowvale/AndroidJNI", "saveShareCallback", "()V",
         "Java_com_tindrel_morrowvale_AndroidJNI_saveShareCallback"},
        {"org/morrowvale/engine/EngineRenderer", "nativeInit", "(II)V",
         "Java_org_morrowvale_engine_EngineRenderer_nativeInit"},
        {"org/morrowvale/engine/EngineRenderer", "nativeRender", "()V",
         "Java_org_morrowvale_engine_EngineRenderer_nativeRender"},
        {"org/morrowvale/engine/EngineRenderer", "nativeOnPause", "()V",
         "Java_org_morrowvale_engine_EngineRenderer_nativeOnPause"},
        {"org/morrowvale/engine/EngineRenderer", "nativeOnResume", "()V",
         "Java_org_morrowvale_engine_EngineRenderer_nativeOnResume"},
    };
    for (const Native& n : natives) {
        // Searches the symbols visible in the running program, so the natives must be linked in
        // and exported. A missing one is reported as a failure and the loop goes on, so a single
        // run names all that are absent.
        void* fn = dlsym(RTLD_DEFAULT, n.symbol);
        if (!fn) {
            ADD_FAILURE() << "native not exported: " << n.symbol;
            continue;
        }
        jclass cls = env->FindClass(n.cls);
        if (!cls) {
            // A failed FindClass leaves a Java exception pending, and further JNI calls must not
            // be made until it is cleared.
            env->ExceptionClear();
            ADD_FAILURE() << "no test class " << n.cls;
            continue;
        }
        // Binding by hand stands in for the look-up the JVM does in libraries loaded from Java. It
        // fails if the class has no native method with this name and signature.
        JNINativeMethod m{const_cast<char*>(n.name), const_cast<char*>(n.signature), fn};
        EXPECT_EQ(env->RegisterNatives(cls, &m, 1), JNI_OK) << n.symbol;
        env->DeleteLocalRef(cls);
    }
    return env;
}

// Fixture that puts the JVM-backed host where the engine fixture had its recording one. Game code
// calls out through JniHost into small Java classes, which write each call as a line of text; a
// test reads those lines with javaCalls(). Calls the other way go through callJava(), so they
// enter the natives from Java as in the app.
class JniBridge : public mvtest::EngineTest {
protected:
    // The order matters: the base SetUp installs a recording host, and JNI_OnLoad then has to put
    // the JVM host over it. The env must exist before setLanguage() and javaCalls(), which both
    // call Java.
    void SetUp() override {
        EngineTest::SetUp();
        resetGlobals();
        env_ = startJvm();
        ASSERT_NE(env_, nullptr) << "JNI_CreateJavaVM failed";
        // The JVM outlives each test, so the bridge's own state is put back here; the tests count
        // on their first nativeInit() launching the game.
        morrowvale::jni::resetForTests();
        // Called by hand, since no Java code loads the natives as a library. The 1.4 it returns is
        // the JNI version the bridge asks for and need not equal the 1.8 requested for the JVM.
        ASSERT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_4);
        // The Java side keeps the language between tests: after one that ends on "ko", the next
        // would otherwise start with id 29 instead of 13.
        setLanguage("en");
        javaCalls();  // start from an empty record
    }
    void TearDown() override {
        // Null when SetUp stopped at its assertion; TearDown still runs then.
        if (env_) {
            EXPECT_FALSE(env_->ExceptionCheck()) << "the bridge left a Java exception pending";
        }
        morrowvale::jni::resetForTests();
        EngineTest::TearDown();
        resetGlobals();
    }

    // Calls a static Java method of the test classes.
    void callJava(const char* cls, const char* name, const char* signature,
                  const std::function<void(jclass, jmethodID)>& call) {
        jclass c = env_->FindClass(cls);
        // An ASSERT leaves only callJava, not the test that called it: the test is marked failed
        // but carries on after the call.
        ASSERT_NE(c, nullptr) << cls;
        jmethodID m = env_->GetStaticMethodID(c, name, signature);
        ASSERT_NE(m, nullptr) << name;
        // The caller makes the actual CallStatic... call, because the JNI function and its
        // arguments depend on the method's signature.
        call(c, m);
        ASSERT_FALSE(env_->ExceptionCheck()) << name << " threw";
        env_->DeleteLocalRef(c);
    }
    // Gives "" when Java returns null or throws. On a throw the lambda leaves early with the
    // exception still pending, so that callJava's check reports it.
    std::string callJavaString(const char* cls, const char* name) {
        std::string out;
        callJava(cls, name, "()Ljava/lang/String;", [&](jclass c, jmethodID m) {
            auto s = static_cast<jstring>(env_->CallStaticObjectMethod(c, m));
            if (env_->ExceptionCheck()) return;
            out = morrowvale::jni::fromJavaString(env_, s);
            if (s) env_->DeleteLocalRef(s);
        });
        return out;
    }
    // Empty text gives an empty vector, not one empty line, which the javaCalls().empty() checks
    // rely on. A final newline adds nothing: "a\nb\n" gives two entries.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // What the Java host classes were asked since the last look.
    std::vector<std::string> javaCalls() { return lines(callJavaString("mvtest/Recorder", "take")); }
    std::vector<std::string> javaThreads() { return lines(callJavaString("mvtest/Recorder", "threads")); }

    void setLanguage(const std::string& code) {
        callJava("org/morrowvale/engine/EngineHelper", "setLanguage", "(Ljava/lang/String;)V",
                 [&](jclass c, jmethodID m) {
                     jstring s = morrowvale::jni::newJavaString(env_, code);
                     env_->CallStaticVoidMethod(c, m, s);
                     env_->DeleteLocalRef(s);
                 });
    }
    // Goes through the Java method rather than calling the C function, so the binding made in
    // startJvm() is exercised too.
    void nativeInit(int w, int h) {
        callJava("org/morrowvale/engine/EngineRenderer", "nativeInit", "(II)V",
                 [&](jclass c, jmethodID m) { env_->CallStaticVoidMethod(c, m, w, h); });
    }
    void rendererCall(const char* name) {
        callJava("org/morrowvale/engine/EngineRenderer", name, "()V",
                 [&](jclass c, jmethodID m) { env_->CallStaticVoidMethod(c, m); });
    }
    // Replaces the host JNI_OnLoad installed, to point the bridge at other Java classes; the next
    // SetUp puts the usual one back.
    void install(HostClasses classes) { engine::host::install(std::make_unique<JniHost>(classes)); }

    JNIEnv* env_ = nullptr;
};

TEST_F(JniBridge, OnLoadInstallsTheJvmHost) {
    EXPECT_EQ(engine::host::recording(), nullptr);
    EXPECT_NE(dynamic_cast<JniHost*>(&engine::host::current()), nullptr);
    EXPECT_EQ(morrowvale::jni::javaVM(), g_vm);
}

TEST_F(JniBridge, FirstNativeInitLaunchesTheGameAndTheHostHearsItInOrder) {
    // Must come before nativeInit(), because the launch reads the language: "fr" becomes 19, seen
    // below both in call_multilang(19) and in LanguageID.
    setLanguage("fr");
    nativeInit(1080, 1920);
    EXPECT_TRUE(morrowvale::jni::applicationStarted());
    const std::vector<std::string> want = {
        "setTrackerWithTrackingId(UA-27350918-4)",
        "getCurrentLanguage()",
        "call_multilang(19)",
        "getCurrentLanguage()",
        "hideMore()",
        "mainScreenFalse()",
    };
    // Reading the calls also empties the record, so the emptiness check after the second
    // nativeInit() sees only what that one caused.
    EXPECT_EQ(javaCalls(), want);
    EXPECT_EQ(LanguageID, 19);
    EXPECT_EQ(engine::Director::getInstance()->getFrameSize(), engine::Size(1080, 1920));
    EXPECT_EQ(My_ScreenSize, engine::Size(768, 1024)) << "the design space, whatever the surface";
    step();
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_STREQ(runningScene()->getChildren().at(0)->className(), "SplashScreen");

    // The host re-created its GL context: only the GL side is rebuilt.
    GameApp* app = GameApp::getInstance();
    // Kept to compare by address: the same app and scene objects afterwards show that neither was
    // built anew.
    engine::Scene* scene = runningScene();
    nativeInit(1080, 1920);
    EXPECT_TRUE(javaCalls().empty()) << "the launch does not run again";
    EXPECT_EQ(GameApp::getInstance(), app);
    EXPECT_TRUE(logContains("event_come_to_foreground"));
    step();
    EXPECT_EQ(runningScene(), scene);
}

TEST_F(JniBridge, EveryBridgeCallReachesJavaWithItsArguments) {
    // Each entry pairs one call with the single line Java must record for it. The accented name
    // matters: 𝄞 lies outside the 16-bit range, so it takes two UTF-16 units in a Java string and
    // fails if the bytes are passed on as plain UTF-8.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { demoClass::VEYPromotion_ShowMoreButton(); }, "showMore()"},
        {[] { demoClass::VEYPromotion_HideMoreButton(); }, "hideMore()"},
        {[] { demoClass::VEYPromotion_ShowHomeScreenPopup(true); }, "mainScreenTrue()"},
        {[] { demoClass::VEYPromotion_ShowHomeScreenPopup(false); }, "mainScreenFalse()"},
        {[] { demoClass::My_LanguageCodeIs(13); }, "call_multilang(13)"},
        {[] { demoClass::HandOverBackKey(); }, "getInstance()"},
        {[] { demoClass::ShowFullScreenAd(); }, "showInterstitialAd()"},
        {[] { demoClass::setMultiTouchOn(true); }, "multitouchon()"},
        {[] { demoClass::setMultiTouchOn(false); }, "multitouchoff()"},
        {[] { demoClass::Open_Share_Sheet(); }, "SaveImageAndroidJNI(Image_Save.png)"},
        {[] { demoClass::saveToGallry("Image_Save.png"); }, "SaveImageToGallery(Image_Save.png)"},
        {[] { demoClass::saveToGallry("Café ☕ 𝄞.png"); }, "SaveImageToGallery(Café ☕ 𝄞.png)"},
        {[] { GoogleAnalytics::setTrackerWithTrackingId("UA-27350918-4"); },
         "setTrackerWithTrackingId(UA-27350918-4)"},
        {[] { GoogleAnalytics::sendScreen("morrowvale_Level_Screen"); },
         "sendScreen(morrowvale_Level_Screen)"},
        {[] { engine::host::current().showMessageBox("m", "t"); }, "showDialog(m, t)"},
        {[] { EXPECT_EQ(getCurrentLanguageID(), 13); }, "getCurrentLanguage()"},
    };
    for (const auto& [call, want] : cases) {
        call();
        // Compares the whole record, so an extra call fails as well as a missing or a wrong one,
        // and leaves it empty for the next case.
        EXPECT_EQ(javaCalls(), std::vector<std::string>{want});
    }
    // These three must not reach Java at all. The loop has already emptied the record, so a line
    // here could only come from them.
    demoClass::Photo_Save();
    demoClass::Initialize_AdmobBanner();
    demoClass::LoadVEYPromotion();
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(JniBridge, DeviceLanguageComesFromJava) {
    // "hr" and the empty code have no id of their own here and give 13, the same as English.
    const std::pair<const char*, int> cases[] = {{"fr", 19}, {"it", 25}, {"hr", 13}, {"", 13}, {"ko", 29}};
    for (auto [code, id] : cases) {
        setLanguage(code);
        EXPECT_EQ(getCurrentLanguageID(), id) << code;
    }
}

TEST_F(JniBridge, MissingClassesAndMethodsAreSkipped) {
    HostClasses classes;
    classes.activity = "mvtest/Incomplete";   // showMore returns nothing, call_multilang takes an int
    classes.analytics = "mvtest/Incomplete";  // has sendScreen only
    classes.engineActivity = "mvtest/NoSuchClass";
    classes.surfaceView = "mvtest/NoSuchClass";
    classes.engineHelper = "mvtest/NoSuchClass";
    install(classes);

    // Drops what was logged during set-up, so the emptiness check below covers just these four
    // calls.
    engine::logbook::clear();
    demoClass::VEYPromotion_ShowMoreButton();
    demoClass::My_LanguageCodeIs(13);
    demoClass::ShowFullScreenAd();
    demoClass::setMultiTouchOn(true);
    EXPECT_TRUE(engine::logbook::lines().empty()) << "the app's bridge says nothing of a miss";
    EXPECT_FALSE(env_->ExceptionCheck());

    GoogleAnalytics::setTrackerWithTrackingId("UA-27350918-4");
    GoogleAnalytics::sendScreen("morrowvale_Main_Screen");
    EXPECT_TRUE(
        logContains("D/GoogleAnalyticsJni: Failed to find static method of setTrackerWithTrackingId"));
    EXPECT_TRUE(logContains("D/GoogleAnalyticsJni: called"));
    EXPECT_FALSE(logContains("Failed to find static method of sendScreen"));
    // Exactly one line: the tracker call found no method and reached nothing, while sendScreen in
    // the same class still got through.
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"Incomplete.sendScreen(morrowvale_Main_Screen)"});

    EXPECT_EQ(getCurrentLanguageID(), 13) << "no language method: English";
    EXPECT_FALSE(env_->ExceptionCheck());

    // With the class gone, sendScreen must now log a miss. The check above found no such line
    // before this, so the one found below can only come from the new host.
    classes.analytics = "mvtest/NoSuchClass";
    install(classes);
    GoogleAnalytics::sendScreen("morrowvale_Main_Screen");
    EXPECT_TRUE(logContains("D/GoogleAnalyticsJni: Failed to find static method of sendScreen"));
}

TEST_F(JniBridge, HostMethodThatThrowsIsClearedAndTheGameGoesOn) {
    HostClasses classes;
    classes.analytics = "mvtest/Throwing";
    classes.engineHelper = "mvtest/Throwing";
    install(classes);
    // The Java method records the call before it throws, so the line read below proves it was
    // reached and not skipped as missing.
    GoogleAnalytics::sendScreen("morrowvale_Phase1");
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(logContains("host method sendScreen threw"));
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"Throwing.sendScreen(morrowvale_Phase1)"});
    // The language method is in the throwing class too; its failure ends in the same fallback, 13,
    // as a missing method.
    EXPECT_EQ(getCurrentLanguageID(), 13);
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JniBridge, CallbacksFromAJavaThreadRunOnTheEngineThreadAtTheNextFrame) {
    nativeInit(768, 1024);
    step();
    // Throws away the calls made by the launch, so the later checks see only what the callbacks
    // cause.
    javaCalls();

    callJava("com/tindrel/morrowvale/AndroidJNI", "callBackFromHostThread", "(Ljava/lang/String;)V",
             [&](jclass c, jmethodID m) {
                 jstring s = morrowvale::jni::newJavaString(env_, "95");
                 env_->CallStaticVoidMethod(c, m, s);
                 env_->DeleteLocalRef(s);
             });
    // The host's thread has finished; nothing of the game has run yet.
    EXPECT_EQ(engine::host::pendingCallbacks(), 4u);
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    EXPECT_TRUE(javaCalls().empty());

    step();  // the engine thread: this test's own thread, which made the JVM
    EXPECT_EQ(engine::host::pendingCallbacks(), 0u);
    EXPECT_FLOAT_EQ(ScalePixels, 96.0f);
    EXPECT_TRUE(logContains("95 View Scale"));
    EXPECT_TRUE(logContains("Sharing Done"));
    EXPECT_FALSE(engine::Settings::getInstance()->getBoolForKey("isAdColonyAdAvailable"));
    // A missing key also reads as false, so the check above proves little alone; this one shows
    // that the value was really written.
    EXPECT_TRUE(engine::Settings::getInstance()->hasKey("isAdColonyAdAvailable"));
    const std::vector<std::string> boxes = {
        "showDialog(AdColony ad Available, AdColony ad Available)",
        "showDialog(AdColony Video Compelte, AdColony Video Compelte)",
    };
    // Read the threads before take() clears them.
    EXPECT_EQ(javaThreads(), (std::vector<std::string>{"main", "main"})) << "called from the engine thread";
    EXPECT_EQ(javaCalls(), boxes);
    // The new scale reaches the scene over the following frames, not inside the callback: 0.5 s is
    // 30 frames, after which the scene stands at 0.97.
    runFor(0.5);
    EXPECT_FLOAT_EQ(runningScene()->getScaleY(), 0.97f);
}

TEST_F(JniBridge, BannerTextThatIsNotANumberIsIgnored) {
    nativeInit(768, 1024);
    step();
    // "12abc" is the telling case: a parser that stops at the first non-digit would accept it as
    // 12.
    for (const char* text : {"abc", "", "12abc"}) {
        callJava("com/tindrel/morrowvale/AndroidJNI", "ScaleMyView", "(Ljava/lang/String;)V",
                 [&](jclass c, jmethodID m) {
                     jstring s = morrowvale::jni::newJavaString(env_, text);
                     env_->CallStaticVoidMethod(c, m, s);
                     env_->DeleteLocalRef(s);
                 });
    }
    // A null Java string is the fourth bad report and must be turned away like the others; hence
    // the count of 4 below.
    callJava("com/tindrel/morrowvale/AndroidJNI", "ScaleMyView", "(Ljava/lang/String;)V",
             [&](jclass c, jmethodID m) { env_->CallStaticVoidMethod(c, m, nullptr); });
    step();
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    EXPECT_EQ(logCount("banner report ignored, not a whole number"), 4u);
}

TEST_F(JniBridge, PauseResumeAndFramesFromTheRenderer) {
    nativeInit(768, 1024);
    step();
    auto* director = engine::Director::getInstance();
    // Later checks are relative to this count. One render gives +1, a render while paused leaves
    // it there, and the one after resuming gives +2, so paused frames are not made up for.
    const auto frame = director->getFrame();
    rendererCall("nativeRender");
    EXPECT_EQ(director->getFrame(), frame + 1);

    audio().playBackgroundMusic("Main Screen.mp3");
    rendererCall("nativeOnPause");
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(audio().musicPaused());
    EXPECT_TRUE(audio().effectsPaused());
    rendererCall("nativeRender");
    EXPECT_EQ(director->getFrame(), frame + 1);
    rendererCall("nativeOnResume");
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(audio().musicPaused());
    rendererCall("nativeRender");
    EXPECT_EQ(director->getFrame(), frame + 2);
}

TEST_F(JniBridge, StringsCrossInBothDirections) {
    const std::string texts[] = {"", "Image_Save.png", "AUDIO 02/NICE JOB.mp3", "Café ☕ 𝄞"};
    for (const auto& text : texts) {
        jstring s = morrowvale::jni::newJavaString(env_, text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(morrowvale::jni::fromJavaString(env_, s), text);
        env_->DeleteLocalRef(s);
    }
    // Malformed UTF-8 (a lone continuation byte, a cut sequence, an overlong
    // form) becomes U+FFFD rather than upsetting the JVM.
    jstring bad = morrowvale::jni::newJavaString(env_, std::string("a\x80"
                                                                   "b\xE2\x82"
                                                                   "c\xC0\xAF",
                                                                   8));
    ASSERT_NE(bad, nullptr);
    // Each bad byte becomes its own U+FFFD: one for 80, two for E2 82 and two for C0 AF, while a,
    // b and c survive. The literals are split because a hex escape would swallow the b or c after
    // it as another digit.
    EXPECT_EQ(morrowvale::jni::fromJavaString(env_, bad),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD");
    env_->DeleteLocalRef(bad);
    // Null reads as empty text, which callJavaString() relies on.
    EXPECT_EQ(morrowvale::jni::fromJavaString(env_, nullptr), "");
}

}  // namespace

#else

// Keeps the suite's name in the results as a skip when there is no JDK. It is a plain TEST because
// the fixture class isn't compiled in this branch.
TEST(JniBridge, SkippedWithoutAJdk) {
    GTEST_SKIP()
        << "no JDK was found at configure time: the JVM bridge is not built, so its tests are skipped";
}

#endif

/*
 * Carries host calls from C++ into the JVM and strings in both directions. callStatic and
 * callStaticString follow one path: currentEnv gets the thread's JNIEnv, StaticMethod resolves
 * class and method, the call is made, and a pending exception is cleared before the result is
 * used. Strings cross as UTF-16 units, and the conversion from and to UTF-8 is done here. The JVM
 * pointer in g_vm is shared, and setJavaVM must fill it before a call can get through.
 */
#include "jni_support.h"

#include <engine/base/log.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace morrowvale::jni {

namespace {

// Atomic, since the thread that reads it need not be the one that ran setJavaVM.
std::atomic<JavaVM*> g_vm{nullptr};

// Clears a pending exception; true if there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Class and static method looked up together; releases the class on exit.
class StaticMethod {
public:
    // A failed lookup leaves a Java exception pending, and most JNI functions must not be called
    // in that state, so each lookup is followed by a clear. If the class exists but the method
    // does not, cls_ stays set for the destructor to release, while id_ stays null and the object
    // tests false.
    StaticMethod(JNIEnv* env, const char* classPath, const char* name, const char* signature) : env_(env) {
        cls_ = env->FindClass(classPath);
        if (clearException(env) || !cls_) {
            cls_ = nullptr;
            return;
        }
        id_ = env->GetStaticMethodID(cls_, name, signature);
        if (clearException(env)) id_ = nullptr;
    }
    ~StaticMethod() {
        if (cls_) env_->DeleteLocalRef(cls_);
    }
    // A copy would delete the same local reference twice.
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return id_ != nullptr; }
    jclass cls() const { return cls_; }
    jmethodID id() const { return id_; }

private:
    JNIEnv* env_;
    jclass cls_ = nullptr;
    jmethodID id_ = nullptr;
};

// The return type of a JNI method signature: the text after ')'.
char returnKind(const char* signature) {
    // "(Ljava/lang/String;)V" gives 'V' and "()Ljava/lang/String;" gives 'L'; the first letter is
    // enough for callStatic to choose its call.
    const char* close = std::strchr(signature, ')');
    return close ? close[1] : 'V';
}

void reportThrow(JNIEnv* env, const char* name) {
    if (clearException(env)) engine::log("host method %s threw; carrying on", name);
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVM();
    if (!vm) {
        // The exchange lets just the first caller log, even when several threads arrive at once.
        static std::atomic<bool> said{false};
        if (!said.exchange(true)) engine::log("%s", "no JVM: host calls are skipped");
        return nullptr;
    }
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    // GetEnv reports a detached thread but does not attach it. A failed attach falls through to
    // the log below, which, unlike the one above, is written each time.
    if (got == JNI_EDETACHED) {
        JNIEnv* attached = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) == JNI_OK) return attached;
    }
    engine::log("%s", "cannot reach the JVM from this thread: host call skipped");
    return nullptr;
}

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    // Decoded by hand: the JVM's own UTF-8 entry takes only its modified
    // form and misbehaves on anything else.
    std::vector<jchar> units;
    units.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 || (c & 0xF0) == 0xE0 || (c & 0xF8) == 0xF0) {
            len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
            // The mask keeps the lead byte's payload bits, and the loop appends six bits from each
            // following byte: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
            uint32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= n;
            for (std::size_t k = 1; ok && k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80)
                    ok = false;
                else
                    v = (v << 6) | (s[i + k] & 0x3F);
            }
            // The smallest code point that needs this length, so overlong forms are refused: C0 80
            // decodes to 0, below 0x80, and ends as two U+FFFD, one for each byte.
            const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            if (ok && v >= minimum && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                len = 1;  // skip one byte and go on
            }
        }
        // Java strings hold UTF-16, so code points above 0xFFFF become a surrogate pair: 0x1F600
        // less 0x10000 is 0xF600, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
        i += len;
    }
    jstring out = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return out;
}

std::string fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize length = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(s, 0, length, units.data());
    if (clearException(env)) return {};
    std::string out;
    out.reserve(units.size());
    auto put = [&out](uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The reverse of the split in newJavaString: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. The extra step of i passes over the low half, which would otherwise be
            // read again as a lone one.
            put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);  // a lone half of a pair
        } else {
            put(u);
        }
    }
    return out;
}

bool callStatic(const char* classPath, const char* name, const char* signature,
                std::initializer_list<std::string> args) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    StaticMethod method(env, classPath, name, signature);
    if (!method) return false;

    // Both vectors hold the same references: values feeds the call, strings remembers what to
    // release after it.
    std::vector<jstring> strings;
    std::vector<jvalue> values;
    strings.reserve(args.size());
    values.reserve(args.size());
    for (const std::string& a : args) {
        jstring s = newJavaString(env, a);
        strings.push_back(s);
        jvalue v;
        v.l = s;
        values.push_back(v);
    }

    const jvalue* argv = values.empty() ? nullptr : values.data();
    // JNI requires the call function to match the method's return type. An object result is also a
    // new local reference, so it is released at once.
    switch (returnKind(signature)) {
        case 'L':
        case '[':
            if (jobject result = env->CallStaticObjectMethodA(method.cls(), method.id(), argv))
                env->DeleteLocalRef(result);
            break;
        case 'Z':
            env->CallStaticBooleanMethodA(method.cls(), method.id(), argv);
            break;
        case 'I':
            env->CallStaticIntMethodA(method.cls(), method.id(), argv);
            break;
        default:
            env->CallStaticVoidMethodA(method.cls(), method.id(), argv);
            break;
    }
    reportThrow(env, name);

    for (jstring s : strings)
        if (s) env->DeleteLocalRef(s);
    // Also reached after a throw: true says that the method was found, not that it succeeded.
    return true;
}

std::string callStaticString(const char* classPath, const char* name, bool& found) {
    found = false;
    JNIEnv* env = currentEnv();
    if (!env) return {};
    StaticMethod method(env, classPath, name, "()Ljava/lang/String;");
    if (!method) return {};
    found = true;
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(method.cls(), method.id()));
    // Must come before fromJavaString, whose JNI calls are not allowed while an exception is
    // pending. After a throw the result is null, so the text is empty although found stays true.
    reportThrow(env, name);
    std::string text = fromJavaString(env, result);
    if (result) env->DeleteLocalRef(result);
    return text;
}

}  // namespace morrowvale::jni

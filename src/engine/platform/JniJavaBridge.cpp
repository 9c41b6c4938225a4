/*
 * Connects the game to Java classes through JNI, in both directions. Outward, FindClass wraps a
 * class in a JniJavaClass, whose CallStatic derives a signature from the arguments, looks the
 * method up, converts the values and turns a thrown exception into a log line and an empty answer.
 * Inward, SendMessage puts Java's messages in a mutex-guarded inbox, and a task posted to the
 * runtime hands them to MessageDelivery in batches. StartDesktop or Attach makes the single
 * bridge, whose constructor registers the native method. Without PLUMORY_HAVE_JNI the same entry
 * points only report that nothing is available.
 */
#include "engine/platform/JniJavaBridge.h"

#if PLUMORY_HAVE_JNI

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/MessageDelivery.h"

namespace Engine {
namespace {

// ---- text: the game speaks UTF-8, Java UTF-16 (JNI's own "modified UTF-8" mangles characters
// outside the basic plane, so strings cross as UTF-16).

std::u16string ToUtf16(std::string_view s) {
    // Decodes one character per turn. Malformed input does not fail: the bad byte becomes U+FFFD
    // and decoding resumes at the byte after it.
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Stays in place for a stray continuation byte or an impossible lead byte such as 0xFF,
        // which match none of the branches below.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
        } else if ((c >> 4) == 0xE) {
            len = 3;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
        }
        if (len > 1) {
            // The text ends inside a sequence; testing this first keeps s[i + k] in range.
            if (i + len > s.size()) {
                cp = 0xFFFD;
                len = 1;
            } else {
                // Strips the length bits from the lead byte, then each continuation byte adds six
                // bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
                cp = c & (0xFF >> (len + 1));
                bool ok = true;
                for (size_t k = 1; k < len; ++k) {
                    const auto cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc >> 6) != 0x2) ok = false;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                // The smallest code point that needs each length, indexed by len. Anything lower
                // is an overlong form, such as C0 80 for zero.
                static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                // Surrogates are refused because a single one is ill-formed UTF-16. With len back
                // at 1, the continuation bytes of a refused sequence are replaced one by one.
                if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    cp = 0xFFFD;
                    len = 1;
                }
            }
        }
        if (cp >= 0x10000) {
            // The remaining 20 bits are split into a surrogate pair: U+1F600 leaves 0xF600, which
            // gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

// Writes a code point as one to four bytes without checking it: the caller must have replaced lone
// surrogates and stay within 0x10FFFF, as FromJava does.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string FromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    // Until the release below, this thread may make no other JNI call and must not block; the loop
    // only appends to a C++ string.
    const jchar* chars = env->GetStringCritical(s, nullptr);
    if (!chars) return {};
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = chars[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            // Joins the pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, cp);
    }
    env->ReleaseStringCritical(s, chars);
    return out;
}

// Answers a local reference that the caller frees, by hand or through a LocalFrame, or null with
// an exception pending. The length is passed along, so embedded zeros survive.
jstring ToJava(JNIEnv* env, std::string_view s) {
    const std::u16string u = ToUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// JNI's FindClass takes slashes: java.lang.Object becomes java/lang/Object.
std::string SlashName(std::string_view dotted) {
    std::string s(dotted);
    for (char& c : s)
        if (c == '.') c = '/';
    return s;
}

// The pending exception's text (its toString), cleared. Empty when none is pending.
std::optional<std::string> TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    jthrowable ex = env->ExceptionOccurred();
    // Cleared before toString is called, because JNI forbids most calls while an exception is
    // pending.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (ex) {
        jclass objectClass = env->FindClass("java/lang/Object");
        jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
            // toString is Java code and may throw as well; that second exception is dropped and
            // the placeholder text stays.
            if (env->ExceptionCheck()) env->ExceptionClear();
            else if (s) text = FromJava(env, s);
            if (s) env->DeleteLocalRef(s);
        } else if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        // Freed by hand because a caller such as FindClass has no LocalFrame, and a native thread
        // has no return to Java that would free them.
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(ex);
    }
    return text;
}

// Every local reference made inside it is freed when it ends.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, int capacity) : _env(env), _pushed(env->PushLocalFrame(capacity) == 0) {
        // A failed push leaves an OutOfMemoryError pending, which would spoil the caller's next
        // JNI call. The caller must test Ok() before going on.
        if (!_pushed) env->ExceptionClear();
    }
    ~LocalFrame() {
        // Null carries no reference out of the frame, so results have to be C++ values by then.
        if (_pushed) _env->PopLocalFrame(nullptr);
    }
    bool Ok() const { return _pushed; }

private:
    JNIEnv* _env;
    bool _pushed;
};

// These codes must agree with the ones Signature writes for arguments. Z is boolean and J is long,
// since JNI uses B for byte and L to open a class name.
const char* TypeCode(JavaType t) {
    switch (t) {
        case JavaType::Void: return "V";
        case JavaType::Int: return "I";
        case JavaType::Bool: return "Z";
        case JavaType::Long: return "J";
        case JavaType::String: return "Ljava/lang/String;";
    }
    return "V";
}

// The Java signature of a static method taking `args` and answering `result`; nothing when an
// argument is not a value (void).
std::optional<std::string> Signature(std::span<const JavaValue> args, JavaType result) {
    std::string sig = "(";
    for (const JavaValue& v : args) {
        // The index is the position in JavaValue's variant, so reordering its alternatives means
        // changing these cases. An int and a string with a void result give
        // (ILjava/lang/String;)V.
        switch (v.index()) {
            case 1: sig += "I"; break;
            case 2: sig += "Z"; break;
            case 3: sig += "J"; break;
            case 4: sig += "Ljava/lang/String;"; break;
            default: return std::nullopt;
        }
    }
    sig += ")";
    sig += TypeCode(result);
    return sig;
}

JavaVM* g_vm = nullptr;

// A JNIEnv belongs to one thread, so it is asked for at each use and not stored. Threads are
// attached as daemons, which do not hold up the VM's shutdown.
JNIEnv* EnvOf(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
    // A thread of the game's own that calls the host: attached for the rest of its life.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    return env;
}

// The class of that (dotted) name from a class loader, as a local reference; null when it has
// none (the exception is left pending for the caller).
jclass LoadThroughLoader(JNIEnv* env, jobject loader, std::string_view dotted) {
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (!loaderClass) return nullptr;
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // The method ID does not depend on this reference; it stays valid while the class is loaded.
    env->DeleteLocalRef(loaderClass);
    if (!loadClass) return nullptr;
    // loadClass takes the dotted name as it is, unlike JNI's FindClass.
    jstring name = ToJava(env, dotted);
    if (!name) return nullptr;
    auto found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        if (found) env->DeleteLocalRef(found);
        return nullptr;
    }
    return found;
}

// ---- messages from Java to the main thread

// Messages wait in the bridge's inbox, in the order sent. One delivery task at a time sits in
// the main thread's queue; it hands over at most kMaxMessagesPerFrame messages and, when more
// wait, queues itself for the next frame. So a host that floods the game spreads its messages
// over frames instead of stalling one, and past kMaxPendingMessages the excess is dropped.
struct Message {
    std::string object, method, text;
};

// Guards g_inbox, g_droppedUnreported and g_lastGeneration, which Java's sending threads share
// with the main thread.
std::mutex g_inboxMutex;
std::deque<Message> g_inbox;
// Drops since the last warning. Deliver takes the count and zeroes it, so a flood costs one log
// line per delivery, not one per message.
int64_t g_droppedUnreported = 0;
// Raised before use, so the first generation is 1 and 0 stays free to mean an empty slot.
uint64_t g_lastGeneration = 0;
// The generation of the delivery task in the main thread's queue; 0 when none is.
std::atomic<uint64_t> g_queuedGeneration{0};
// Points at the bridge's own counter once RegisterMessages has run; null before that.
std::atomic<int64_t>* g_droppedTotal = nullptr;

void QueueDelivery();

// Gives up the queued slot when its task is gone without having run: dropped with a runtime that
// ended before its next frame, or never queued at all.
struct DeliveryTicket {
    uint64_t generation;
    ~DeliveryTicket() {
        uint64_t expected = generation;
        // Clears the slot only while it still holds this ticket's number. If Deliver has freed
        // slot 5 and a task numbered 6 has taken it, the late end of ticket 5 leaves 6 alone.
        g_queuedGeneration.compare_exchange_strong(expected, 0);
    }
};

void Deliver(const std::shared_ptr<DeliveryTicket>& ticket) {
    std::vector<Message> batch;
    int64_t dropped = 0;
    bool more = false;
    {
        std::lock_guard lock(g_inboxMutex);
        while (!g_inbox.empty() && batch.size() < static_cast<size_t>(JniJavaBridge::kMaxMessagesPerFrame)) {
            batch.push_back(std::move(g_inbox.front()));
            g_inbox.pop_front();
        }
        more = !g_inbox.empty();
        dropped = std::exchange(g_droppedUnreported, 0);
        uint64_t expected = ticket->generation;
        // Freed under the lock that took the batch: a message sent before this point is in the
        // batch or counted in `more`, and one sent later finds the slot empty and queues a task
        // itself.
        g_queuedGeneration.compare_exchange_strong(expected, 0);
    }
    if (dropped > 0)
        Log::Warning("Java bridge: " + std::to_string(dropped) +
                     " host messages dropped (no object or method named, or too many waiting)");
    // If a sender has queued a task since the lock was released, this finds the slot taken and
    // adds no second one.
    if (more) QueueDelivery();
    // A receiver may run a frame's worth of game code; nothing of the inbox is held meanwhile.
    for (const Message& m : batch) MessageDelivery::Deliver(m.object, m.method, m.text);
}

// With the inbox lock held (a ticket's destructor takes no lock, so one may die here).
void QueueDeliveryLocked() {
    // The waiting task will take these messages too, or queue a successor for them.
    if (g_queuedGeneration.load() != 0) return;
    const uint64_t generation = ++g_lastGeneration;
    g_queuedGeneration.store(generation);
    // Shared, so that the destructor runs once, after the last copy of the lambda is gone.
    auto ticket = std::make_shared<DeliveryTicket>(generation);
    if (!Runtime::PostToCurrent([ticket] { Deliver(ticket); })) {
        // The post was refused: the slot is freed so that the next message tries again, while
        // those in the inbox keep waiting.
        uint64_t expected = generation;
        g_queuedGeneration.compare_exchange_strong(expected, 0);
    }
}

void QueueDelivery() {
    std::lock_guard lock(g_inboxMutex);
    QueueDeliveryLocked();
}

// Runs on whichever Java thread made the call, so it stores the message and runs no game code.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring objectName, jstring method, jstring text) {
    if (!objectName || !method) {
        std::lock_guard lock(g_inboxMutex);
        ++g_droppedUnreported;
        return;
    }
    // Converted before the lock is taken, so a long string does not hold up other senders or the
    // main thread. A null text arrives as an empty string.
    Message m{FromJava(env, objectName), FromJava(env, method), FromJava(env, text)};
    std::lock_guard lock(g_inboxMutex);
    // When the inbox is full the new message is dropped; those already waiting keep their places.
    if (static_cast<int64_t>(g_inbox.size()) >= JniJavaBridge::kMaxPendingMessages) {
        ++g_droppedUnreported;
        if (g_droppedTotal) g_droppedTotal->fetch_add(1);
        return;
    }
    g_inbox.push_back(std::move(m));
    QueueDeliveryLocked();
}

// ---- classes

class JniJavaClass final : public JavaClass {
public:
    // Takes over `global`, which must be a global reference: it is used on other threads and
    // deleted by the destructor.
    JniJavaClass(JavaVM* vm, std::string name, jclass global) : _vm(vm), _name(std::move(name)), _class(global) {}
    ~JniJavaClass() override {
        // The VM lives as long as the process; a class handle may be released from any thread.
        if (JNIEnv* env = EnvOf(_vm)) env->DeleteGlobalRef(_class);
    }

    const std::string& Name() const override { return _name; }

    std::optional<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue> args,
                                        JavaType result) override {
        const auto sig = Signature(args, result);
        if (!sig) {
            Log::Error("Java bridge: " + _name + "." + std::string(method) + " called with an argument that is not a value");
            return std::nullopt;
        }
        JNIEnv* env = EnvOf(_vm);
        if (!env) {
            Log::Error("Java bridge: no Java environment on this thread for " + _name + "." + std::string(method));
            return std::nullopt;
        }
        jmethodID id = Method(env, method, *sig);
        if (!id) return std::nullopt;
        // One slot per argument, since each may be a string, and eight more for the result and for
        // what TakeException creates. The frame frees them on every return below.
        LocalFrame frame(env, static_cast<int>(args.size()) + 8);
        if (!frame.Ok()) return std::nullopt;
        std::vector<jvalue> jargs(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            const JavaValue& v = args[i];
            // The union member written has to match the letter Signature chose for this argument,
            // because JNI reads it by that letter.
            if (auto* iv = std::get_if<int32_t>(&v)) jargs[i].i = *iv;
            else if (auto* bv = std::get_if<bool>(&v)) jargs[i].z = *bv ? JNI_TRUE : JNI_FALSE;
            else if (auto* lv = std::get_if<int64_t>(&v)) jargs[i].j = *lv;
            else if (auto* sv = std::get_if<std::string>(&v)) {
                jargs[i].l = ToJava(env, *sv);
                if (!jargs[i].l) {
                    TakeException(env);
                    Log::Error("Java bridge: cannot make a Java string for " + _name + "." + std::string(method));
                    return std::nullopt;
                }
            }
        }
        const jvalue* a = jargs.empty() ? nullptr : jargs.data();
        std::optional<JavaValue> answer;
        switch (result) {
            case JavaType::Void:
                env->CallStaticVoidMethodA(_class, id, a);
                // A void call that worked answers an empty JavaValue, which differs from nullopt,
                // the sign of failure.
                answer = JavaValue{};
                break;
            case JavaType::Int: answer = JavaValue{static_cast<int32_t>(env->CallStaticIntMethodA(_class, id, a))}; break;
            case JavaType::Bool: answer = JavaValue{env->CallStaticBooleanMethodA(_class, id, a) == JNI_TRUE}; break;
            case JavaType::Long: answer = JavaValue{static_cast<int64_t>(env->CallStaticLongMethodA(_class, id, a))}; break;
            case JavaType::String: {
                auto s = static_cast<jstring>(env->CallStaticObjectMethodA(_class, id, a));
                // FromJava makes JNI calls, which are not allowed while an exception is pending.
                if (!env->ExceptionCheck()) answer = JavaValue{FromJava(env, s)};  // null answers ""
                break;
            }
        }
        // After a throw, the number or boolean stored above means nothing, so it is discarded.
        if (auto ex = TakeException(env)) {
            Log::Error("Java bridge: " + _name + "." + std::string(method) + *sig + " threw " + *ex);
            return std::nullopt;
        }
        return answer;
    }

    std::optional<int32_t> GetStaticInt(std::string_view field) override {
        JNIEnv* env = EnvOf(_vm);
        if (!env) return std::nullopt;
        jfieldID id = Field(env, field, "I");
        if (!id) return std::nullopt;
        // An int creates no local reference, so no LocalFrame is needed here, unlike in
        // GetStaticString.
        const jint v = env->GetStaticIntField(_class, id);
        return static_cast<int32_t>(v);
    }

    std::optional<std::string> GetStaticString(std::string_view field) override {
        JNIEnv* env = EnvOf(_vm);
        if (!env) return std::nullopt;
        jfieldID id = Field(env, field, "Ljava/lang/String;");
        if (!id) return std::nullopt;
        LocalFrame frame(env, 4);
        if (!frame.Ok()) return std::nullopt;
        auto s = static_cast<jstring>(env->GetStaticObjectField(_class, id));
        // A field that holds null answers an empty string; nullopt means that the field could not
        // be read.
        return FromJava(env, s);
    }

private:
    // Looked up once per name and signature; a missing one is logged once and stays missing.
    jmethodID Method(JNIEnv* env, std::string_view method, const std::string& sig) {
        // The signature is part of the key, so overloads such as f(I)V and f(J)V get separate
        // entries.
        std::string key = std::string(method) + sig;
        {
            std::lock_guard lock(_mutex);
            if (auto it = _methods.find(key); it != _methods.end()) return it->second;
        }
        // Looked up without the lock, so two threads may do this at once; emplace then keeps the
        // first entry.
        jmethodID id = env->GetStaticMethodID(_class, std::string(method).c_str(), sig.c_str());
        if (!id) {
            TakeException(env);
            Log::Error("Java bridge: no static method " + _name + "." + std::string(method) + sig);
        }
        std::lock_guard lock(_mutex);
        _methods.emplace(std::move(key), id);
        return id;
    }

    jfieldID Field(JNIEnv* env, std::string_view field, const char* sig) {
        // The colon parts name from type; a method key needs none, as its signature opens with a
        // parenthesis.
        std::string key = std::string(field) + ":" + sig;
        {
            std::lock_guard lock(_mutex);
            if (auto it = _fields.find(key); it != _fields.end()) return it->second;
        }
        jfieldID id = env->GetStaticFieldID(_class, std::string(field).c_str(), sig);
        if (!id) {
            TakeException(env);
            Log::Error("Java bridge: no static field " + std::string(sig) + " " + _name + "." + std::string(field));
        }
        std::lock_guard lock(_mutex);
        _fields.emplace(std::move(key), id);
        return id;
    }

    JavaVM* _vm;
    std::string _name;
    jclass _class;
    std::mutex _mutex;
    std::map<std::string, jmethodID, std::less<>> _methods;
    std::map<std::string, jfieldID, std::less<>> _fields;
};

// Guards g_bridge, so that StartDesktop and Attach together create at most one bridge.
std::mutex g_bridgeMutex;
JniJavaBridge* g_bridge = nullptr;

std::string JoinClassPath(const std::vector<std::filesystem::path>& paths) {
    std::string s;
    for (const auto& p : paths) {
        if (!s.empty()) s += ":";
        s += p.string();
    }
    return s;
}

}  // namespace

JniJavaBridge::JniJavaBridge(JavaVM* vm) : _vm(vm) { RegisterMessages(); }

// JAVA_HOME goes first, then the fixed places, each with the newer directory layout before the
// older one under jre. An empty path means that none matched.
std::filesystem::path JniJavaBridge::FindLibJvm(std::vector<std::filesystem::path>* tried) {
    std::vector<std::filesystem::path> homes;
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) homes.emplace_back(home);
    homes.emplace_back("/usr/lib/jvm/default-java");
    homes.emplace_back("/usr/lib/jvm/java-17-openjdk-amd64");
    for (const auto& home : homes) {
        for (const char* rel : {"lib/server/libjvm.so", "jre/lib/amd64/server/libjvm.so"}) {
            const auto p = home / rel;
            if (tried) tried->push_back(p);
            // With an error_code, an unreadable path counts as not found and does not throw.
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return {};
}

// Once a bridge exists, it is returned and the new options are not applied. On failure no global
// has been set, so a later call starts over.
JniJavaBridge* JniJavaBridge::StartDesktop(const DesktopOptions& options, std::string* error) {
    std::lock_guard lock(g_bridgeMutex);
    if (g_bridge) {
        if (g_bridge->_classPath != options.classPath)
            Log::Warning("Java bridge: the Java VM already runs; its class path stays " + JoinClassPath(g_bridge->_classPath));
        return g_bridge;
    }
    std::vector<std::filesystem::path> tried;
    const auto lib = FindLibJvm(&tried);
    if (lib.empty()) {
        if (error) {
            *error = "no Java VM found (set JAVA_HOME; looked for";
            for (const auto& p : tried) {
                error->push_back(' ');
                error->append(p.string());
            }
            *error += ")";
        }
        return nullptr;
    }
    // The handle is kept open, because the VM's code must stay loaded while it runs.
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        if (error) *error = "cannot load " + lib.string() + ": " + dlerror();
        return nullptr;
    }
    using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    auto getCreated = reinterpret_cast<GetCreated>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<Create>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create || !getCreated) {
        if (error) *error = lib.string() + " has no JNI_CreateJavaVM";
        return nullptr;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    // A second VM cannot be created in the same process, so one that already runs is used as it is
    // and the options below are skipped.
    if (getCreated(&vm, 1, &count) != JNI_OK || count == 0) {
        vm = nullptr;
        std::vector<std::string> texts;
        texts.push_back("-Djava.class.path=" + JoinClassPath(options.classPath));
        // The game keeps its own signal handlers (SIGINT and SIGTERM end a run cleanly), and a
        // small host needs neither a big heap nor the optimising compiler to start quickly.
        texts.emplace_back("-Xrs");
        texts.emplace_back("-XX:+UseSerialGC");
        texts.emplace_back("-XX:TieredStopAtLevel=1");
        texts.emplace_back("-Xmx256m");
        for (const auto& o : options.vmOptions) texts.push_back(o);
        std::vector<JavaVMOption> vmOptions(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            // Points into the strings of `texts`, so that list must be complete by now: another
            // push_back could move them.
            vmOptions[i].optionString = texts[i].data();
            vmOptions[i].extraInfo = nullptr;
        }
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        // An option the VM does not know makes the start fail instead of being passed over.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK || !vm) {
            if (error) *error = "the Java VM from " + lib.string() + " did not start (JNI error " + std::to_string(rc) + ")";
            return nullptr;
        }
    }
    g_vm = vm;
    g_bridge = new JniJavaBridge(vm);  // lives as long as the process, as the VM does
    g_bridge->_classPath = options.classPath;
    Log::Info("Java bridge: Java VM started from " + lib.string());
    return g_bridge;
}

// For a VM that something else started. Later calls get the first bridge, whatever `vm` they pass.
JniJavaBridge* JniJavaBridge::Attach(JavaVM* vm) {
    std::lock_guard lock(g_bridgeMutex);
    if (!g_bridge) {
        g_vm = vm;
        g_bridge = new JniJavaBridge(vm);
    }
    return g_bridge;
}

// Answers in the form JNI_OnLoad uses: the JNI version needed, or JNI_ERR to refuse the load.
// Unlike StartDesktop, it also makes the bridge the current one.
int JniJavaBridge::OnLoad(JavaVM* vm) {
    if (!vm) return JNI_ERR;
    JniJavaBridge* bridge = Attach(vm);
    if (!bridge) return JNI_ERR;
    JavaBridge::SetInstance(bridge);
    Log::Info(std::string("Java bridge: on the application's Java VM") +
              (bridge->MessagesRegistered() ? "" : " (the host cannot send messages)"));
    return JNI_VERSION_1_6;
}

void JniJavaBridge::RegisterMessages() {
    // Set before the native method is registered, since Java may call it from that moment on.
    g_droppedTotal = &_dropped;
    JNIEnv* env = EnvOf(_vm);
    if (!env) return;
    LocalFrame frame(env, 4);
    if (!frame.Ok()) return;
    jclass cls = env->FindClass(SlashName(kMessagesClass).c_str());
    if (!cls) {
        TakeException(env);
        Log::Warning(std::string("Java bridge: ") + kMessagesClass + " not found; the host cannot send messages");
        return;
    }
    // The three strings in the descriptor are SendMessage's parameters after the environment and
    // class; both must change together.
    JNINativeMethod methods[] = {{const_cast<char*>("sendMessage"),
                                  const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                                  reinterpret_cast<void*>(&SendMessage)}};
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader = classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    // The loader that knows this class serves FindClass as a second way to find the host's
    // classes. The global reference lets it outlive this frame; a null loader leaves _loader
    // unset.
    if (jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr) _loader = env->NewGlobalRef(loader);
    // Clears a failed loader lookup, as RegisterNatives must not run with an exception pending.
    TakeException(env);
    if (env->RegisterNatives(cls, methods, 1) != JNI_OK) {
        auto ex = TakeException(env);
        Log::Error(std::string("Java bridge: cannot register ") + kMessagesClass + ".sendMessage" + (ex ? ": " + *ex : ""));
        return;
    }
    _messagesRegistered = true;
}

std::shared_ptr<JavaClass> JniJavaBridge::FindClass(std::string_view className) {
    JNIEnv* env = EnvOf(_vm);
    if (!env) return nullptr;
    // On an attached native thread this searches the system class loader only, which may not know
    // the application's classes; hence the second try below.
    jclass local = env->FindClass(SlashName(className).c_str());
    if (!local && _loader) {
        TakeException(env);
        local = LoadThroughLoader(env, static_cast<jobject>(_loader), className);
    }
    if (!local) {
        auto ex = TakeException(env);
        Log::Info("Java bridge: class " + std::string(className) + " not found" + (ex ? " (" + *ex + ")" : ""));
        return nullptr;
    }
    // The local reference is bound to this thread, so the JniJavaClass is given a global one to
    // own.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    return std::make_shared<JniJavaClass>(_vm, std::string(className), global);
}

}  // namespace Engine


#else  // built without a JDK: no VM can be had

namespace Engine {

JniJavaBridge::JniJavaBridge(JavaVM* vm) : _vm(vm) {}

std::filesystem::path JniJavaBridge::FindLibJvm(std::vector<std::filesystem::path>*) { return {}; }

// Fails the way a VM that would not start does, so callers need no separate case for this build.
JniJavaBridge* JniJavaBridge::StartDesktop(const DesktopOptions&, std::string* error) {
    if (error) *error = "this build has no Java bridge (no JDK was found when it was configured)";
    return nullptr;
}

JniJavaBridge* JniJavaBridge::Attach(JavaVM*) { return nullptr; }

// The value of JNI_ERR, written out because jni.h is not included here.
int JniJavaBridge::OnLoad(JavaVM*) { return -1; }

void JniJavaBridge::RegisterMessages() {}

std::shared_ptr<JavaClass> JniJavaBridge::FindClass(std::string_view) { return nullptr; }

}  // namespace Engine

#endif

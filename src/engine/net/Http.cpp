/*
 * Fetches web addresses on worker threads, through a libcurl opened with dlopen when first needed.
 * Get records an operation and starts a thread; the thread runs the blocking Fetch and posts the
 * answer to the runtime, where the handle is filled in and the callback runs. The workers share
 * the _cancel flag, which Shutdown sets before joining them, and _mutex guards the worker list. A
 * finished thread stays in that list until the next Get or Shutdown joins it.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {
namespace {

// libcurl and the thirty libraries it brings (TLS, Kerberos, LDAP, ...) are loaded on the first
// transfer, not at start-up: most runs never download anything.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    std::string error;  // why it could not be loaded; empty when it was
};

// Looks up one function and keeps the first failure only, so with several names absent the message
// gives the earliest. A null `out` must not be called.
template <class F>
bool Bind(void* library, const char* name, F& out, std::string& error) {
    out = reinterpret_cast<F>(::dlsym(library, name));
    if (!out && error.empty()) error = std::string("libcurl lacks ") + name;
    return out != nullptr;
}

// The functions of the libcurl in `file`; its `error` says why not when it cannot serve.
// A loaded library stays loaded for the life of the process: transfers may still be running on
// other threads when anything could unload it.
Curl Open(const std::string& file) {
    Curl c;
    // RTLD_NOW resolves functions here, so an unresolved one fails the load instead of a later
    // call; RTLD_LOCAL keeps the library's symbols out of lookups by libraries loaded afterwards.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        c.error = "cannot load " + file + " (the libcurl4 package): " + (why ? why : "not found");
        return c;
    }
    Bind(library, "curl_global_init", c.globalInit, c.error);
    Bind(library, "curl_easy_init", c.easyInit, c.error);
    Bind(library, "curl_easy_setopt", c.easySetopt, c.error);
    Bind(library, "curl_easy_perform", c.easyPerform, c.error);
    Bind(library, "curl_easy_getinfo", c.easyGetinfo, c.error);
    Bind(library, "curl_easy_strerror", c.easyStrerror, c.error);
    Bind(library, "curl_easy_cleanup", c.easyCleanup, c.error);
    if (!c.error.empty()) c.error = file + ": " + c.error;
    return c;
}

// The library, loaded and started on the first transfer.
const Curl& LoadCurl() {
    static Curl curl;
    static std::once_flag once;
    // Transfers that start together wait here until one thread has done the loading. A failure is
    // kept and not retried, and from then on the table is only read, so the workers share it
    // without a lock.
    std::call_once(once, [] {
        curl = Open(kCurlLibrary);
        if (curl.error.empty() && curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.error = "libcurl did not start";
        if (!curl.error.empty()) Log::Error("Http: " + curl.error);
    });
    return curl;
}

}  // namespace

std::string Http::CheckLibrary(const std::string& file) { return Open(file).error; }

namespace {

// What the libcurl callbacks reach through their user pointer. It lives on Fetch's stack and
// borrows the body and the cancel flag, so both must outlast easyPerform.
struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancel;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // With the default limit of 8388608 bytes, a body of 8388000 refuses a further 1000. The flag
    // is needed because libcurl reports the short count as a plain write error.
    if (t->body->size() + bytes > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body->append(data, bytes);
    return bytes;
}

// A nonzero answer makes easyPerform return CURLE_ABORTED_BY_CALLBACK, which Fetch reports as
// "cancelled". With a null flag the transfer runs to its end or its timeout.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

Http::Http() = default;

Http::~Http() {
    Shutdown();
    *_alive = false;
}

void Http::Shutdown() {
    // Set before the joins, since a running transfer stops early only when OnProgress sees it. The
    // list is swapped out so that the joins happen without the lock, and a second call, as from
    // the destructor, finds nothing to join.
    _cancel = true;
    std::list<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard lock(_mutex);
        workers.swap(_workers);
    }
    for (auto& w : workers) w->thread.join();
}

Http& Http::Instance() {
    static Http instance;
    return instance;
}

HttpResponse Http::Fetch(const std::string& url, const HttpOptions& options, const std::atomic<bool>* cancel) {
    HttpResponse r;
    if (!IsWebAddress(url)) {
        r.error = "only http and https addresses can be fetched";
        return r;
    }
    const Curl& lib = LoadCurl();
    if (!lib.error.empty()) {
        r.error = lib.error;
        return r;
    }
    CURL* curl = lib.easyInit();
    if (!curl) {
        r.error = "cannot start a transfer";
        return r;
    }
    Transfer t{&r.body, options.maxBytes, false, cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    lib.easySetopt(curl, CURLOPT_URL, url.c_str());
    lib.easySetopt(curl, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its timeouts, which do not mix with several threads.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    // Refuses an answer whose declared length is over the limit; OnData catches those that declare
    // none.
    lib.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl calls OnProgress only when this is 0, so cancelling depends on it.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = lib.easyPerform(curl);
    if (code == CURLE_OK) {
        r.ok = true;
        lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
        char* type = nullptr;
        // The string belongs to the handle, so it is copied before easyCleanup frees it.
        if (lib.easyGetinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    } else {
        r.body.clear();
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
        else if (code == CURLE_OPERATION_TIMEDOUT)
            r.error = "timed out after " + std::to_string(options.timeoutSeconds) + " s";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            r.error = "cancelled";
        else
            r.error = errorText[0] ? errorText : lib.easyStrerror(code);
    }
    lib.easyCleanup(curl);
    return r;
}

void Http::Reap() {
    std::list<std::unique_ptr<Worker>> done;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _workers.begin(); it != _workers.end();)
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = _workers.erase(it);
            } else {
                ++it;
            }
    }
    // Destroying a std::thread that was not joined ends the process. `finished` is the last thing
    // a worker sets, so these waits are short.
    for (auto& w : done) w->thread.join();
}

size_t Http::InFlight() const {
    std::lock_guard lock(_mutex);
    size_t n = 0;
    for (const auto& w : _workers) n += w->finished ? 0 : 1;
    return n;
}

HttpHandle Http::Get(const std::string& url, Done done, HttpOptions options) {
    Reap();
    auto op = std::make_shared<HttpOperation>();
    op->_url = url;
    Runtime* runtime = Runtime::Current();
    // On this path the handle comes back already done, with an error in its response, and `done`
    // is not called.
    if (!runtime || _cancel) {
        Log::Error("Http: cannot fetch " + url + (_cancel ? ": shut down" : " without a running frame loop"));
        op->_done = true;
        op->_response.error = _cancel ? "shut down" : "no runtime";
        return op;
    }
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    // The posted answer may run after this Http is gone; the weak pointer has expired by then and
    // the answer is dropped.
    std::weak_ptr<bool> alive = _alive;
    {
        std::lock_guard lock(_mutex);
        _workers.push_back(std::move(worker));
    }
    raw->thread = std::thread([this, raw, op, url, options, runtime, alive, done = std::move(done)]() mutable {
        HttpResponse response = Fetch(url, options, &_cancel);
        // After a cancel nothing is posted, so the handle stays not done and the callback does not
        // run.
        if (!_cancel) {
            runtime->Post([op, alive, done = std::move(done), response = std::move(response)]() mutable {
                if (alive.expired()) return;
                // The response and the flag are set before the callback, so it sees a finished
                // handle.
                op->_response = std::move(response);
                op->_done = true;
                if (done) done(op->_response);
            });
        }
        raw->finished = true;
    });
    return op;
}

}  // namespace Engine

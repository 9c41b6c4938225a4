#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Engine {

struct HttpResponse {
    // The transfer completed. An answer with an error status still counts: it came back.
    bool ok = false;
    long status = 0;
    std::string body;
    std::string contentType;
    // Why the transfer failed (network error, timeout, too large, bad address).
    std::string error;
};

struct HttpOptions {
    double timeoutSeconds = 20;
    // Bodies above this size are refused rather than read into memory.
    size_t maxBytes = 8u << 20;
};

// One GET in flight; read on the main thread, where it is filled in.
class HttpOperation {
public:
    bool IsDone() const { return _done; }
    const HttpResponse& Response() const { return _response; }
    const std::string& Url() const { return _url; }

private:
    friend class Http;
    std::string _url;
    bool _done = false;
    HttpResponse _response;
};
using HttpHandle = std::shared_ptr<HttpOperation>;

// HTTP GET on worker threads (libcurl, loaded on the first transfer; a transfer without it fails
// with an error that names the missing library). Only http and https addresses are fetched, redirects
// included; the answer is posted to the main thread of the runtime current at the request,
// which must outlive it.
class Http {
public:
    using Done = std::function<void(const HttpResponse&)>;

    Http();
    // Aborts the transfers still running and waits for their threads.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    static Http& Instance();

    HttpHandle Get(const std::string& url, Done done = {}, HttpOptions options = {});
    // The transfer itself, on the calling thread (workers, tools).
    static HttpResponse Fetch(const std::string& url, const HttpOptions& options, const std::atomic<bool>* cancel = nullptr);

    // Why the libcurl in `file` could not serve transfers (missing, not a libcurl); empty when it
    // can. The transfers load "libcurl.so.4".
    static std::string CheckLibrary(const std::string& file);

    size_t InFlight() const;
    // Aborts the transfers in flight and waits for their threads; nothing more is posted and
    // later requests fail. Call it before the runtime goes away (the game does so at exit).
    void Shutdown();

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    void Reap();

    mutable std::mutex _mutex;
    std::list<std::unique_ptr<Worker>> _workers;
    std::atomic<bool> _cancel{false};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine

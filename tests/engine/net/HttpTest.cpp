/*
 * Fetches pages with the engine's HTTP client from a server in the same process and checks what
 * the callback receives. Answer picks a reply by path on the server's thread, while GetAndWait
 * starts a request on the test's thread and runs frames until the answer is delivered. The tests
 * that fetch declare the server first and the client last, so the client is destroyed before the
 * runtime and the server it uses.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/Http.h"
#include "engine/net/LoopbackServer.h"

using namespace Engine;

namespace {

TestSupport::LoopbackServer::Reply Answer(const std::string& path, const std::atomic<bool>& stopping) {
    TestSupport::LoopbackServer::Reply r;
    if (path == "/hello") {
        r.body = "hello";
    } else if (path == "/big") {
        r.body.assign(100000, 'x');
    } else if (path == "/slow") {
        // Waits up to 40 × 25 ms = 1 s, in short sleeps so that a server being destroyed need not
        // wait out the whole second to join its thread.
        for (int i = 0; i < 40 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        r.body = "late";
    } else if (path == "/elsewhere") {
        r.status = "302 Found";
        r.headers = "Location: file:///etc/hostname\r\n";
    } else {
        r.status = "404 Not Found";
        r.body = "nope";
    }
    return r;
}

HttpResponse GetAndWait(Runtime& runtime, Http& http, const std::string& url, HttpOptions options = {}) {
    HttpResponse got;
    bool called = false;
    auto op = http.Get(url, [&](const HttpResponse& r) {
        got = r;
        called = true;
    }, options);
    EXPECT_FALSE(op->IsDone()) << "the answer arrives on a later frame";
    // 500 rounds of 5 ms allow at least 2.5 s, well over the 1 s that /slow takes.
    for (int i = 0; i < 500 && !called; ++i) {
        runtime.Frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(called) << url;
    EXPECT_TRUE(op->IsDone());
    return got;
}

}  // namespace

TEST(Http, GetsBodiesAndStatusesFromALoopbackServer) {
    TestSupport::LoopbackServer server(Answer);
    Runtime runtime;
    Http http;

    const HttpResponse hello = GetAndWait(runtime, http, server.Url("/hello"));
    EXPECT_TRUE(hello.ok) << hello.error;
    EXPECT_EQ(hello.status, 200);
    EXPECT_EQ(hello.body, "hello");
    EXPECT_EQ(hello.contentType, "text/plain");

    // An error status still came back: it is an answer, not a network failure.
    const HttpResponse missing = GetAndWait(runtime, http, server.Url("/missing"));
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "nope");
}

TEST(Http, RefusesOversizedSlowAndNonWebAnswers) {
    TestSupport::LoopbackServer server(Answer);
    Runtime runtime;
    Http http;

    HttpOptions small;
    // /big sends 100000 bytes, a hundred times this limit. The transfer must fail as a whole: no
    // cut-off body is handed over.
    small.maxBytes = 1000;
    const HttpResponse big = GetAndWait(runtime, http, server.Url("/big"), small);
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.body.empty());
    EXPECT_NE(big.error.find("larger than 1000 bytes"), std::string::npos) << big.error;

    HttpOptions quick;
    quick.timeoutSeconds = 0.2;
    const HttpResponse slow = GetAndWait(runtime, http, server.Url("/slow"), quick);
    EXPECT_FALSE(slow.ok);
    EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;

    // A redirect may not lead off the web, and no other scheme is fetched at all.
    const HttpResponse redirected = GetAndWait(runtime, http, server.Url("/elsewhere"));
    EXPECT_FALSE(redirected.ok);
    // Even a refused scheme is reported through the callback on a later frame, since GetAndWait
    // expects the operation not to be done at once.
    EXPECT_FALSE(GetAndWait(runtime, http, "file:///etc/hostname").ok);
}

TEST(Http, ShutdownDropsTransfersInFlight) {
    TestSupport::LoopbackServer server(Answer);
    Runtime runtime;
    // Declared outside the client's scope, so the reference in the callback stays valid during the
    // frames run after the client is gone.
    bool called = false;
    {
        Http http;
        http.Get(server.Url("/slow"), [&](const HttpResponse&) { called = true; });
        // 50 ms let the transfer get under way; /slow needs about 1 s, so it is still open when
        // the client is destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    runtime.RunFrames(3);
    // The answer of a client that is gone is never delivered.
    EXPECT_FALSE(called);
}

// libcurl is loaded on the first transfer; a library that is missing or is not a libcurl is
// named with what is wrong instead of failing the start.
TEST(Http, TheLibraryIsCheckedByNameAndAMissingOneIsNamed) {
    EXPECT_EQ(Http::CheckLibrary("libcurl.so.4"), "");
    const std::string missing = Http::CheckLibrary("/no/such/dir/libcurl.so.4");
    EXPECT_NE(missing.find("cannot load /no/such/dir/libcurl.so.4"), std::string::npos) << missing;
    EXPECT_NE(missing.find("libcurl4"), std::string::npos) << missing;
    // zlib loads without trouble but has no curl functions, so this reaches the symbol check
    // rather than the load error.
    const std::string notCurl = Http::CheckLibrary("libz.so.1");
    EXPECT_NE(notCurl.find("libz.so.1: libcurl lacks curl_global_init"), std::string::npos) << notCurl;
}

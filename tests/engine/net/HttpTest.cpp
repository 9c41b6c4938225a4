#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/Http.h"

using namespace Engine;

namespace {

// A tiny HTTP/1.0 server on 127.0.0.1, one connection at a time, for the paths the tests use.
class LoopbackServer {
public:
    LoopbackServer() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    void Serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(_fd, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            const std::string path = request.substr(4, request.find(' ', 4) - 4);
            Answer(client, path);
            ::close(client);
        }
    }
    void Answer(int client, const std::string& path) {
        std::string status = "200 OK", body, extra;
        if (path == "/hello") {
            body = "hello";
        } else if (path == "/big") {
            body.assign(100000, 'x');
        } else if (path == "/slow") {
            for (int i = 0; i < 40 && !_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            body = "late";
        } else if (path == "/elsewhere") {
            status = "302 Found";
            extra = "Location: file:///etc/hostname\r\n";
        } else {
            status = "404 Not Found";
            body = "nope";
        }
        const std::string head = "HTTP/1.0 " + status + "\r\nContent-Type: text/plain\r\n" + extra +
                                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        const std::string all = head + body;
        ::send(client, all.data(), all.size(), MSG_NOSIGNAL);
    }

    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

HttpResponse GetAndWait(Runtime& runtime, Http& http, const std::string& url, HttpOptions options = {}) {
    HttpResponse got;
    bool called = false;
    auto op = http.Get(url, [&](const HttpResponse& r) {
        got = r;
        called = true;
    }, options);
    EXPECT_FALSE(op->IsDone()) << "the answer arrives on a later frame";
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
    LoopbackServer server;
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
    LoopbackServer server;
    Runtime runtime;
    Http http;

    HttpOptions small;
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
    EXPECT_FALSE(GetAndWait(runtime, http, "file:///etc/hostname").ok);
}

TEST(Http, ShutdownDropsTransfersInFlight) {
    LoopbackServer server;
    Runtime runtime;
    bool called = false;
    {
        Http http;
        http.Get(server.Url("/slow"), [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    runtime.RunFrames(3);
    // The answer of a client that is gone is never delivered.
    EXPECT_FALSE(called);
}

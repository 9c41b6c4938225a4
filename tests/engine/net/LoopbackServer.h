/*
 * Answers HTTP requests on the loopback address from a thread of its own, with replies made by the
 * handler. The constructor binds and listens before it starts the thread, so a client may connect
 * as soon as the object exists. Serve wakes at least every 50 ms while idle to look at _stop,
 * which the destructor sets before joining.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace TestSupport {

// A tiny HTTP/1.0 server on 127.0.0.1 (a free port), one connection at a time. The handler
// answers each path; it runs on the server's thread.
class LoopbackServer {
public:
    struct Reply {
        std::string status = "200 OK";
        std::string body;
        std::string headers;  // extra header lines, each ending in "\r\n"
        std::string contentType = "text/plain";
    };
    using Handler = std::function<Reply(const std::string& path, const std::atomic<bool>& stopping)>;

    explicit LoopbackServer(Handler handler) : _handler(std::move(handler)) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port stays 0 from the zeroed struct, which lets the system pick a free one;
        // getsockname below reads back which it was.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Set before the join, or Serve would never end. The socket is closed only after it, when
        // the thread no longer polls it.
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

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
            // A request may arrive in several pieces, so it is read up to the blank line that ends
            // the headers.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // For "GET /hello HTTP/1.1" start is 4 and the next space is at 10, so the path is the
            // 6 characters "/hello".
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            const Reply r = _handler(path, _stop);
            // A client that timed out may have hung up by now; MSG_NOSIGNAL keeps the send from
            // ending the process with SIGPIPE.
            const std::string all = "HTTP/1.0 " + r.status + "\r\nContent-Type: " + r.contentType + "\r\n" + r.headers +
                                    "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
            ::send(client, all.data(), all.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    Handler _handler;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace TestSupport

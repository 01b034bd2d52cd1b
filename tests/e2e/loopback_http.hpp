// An HTTP server on the loopback interface answering from a table of paths, for download tests; plain by
// default, or over TLS through a Connection the test opens on each accepted socket. It keeps the head of
// every request it read, so a test sees what the client sent.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane::test {

class LoopbackHttp {
public:
    struct Reply {
        std::string head = "HTTP/1.1 200 OK";  // status line and any headers
        std::string body;
        bool slow = false;   // sends the body, promises a byte more and then nothing until the server goes
        bool sized = true;   // false: no Content-Length, the end of the body is the end of the connection
    };
    // The bytes of one accepted connection.
    struct Connection {
        virtual ~Connection() = default;
        virtual long read(char* buf, std::size_t n) = 0;  // 0 or less: nothing more comes
        virtual void write(const std::string& bytes) = 0;
    };
    // Opens an accepted socket (null when that fails, a TLS handshake say); the server closes the socket.
    using Opener = std::function<std::unique_ptr<Connection>(int fd)>;

    explicit LoopbackHttp(std::map<std::string, Reply> routes, Opener opener = plain)
        : routes_(std::move(routes)), opener_(std::move(opener)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 32);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        std::lock_guard guard(lock_);
        for (auto& t : workers_) t.join();
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request line and headers of every request read so far, in the order they came.
    std::vector<std::string> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

    static std::unique_ptr<Connection> plain(int fd) {
        struct Plain : Connection {
            int fd;
            explicit Plain(int f) : fd(f) {}
            long read(char* buf, std::size_t n) override { return long(recv(fd, buf, n, 0)); }
            void write(const std::string& b) override { send(fd, b.data(), b.size(), MSG_NOSIGNAL); }
        };
        return std::make_unique<Plain>(fd);
    }

private:
    void serve() {
        for (;;) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            timeval tv{5, 0};  // a client that never speaks cannot hold a worker for good
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::lock_guard guard(lock_);
            workers_.emplace_back([this, c] { answer(c); });
        }
    }
    void answer(int c) {
        if (std::unique_ptr<Connection> conn = opener_(c)) {
            std::string req;
            char buf[4096];
            while (req.find("\r\n\r\n") == std::string::npos) {
                long n = conn->read(buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, std::size_t(n));
            }
            {
                std::lock_guard guard(lock_);
                requests_.push_back(req.substr(0, req.find("\r\n\r\n")));
            }
            std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : "";
            auto it = routes_.find(path);
            Reply r = it != routes_.end() ? it->second : Reply{"HTTP/1.1 404 Not Found", "gone"};
            std::string out = r.head + "\r\n";
            if (r.sized) out += "Content-Length: " + std::to_string(r.body.size() + (r.slow ? 1 : 0)) + "\r\n";
            conn->write(out + "Connection: close\r\n\r\n" + r.body);
            while (r.slow && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(c);
    }
    std::map<std::string, Reply> routes_;
    Opener opener_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_;
    std::vector<std::thread> workers_;
    std::vector<std::string> requests_;
};

}  // namespace morvane::test

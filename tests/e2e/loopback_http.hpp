// A plain-HTTP server on the loopback interface answering from a table of paths, for download tests.
// A path mapped to a reply with slow set sends its first bytes and then nothing until the server goes.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane::test {

// One thread accepts and each connection gets a worker of its own, so a slow reply does not hold
// up the others.
class LoopbackHttp {
public:
    struct Reply {
        std::string head = "HTTP/1.1 200 OK";  // status line and any headers
        std::string body;
        bool slow = false;
    };
    explicit LoopbackHttp(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 32);
        // sin_port was left at 0, so the kernel chose a free port; base() needs the real one.
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ ends the slow replies and shutdown wakes accept, which ends serve(). The workers are
    // joined under lock_, which cannot block them because answer() does not take it.
    ~LoopbackHttp() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        std::lock_guard guard(lock_);
        for (auto& t : workers_) t.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void serve() {
        for (;;) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::lock_guard guard(lock_);
            workers_.emplace_back([this, c] { answer(c); });
        }
    }
    void answer(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, std::size_t(n));
        }
        // For "GET /ok HTTP/1.1" the second space is at index 7, so 7 - 4 = 3 characters give /ok.
        std::string path = req.size() > 4 ? req.substr(4, req.find(' ', 4) - 4) : "";
        auto it = routes_.find(path);
        Reply r = it != routes_.end() ? it->second : Reply{"HTTP/1.1 404 Not Found", "gone", false};
        // A slow reply announces one byte more than it sends: for the body abc, a length of 4, so
        // the client keeps waiting for the last one.
        std::string out = r.head + "\r\nContent-Length: " + std::to_string(r.body.size() + (r.slow ? 1 : 0)) +
                          "\r\nConnection: close\r\n\r\n" + r.body;
        // Without MSG_NOSIGNAL, writing to a client that has already hung up would raise SIGPIPE
        // and end the test process.
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
        while (r.slow && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        close(c);
    }
    std::map<std::string, Reply> routes_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::thread> workers_;
};

}  // namespace morvane::test

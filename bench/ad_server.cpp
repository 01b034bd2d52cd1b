// morvane-ad-server: the ad server on loopback for the ad-image bench. It answers /images/reklama0.png to
// /images/reklama20.png with one solid SIDE x SIDE PNG (default 4096, about 75 KB) and /images/reklama.xml with
// a links file, over plain HTTP, one connection per request, and says on stderr when it is ready and what it
// served:   morvane-ad-server: ready PORT   /   morvane-ad-server: served PATH
// usage: morvane-ad-server PORT [SIDE]   (PORT 0: any free port)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/png_writer.hpp"

namespace {

std::string answer(const std::string& path, const std::string& png) {
    std::string body, type = "image/png";
    if (path == "/images/reklama.xml") {
        type = "text/xml";
        body = "<a><KORVA_TV_LINKS>";
        for (int n = 0; n <= 20; ++n)
            body += "<link" + std::to_string(n) + ">https://ads.example.com/" + std::to_string(n) + "</link" +
                    std::to_string(n) + ">";
        body += "</KORVA_TV_LINKS></a>";
    } else if (path.rfind("/images/reklama", 0) == 0 && path.size() > 19 && path.compare(path.size() - 4, 4, ".png") == 0) {
        body = png;
    } else {
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void serve(int fd, const std::string& png) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, std::size_t(n));
    }
    std::size_t sp = request.find(' '), sp2 = sp == std::string::npos ? sp : request.find(' ', sp + 1);
    std::string path = sp2 == std::string::npos ? "" : request.substr(sp + 1, sp2 - sp - 1);
    std::string reply = answer(path, png);
    for (std::size_t at = 0; at < reply.size();) {
        ssize_t n = write(fd, reply.data() + at, reply.size() - at);
        if (n <= 0) break;
        at += std::size_t(n);
    }
    close(fd);
    std::fprintf(stderr, "morvane-ad-server: served %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: morvane-ad-server PORT [SIDE]\n");
        return 2;
    }
    int port = std::atoi(argv[1]), side = argc > 2 ? std::atoi(argv[2]) : 4096;
    std::vector<unsigned char> row(std::size_t(side) * 4);
    for (std::size_t i = 0; i < row.size(); i += 4) row[i] = 40, row[i + 1] = 120, row[i + 2] = 200, row[i + 3] = 255;
    // Every row the same one: pitch 0.
    const std::string png = morvane::encodePng(row.data(), side, side, 0);
    int s = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port));
    socklen_t len = sizeof a;
    if (png.empty() || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 64) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        std::fprintf(stderr, "morvane-ad-server: cannot serve on port %d\n", port);
        return 1;
    }
    std::fprintf(stderr, "morvane-ad-server: ready %d (%zu-byte PNG of %dx%d)\n", ntohs(a.sin_port), png.size(), side, side);
    for (;;) {
        int fd = accept(s, nullptr, nullptr);
        if (fd >= 0) std::thread(serve, fd, std::cref(png)).detach();
    }
}

// HTTPS with peer verification, few redirects and those to https only, size caps and time-outs: remote input is
// hostile.
#include "platform/sdl/curl_network.hpp"

#include <SDL.h>
#include <curl/curl.h>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "platform/text_input.hpp"

namespace morvane {

struct CurlNetwork::Transfer {
    RequestId id = 0;
    FetchKind kind = FetchKind::Text;
    ImageWindow keep;  // images: the part of the picture kept
    std::string url;
    CURL* easy = nullptr;
    std::string body;
    std::size_t cap = 0;
    bool overflow = false;
    char reason[CURL_ERROR_SIZE] = {};  // libcurl's own words on a failure, fuller than its error code's
};

CurlNetwork::CurlNetwork(ImageSink imageSink, NetworkLimits limits, Diagnostic diagnostic)
    : imageSink_(std::move(imageSink)), diagnostic_(std::move(diagnostic)), limits_(std::move(limits)) {
    // With NOSIGNAL libcurl leaves SIGPIPE to the program, and a server that hangs up mid-write would
    // otherwise end the game.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlNetwork::~CurlNetwork() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi) curl_multi_cleanup(multi);
    curl_global_cleanup();
}

void CurlNetwork::start(RequestId id, const std::string& url, FetchKind kind) { begin(id, url, kind, {}); }

void CurlNetwork::startImage(RequestId id, const std::string& url, ImageWindow keep) {
    begin(id, url, FetchKind::Image, keep);
}

void CurlNetwork::begin(RequestId id, const std::string& url, FetchKind kind, ImageWindow keep) {
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->kind = kind;
    t->keep = keep;
    t->url = url;
    t->cap = kind == FetchKind::Image ? kMaxImageBytes : limits_.maxTextBytes;
    auto refuse = [&](const char* why) { failed_.push_back({id, url, Download{false, 0, {}, why, {}}}); };
    CURL* e = multi_ ? curl_easy_init() : nullptr;
    if (!e) return refuse("cannot start a transfer");
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, (limits_.rewrite ? limits_.rewrite(url) : url).c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves TLS: a plain-HTTP hop would let anyone on the way write the prize file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(limits_.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, limits_.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->cap));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A cancel while the host is still being looked up would otherwise wait for the lookup: the frame loop
    // froze for as long as a slow DNS answer took whenever a screen with downloads was left.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    // No header of the game's own, not even a User-Agent: the request is the bare GET.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->reason);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // The cap also holds when the server sends no length or lies about it.
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t size, std::size_t count, void* user) -> std::size_t {
        auto* tr = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        if (tr->body.size() + n > tr->cap) {
            tr->overflow = true;
            return 0;
        }
        tr->body.append(data, n);
        return n;
    });
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        return refuse("cannot start a transfer");
    }
    transfers_.push_back(std::move(t));
}

void CurlNetwork::cancel(RequestId id) {
    failed_.erase(std::remove_if(failed_.begin(), failed_.end(), [id](const Refused& f) { return f.id == id; }),
                  failed_.end());
    decoding_.erase(std::remove_if(decoding_.begin(), decoding_.end(), [id](const auto& f) { return f.first == id; }),
                    decoding_.end());
    decoder_.cancel(id);
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [id](const auto& t) { return t->id == id; });
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
    curl_easy_cleanup((*it)->easy);
    transfers_.erase(it);
}

bool CurlNetwork::finish(Transfer& t, Download& d) {
    if (t.kind != FetchKind::Image || !d.ok) return true;
    // Decoding a big picture takes long: the worker does it and a later poll hands it over.
    ImageWindow part{0, 0, 0, 0};
    if (auto size = pngDeclaredSize(d.body)) part = keptPart(*size, t.keep);
    decoder_.submit(t.id, std::move(d.body), t.keep);
    d.body.clear();
    d.imageKey = t.url;
    d.imageX = part.x;
    d.imageY = part.y;
    decoding_.emplace_back(t.id, std::move(d));
    return false;
}

void CurlNetwork::handOverDecoded(std::vector<std::pair<RequestId, Download>>& ended) {
    for (ImageDecoder::Decoded& p : decoder_.take()) {
        auto it = std::find_if(decoding_.begin(), decoding_.end(), [&p](const auto& e) { return e.first == p.id; });
        if (it == decoding_.end()) {
            SDL_FreeSurface(p.surface);
            continue;
        }
        Download d = std::move(it->second);
        decoding_.erase(it);
        if (p.surface) {
            d.imageWidth = p.surface->w;
            d.imageHeight = p.surface->h;
            // One key per request: a slot made anew for the same address gets a picture of its own, which goes
            // with it. Textures are made on this thread, the one that renders.
            d.imageKey += "#" + std::to_string(p.id);
            d.picture = std::make_shared<const RequestId>(p.id);
            if (imageSink_)
                imageSink_(d.imageKey, p.surface, d.picture);
            else
                SDL_FreeSurface(p.surface);
        } else {
            d.ok = false;
            d.error = "not a PNG image of a sane size";
            report(d.imageKey, d);
            d.imageKey.clear();
        }
        ended.emplace_back(p.id, std::move(d));
    }
}

void CurlNetwork::report(const std::string& url, const Download& d) const {
    // The player sees nothing of a failed download; whoever runs the game with diagnostics does.
    // libcurl's words can quote a hostile answer: one printable line whatever they hold.
    if (!d.ok && diagnostic_) diagnostic_(plainLine("morvane: cannot download " + url + ": " + d.error, 2000));
}

void CurlNetwork::close() {
    closed_ = true;
    imageSink_ = {};
    diagnostic_ = {};
}

void CurlNetwork::poll(std::vector<std::pair<RequestId, Download>>& told) {
    // After close the transfers still run to their end, and no one hears of them.
    std::vector<std::pair<RequestId, Download>> dropped;
    auto& ended = closed_ ? dropped : told;
    auto* multi = static_cast<CURLM*>(multi_);
    for (Refused& f : failed_) {
        report(f.url, f.d);
        ended.emplace_back(f.id, std::move(f.d));
    }
    failed_.clear();
    handOverDecoded(ended);
    if (!multi || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        CURL* e = m->easy_handle;
        Transfer* t = nullptr;
        curl_easy_getinfo(e, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        Download d;
        d.status = int(status);
        CURLcode result = m->data.result;
        if (t->overflow || result == CURLE_FILESIZE_EXCEEDED)
            d.error = "the body is over " + std::to_string(t->cap) + " bytes";
        else if (result != CURLE_OK)
            d.error = t->reason[0] ? t->reason : curl_easy_strerror(result);
        else if (status < 200 || status >= 300)
            d.error = "HTTP status " + std::to_string(status);
        d.ok = d.error.empty();
        if (d.ok) d.body = std::move(t->body);
        curl_multi_remove_handle(multi, e);
        curl_easy_cleanup(e);
        bool now = finish(*t, d);
        if (now) report(t->url, d);
        RequestId id = t->id;
        transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(), [t](const auto& p) { return p.get() == t; }));
        if (now) ended.emplace_back(id, std::move(d));
    }
}

}  // namespace morvane

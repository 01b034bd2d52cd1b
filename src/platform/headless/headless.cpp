/*
 * Stands in for sound, randomness, time, network and system, and writes what the game asks of them
 * to the trace. Time comes from the attached stage and random numbers from the seed, so a run can
 * be repeated exactly. Downloads wait in pending_ from start until poll ends them or cancel drops
 * them, and what they get is decided by served_ and held_ at the moment of the poll.
 */
#include "platform/headless/headless.hpp"

#include <algorithm>

#include "platform/format.hpp"
#include "platform/plain_text.hpp"
#include "platform/png_header.hpp"
#include "platform/stage.hpp"

namespace morvane {

void Trace::line(const std::string& s) {
    // Only the text is escaped; the prefix is made anew for each line and goes in as it is.
    std::string full = (prefix ? prefix() : std::string()) + escapeControls(s);
    lines_.push_back(full);
    if (sink) sink(full);
}

// Multiplying by an odd number is one-to-one in 64 bits, so different seeds start from different
// states.
HeadlessPlatform::HeadlessPlatform(std::uint64_t seed, Trace& trace, std::string descriptor)
    : trace_(trace), rng_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull), descriptor_(std::move(descriptor)) {}

// The services point back to this object, which must outlive their use.
Services HeadlessPlatform::services() {
    Services s;
    s.sound = this;
    s.random = this;
    s.clock = this;
    s.app = this;
    s.network = this;
    s.system = this;
    s.log = this;
    s.onRateChanged = [this](double fps) { trace_.line("rate " + formatNumber(fps)); };
    return s;
}

void HeadlessPlatform::play(const std::string& asset, double fromMs, std::int32_t loops) {
    // Zero values are left out: a start at 250 ms with 2 loops adds "from=250 loops=2", a plain
    // play only the name.
    std::string l = "sound " + asset;
    if (fromMs != 0) l += " from=" + formatNumber(fromMs);
    if (loops != 0) l += " loops=" + std::to_string(loops);
    trace_.line(l);
}

void HeadlessPlatform::stopAll() { trace_.line("stopall"); }

double HeadlessPlatform::next() {
    // splitmix64: the same sequence on every machine for a seed
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1.
    return double(z >> 11) * 0x1.0p-53;
}

// Whole milliseconds, rounded down: 1999 us reads as 1. Before a stage is attached the time is 0.
std::int64_t HeadlessPlatform::nowMs() const { return stage_ ? stage_->nowUs() / 1000 : 0; }

void HeadlessPlatform::exit() {
    // Repeated calls leave a single line in the trace.
    if (exited_) return;
    exited_ = true;
    trace_.line("exit");
}

void HeadlessPlatform::start(RequestId id, const std::string& url, FetchKind kind) {
    trace_.line("fetch " + url);
    pending_.push_back({id, url, kind, {}});
}

void HeadlessPlatform::startImage(RequestId id, const std::string& url, ImageWindow keep) {
    start(id, url, FetchKind::Image);
    // start has just put this request at the back, so the window goes to the right entry.
    pending_.back().keep = keep;
}

// A cancelled request is never reported; an unknown id changes nothing.
void HeadlessPlatform::cancel(RequestId id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; }),
                   pending_.end());
}

void HeadlessPlatform::openLink(const std::string& url, const std::string& target, LinkUse use) {
    // The same rule as the desktop's opener; the trace shows the link as the game composed it.
    switch (handover(url, use).what) {
    case Handover::Nothing: return;
    case Handover::Refused: return trace_.line("refused " + url);
    case Handover::Open: return trace_.line("open " + url + " " + target);
    }
}

void HeadlessPlatform::setClipboard(const std::string& text) {
    clipboard_ = text;
    trace_.line("clipboard " + text);
}

void HeadlessPlatform::line(const std::string& text) { trace_.line("log " + text); }

// Looked up when the download ends, so a body served after the start still counts.
void HeadlessPlatform::serve(const std::string& url, std::string body) { served_[url] = std::move(body); }
void HeadlessPlatform::fail(const std::string& url) { served_.erase(url); }
// Holds by address: every pending request for it waits through each poll until release.
void HeadlessPlatform::hold(const std::string& url) { held_.insert(url); }
void HeadlessPlatform::release(const std::string& url) { held_.erase(url); }

void HeadlessPlatform::poll(std::vector<std::pair<RequestId, Download>>& ended) {
    if (exited_) return;
    // A download that is not held ends at the first delivery point after it started.
    auto it = std::stable_partition(pending_.begin(), pending_.end(),
                                    [this](const Pending& p) { return held_.count(p.url) > 0; });
    // With a, b and c pending and b held, a and c end in the order they started and b stays.
    for (auto p = it; p != pending_.end(); ++p) {
        Download d;
        auto s = served_.find(p->url);
        if (s != served_.end() && p->kind == FetchKind::Image) {
            // Only what the desktop's decoder would accept; nothing is decoded here.
            d.status = 200;
            // The size is dereferenced only after the caps check has passed; an empty window
            // stands for a rejected picture, which keeps status 200 but is not ok.
            ImageWindow part = pngWithinCaps(s->second) ? keptPart(*pngDeclaredSize(s->second), p->keep) : ImageWindow{0, 0, 0, 0};
            if (!part.empty()) {
                d.ok = true;
                d.imageKey = p->url;
                d.imageWidth = part.width;
                d.imageHeight = part.height;
                d.imageX = part.x;
                d.imageY = part.y;
            } else {
                d.error = "not a PNG image of a sane size";
            }
        } else if (s != served_.end()) {
            d.ok = true;
            d.status = 200;
            d.body = s->second;
        } else {
            d.error = "nothing is served there";
        }
        ended.emplace_back(p->id, std::move(d));
    }
    pending_.erase(it, pending_.end());
}

}  // namespace morvane

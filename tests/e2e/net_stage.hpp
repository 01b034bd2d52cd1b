// The download tests' stage on libcurl, shared with the ad image tests.
#pragma once
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "platform/clip.hpp"
#include "platform/sdl/curl_network.hpp"
#include "platform/stage.hpp"

namespace morvane::test {

struct Result {
    bool done = false;
    Download d;
};

// A stage whose only service is the real network, polled as the game loop polls it.
struct NetStage {
    explicit NetStage(CurlNetwork::ImageSink sink = {}, NetworkLimits limits = {})
        : net(std::move(sink), limits), stage(servicesOf(net)) {}
    static Services servicesOf(CurlNetwork& n) {
        Services s;
        s.network = &n;
        return s;
    }
    Clip& owner() { return *stage.root().addChild(std::make_unique<Clip>(stage, nullptr, 1)); }
    Stage::DownloadDone into(Result& r) {
        return [&r](const Download& d) {
            r.done = true;
            r.d = d;
        };
    }
    // Delivery points until done() holds or a generous limit passes.
    template <class Done>
    void pollUntil(Done done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            stage.deliverDownloads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    CurlNetwork net;
    Stage stage;
};

}  // namespace morvane::test

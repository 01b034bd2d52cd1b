// The advertising carousel through the headless backend: each slot's handler arrives exactly at its arming
// frame, the slot whose turn it is takes a press on the banner, and a late answer from an earlier cycle
// never fills the current cycle's document.
#include <gtest/gtest.h>

#include "ads/reklama.hpp"
#include "build_settings.hpp"
#include "platform/headless/headless.hpp"
#include "test_support.hpp"

namespace morvane {
namespace {

std::string linkOf(int n) { return "https://ads.example.com/go/" + std::to_string(n); }

// Numbers each slot's tag and address alike, link0 ending in 0, link1 in 1 and so on, so that an
// opened address tells which slot took the press.
std::string allLinks() {
    std::string x = "<ads><KORVA_TV_LINKS>";
    for (int n = 0; n < kAdSlots; ++n)
        x += "<link" + std::to_string(n) + ">" + linkOf(n) + "</link" + std::to_string(n) + ">";
    return x + "</KORVA_TV_LINKS></ads>";
}

std::vector<std::string> opened(const std::vector<std::string>& lines) {
    std::vector<std::string> v;
    for (const auto& l : lines)
        if (l.rfind("open ", 0) == 0) v.push_back(l);
    return v;
}

TEST(Carousel, EachSlotIsArmedAndShownFromItsOwnFrame) {
    test::Sim sim;
    // The links answer is set up ahead of the 49 frames, so it is there when the carousel asks;
    // the rounds below then count from frame 1.
    sim.run("serve-text @adlinks " + allLinks() + "\nframes 49");
    auto* carousel = dynamic_cast<reklama_77*>(sim.driver.find("reklama"));
    ASSERT_NE(carousel, nullptr);
    ASSERT_EQ(carousel->currentFrame(), 1);
    Stage& stage = sim.driver.stage();
    // Any point of the banner's slot area: every slot stands there, one at a time.
    const double px = 600, py = 300;
    // Starts at 1 because each round also checks the slot before it, n - 1.
    for (int n = 1; n < kAdSlots; ++n) {
        int arming = reklama_77::kArmingFrames[std::size_t(n)];
        // Stops one frame short of arming: from frame 1, an arming frame of 30 would give 28
        // frames and leave the carousel on 29. Later rounds start on the previous slot's arming
        // frame, so arming frames must rise with n.
        sim.run("frames " + std::to_string(arming - 1 - carousel->currentFrame()));
        ASSERT_EQ(carousel->currentFrame(), arming - 1);
        AdSlot* slot = carousel->slot(n);
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->shown()) << n;
        std::size_t m = sim.mark();
        stage.pressClip(*slot);  // straight at the slot, past hit-testing
        EXPECT_TRUE(opened(sim.since(m)).empty()) << "slot " << n << " pressed before its frame";
        m = sim.mark();
        // At the banner itself the previous slot still stands, so the press opens link n - 1,
        // once.
        sim.run("press-at 600 300");
        EXPECT_EQ(opened(sim.since(m)), std::vector<std::string>{"open " + linkOf(n - 1) + " _blank"}) << n;

        sim.run("frames 1");
        EXPECT_TRUE(slot->shown()) << n;
        EXPECT_FALSE(carousel->slot(n - 1)->shown()) << n;
        m = sim.mark();
        // Pressed once directly and once through hit-testing, so exactly two equal lines are due.
        // A handler registered twice, or the old slot still on top, would change the list.
        stage.pressClip(*slot);
        stage.pointerDown(px, py);
        EXPECT_EQ(opened(sim.since(m)), std::vector<std::string>(2, "open " + linkOf(n) + " _blank")) << n;
    }
}

TEST(Carousel, SlotsAreTheirNumberedClassesEachWithItsOwnImage) {
    test::Sim sim;
    sim.run("frames 49");
    auto* carousel = dynamic_cast<reklama_77*>(sim.driver.find("reklama"));
    ASSERT_NE(carousel, nullptr);
    const std::pair<int, const char*> names[] = {
        {0, "testReklama1_78"}, {1, "reklama_1_80"}, {7, "reklama_7_86"}, {20, "reklama_20_99"}};
    for (auto [n, name] : names) EXPECT_EQ(carousel->slot(n)->className(), name);
    for (int n = 0; n < kAdSlots; ++n) {
        AdSlot* s = carousel->slot(n);
        EXPECT_EQ(s->image.url, std::string(settings::kAdServer) + "/images/reklama" + std::to_string(n) + ".png");
        // The image holder is the slot's topmost child, at its origin.
        ASSERT_FALSE(s->children().empty());
        EXPECT_EQ(s->children().back(), s->imageLoader.get());
        EXPECT_EQ(s->imageLoader->x(), 0);
        EXPECT_EQ(s->imageLoader->y(), 0);
        // Slot 0 alone has this child; the other slots return null.
        EXPECT_EQ(s->reklama_1() != nullptr, n == 0);
    }
}

// Answers whichever request the test names, even one the stage has since given up.
struct ManualNetwork final : Network {
    // Nothing is ever erased here, so a request the stage has cancelled can still be found and
    // answered.
    std::vector<std::pair<RequestId, std::string>> started;
    std::vector<std::pair<RequestId, Download>> due;
    void start(RequestId id, const std::string& url, FetchKind) override { started.emplace_back(id, url); }
    void cancel(RequestId) override {}
    // Hands over the queued answers and empties the queue, so one answer is delivered once.
    void poll(std::vector<std::pair<RequestId, Download>>& ended) override {
        for (auto& d : due) ended.push_back(std::move(d));
        due.clear();
    }
    // Ids come back in the order the requests were started, so index 0 is the earlier cycle's.
    std::vector<RequestId> requestsFor(const std::string& url) const {
        std::vector<RequestId> v;
        for (const auto& [id, u] : started)
            if (u == url) v.push_back(id);
        return v;
    }
    // Only queues the answer; the stage sees it when deliverDownloads polls.
    void answer(RequestId id, const std::string& body) { due.emplace_back(id, Download{true, 200, body, {}, {}}); }
};

TEST(Carousel, AnEarlierCycleAnsweringLateLeavesTheDocumentEmpty) {
    Trace trace;
    HeadlessPlatform platform(1, trace, "");
    ManualNetwork net;
    Services services = platform.services();
    // Swapped in before the stage is built from these services, so the carousel's first request
    // already goes to net.
    services.network = &net;
    Stage stage(services);
    platform.attach(stage);
    auto* carousel = static_cast<reklama_77*>(stage.root().addChild(std::make_unique<reklama_77>(stage), "reklama"));
    const std::string linksUrl = std::string(settings::kAdServer) + "/images/reklama.xml";
    // A whole cycle brings the carousel back to frame 1, where it has asked for the links a second
    // time while the first request is still unanswered.
    stage.runFrames(reklama_77::kCycleFrames);
    ASSERT_EQ(carousel->currentFrame(), 1);
    auto requests = net.requestsFor(linksUrl);
    ASSERT_EQ(requests.size(), 2u);

    auto pressSlot0 = [&] {
        trace.clear();
        stage.pressClip(*carousel->slot(0));
        return trace.lines();
    };
    // The first cycle's answer carries complete links, yet the press only logs: the current
    // document stays empty until the second request is answered.
    net.answer(requests[0], allLinks());
    stage.deliverDownloads();
    EXPECT_EQ(pressSlot0(), (std::vector<std::string>{"log labas"})) << "an empty link opens nothing";
    net.answer(requests[1], allLinks());
    stage.deliverDownloads();
    EXPECT_EQ(pressSlot0(), (std::vector<std::string>{"open " + linkOf(0) + " _blank", "log labas"}));
}

}  // namespace
}  // namespace morvane

// Downloads belong to the clip that asked, on the headless network: a left screen hears nothing, a
// completion may discard clips (freed at the end of its step), a cancel is final. Also built sanitized.
#include <gtest/gtest.h>

#include "headless_stage.hpp"
#include "png_fixture.hpp"

namespace morvane {
namespace {

// gtest builds a new fixture for each test, so served addresses, held replies and running requests
// do not carry over.
struct Net : ::testing::Test, test::HeadlessStage {
    // Adds an empty clip without art, under the root unless a parent is given. The parent owns it;
    // the reference dangles once the clip has been collected.
    Clip& clip(Clip* parent = nullptr) {
        Clip& p = parent ? *parent : stage.root();
        return *p.addChild(std::make_unique<Clip>(stage, nullptr, 1));
    }
};

TEST_F(Net, CompletionsReachOnlyLiveOwnersAndNeverInsideTheCall) {
    platform.serve("https://a/x", "body");
    Clip& screen = clip();
    Clip& left = clip(&screen);
    Clip& stays = clip();
    std::vector<std::string> heard;
    // Asks for the same address as the next request, so cancelling this one must not take the
    // other's answer away.
    stage.fetchText(left, "https://a/x", [&](const Download&) { heard.push_back("left"); });
    stage.fetchText(stays, "https://a/x", [&](const Download& d) { heard.push_back("stays " + d.body); });
    stage.fetchText(stays, "https://a/missing", [&](const Download& d) {
        heard.push_back(d.ok ? "missing ok?" : "missing failed: " + d.error);
    });
    EXPECT_TRUE(heard.empty()) << "a completion ran inside fetchText";
    screen.discard();  // leaving a screen discards what it holds
    stage.collectGarbage();
    // Three requests were made and one went with its owner, the child of the discarded screen: 3 -
    // 1 = 2. The failing one still counts until it is delivered.
    EXPECT_EQ(platform.inFlight(), 2u) << "the left owner's download is cancelled";
    stage.deliverDownloads();
    EXPECT_EQ(heard, (std::vector<std::string>{"stays body", "missing failed: nothing is served there"}));
}

TEST_F(Net, ACompletionThatDiscardsIsCollectedAtTheEndOfItsStep) {
    platform.serve("https://a/x", "1");
    Clip& owner = clip();
    Clip& victim = clip();
    ClipRef<> ref(&victim);
    Clip& lateOwner = clip(&victim);
    bool lateRan = false, sawVictimObject = false;
    // Held back so that this request is still under way when its owner's parent is discarded.
    platform.hold("https://a/late");
    stage.fetchText(lateOwner, "https://a/late", [&](const Download&) { lateRan = true; });
    stage.fetchText(owner, "https://a/x", [&](const Download&) {
        ref->discard();
        // Dead at once, still a valid object until this step ends.
        sawVictimObject = !victim.alive() && victim.children().size() == 1;
    });
    stage.deliverDownloads();
    EXPECT_TRUE(sawVictimObject);
    // From here victim and lateOwner refer to freed clips; ref is the handle that can still be
    // asked.
    EXPECT_FALSE(ref);
    // Without the release, lateRan would stay false simply because no reply had come.
    platform.release("https://a/late");
    stage.deliverDownloads();
    EXPECT_FALSE(lateRan) << "the owner died with its parent";
}

TEST_F(Net, CancelIsFinalAndOnlyTheLatestRequestCanBeKept) {
    platform.serve("https://a/x", "x");
    // Holding the reply keeps both requests open, so the cancel comes before either could
    // complete.
    platform.hold("https://a/x");
    Clip& owner = clip();
    int first = 0, second = 0;
    RequestId a = stage.fetchText(owner, "https://a/x", [&](const Download&) { ++first; });
    RequestId b = stage.fetchText(owner, "https://a/x", [&](const Download&) { ++second; });
    EXPECT_NE(a, b);
    EXPECT_TRUE(stage.fetching(a));
    stage.cancelFetch(a);
    stage.cancelFetch(a);  // twice is harmless
    EXPECT_FALSE(stage.fetching(a));
    platform.release("https://a/x");
    // A plain frame delivers downloads too, with no explicit deliverDownloads call.
    stage.runFrames(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(stage.fetching(b));
}


TEST_F(Net, ImagesCarryTheKeyTheyAreDrawnByAndTheirSize) {
    struct Case {
        std::string body;  // empty: nothing served
        bool loads;
    };
    // The size limit is inclusive: 4096 a side loads, 4097 does not, nor does a zero height. A
    // bare header is enough to load here. 4 << 20 adds 4,194,304 bytes behind a header that is
    // valid by itself.
    const Case cases[] = {
        {test::pngHeader(300, 120), true},
        {test::pngHeader(4096, 4096), true},
        {"png bytes", false},
        {test::pngHeader(4097, 10), false},
        {test::pngHeader(10, 0), false},
        {test::pngHeader(300, 120) + std::string(4 << 20, 'x'), false},  // over the byte cap
        {"", false},
    };
    Clip& owner = clip();
    // Sized up front, one entry per request, so completions can write by index whatever order they
    // arrive in.
    std::vector<Download> got(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string url = "https://a/" + std::to_string(i) + ".png";
        if (!cases[i].body.empty()) platform.serve(url, cases[i].body);
        // The index is captured by value because the loop variable is gone by the time the
        // completion runs.
        stage.fetchImage(owner, url, [&got, i](const Download& d) { got[i] = d; });
    }
    stage.deliverDownloads();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[i].ok, cases[i].loads) << i;
        EXPECT_EQ(got[i].imageKey, cases[i].loads ? "https://a/" + std::to_string(i) + ".png" : "") << i;
    }
    EXPECT_EQ(got[0].imageWidth, 300);
    EXPECT_EQ(got[0].imageHeight, 120);
}

}  // namespace
}  // namespace morvane

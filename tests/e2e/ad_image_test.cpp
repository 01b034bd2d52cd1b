// Ad images on the real path: loopback HTTP, libcurl, decoding on the worker, the canvas, the slot's holder.
// A good PNG shows at its own size from the slot's origin, cut to what the stage can show, and leaves with its
// slot; a damaged, oversized, truncated or foreign file shows only the slot's art; the frame loop keeps running
// while downloads and decodes are under way.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "ads/ad_slot.hpp"
#include "loopback_http.hpp"
#include "net_stage.hpp"
#include "platform/sdl/canvas.hpp"
#include "platform/sdl/fonts.hpp"
#include "platform/sdl/curl_network.hpp"
#include "platform/sdl/image_decoder.hpp"
#include "platform/stage.hpp"
#include "test_png.hpp"

// A host whose lookup hangs until a test lets it go: this definition stands in for the C library's for
// every library of this program, and passes every other name on.
namespace {
std::atomic<bool> gatedLookupsOpen{true};
}

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    using Fn = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, "gated.invalid") == 0)
        while (!gatedLookupsOpen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return real(node, service, hints, res);
}

namespace morvane {
namespace {

const auto* kAdRed = test::kPngRed;
std::string pngOf(int w, int h) { return test::solidPng(w, h); }

// An 800 x 480 software target the SDL canvas draws on, as the game's window would show it.
struct Screen {
    Screen() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        canvas = std::make_unique<SdlCanvas>(renderer, findFont(true));
    }
    ~Screen() {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_Quit();
    }
    void draw(Stage& stage) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        canvas->beginFrame(0, 0, 1);
        stage.render(*canvas);
        SDL_RenderPresent(renderer);
    }
    std::array<Uint8, 3> at(int x, int y) const {
        auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(px, surface->format, &r, &g, &b, &a);
        return {r, g, b};
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
};

// Pictures the network decoded go to the screen's canvas, as in the game.
CurlNetwork::ImageSink toCanvas(Screen& screen) {
    return [&screen](const std::string& key, SDL_Surface* s, std::weak_ptr<const void> holder) {
        screen.canvas->setImage(key, s, std::move(holder));
    };
}

bool isAdRed(std::array<Uint8, 3> c) { return c[0] == kAdRed[0] && c[1] == kAdRed[1] && c[2] == kAdRed[2]; }

Point slotOrigin(int n) { return {double(n % 3) * 260, double(n / 3) * 120}; }

// Slots 0 to count-1 of the given server on a stage's root, laid out in a grid.
std::vector<ClipRef<AdSlot>> placeSlots(Stage& stage, int count, const std::string& server) {
    std::vector<ClipRef<AdSlot>> v;
    for (int n = 0; n < count; ++n) {
        auto s = std::make_unique<AdSlot>(stage, n, server);
        s->setX(slotOrigin(n).x);
        s->setY(slotOrigin(n).y);
        v.emplace_back(static_cast<AdSlot*>(stage.root().addChild(std::move(s))));
    }
    return v;
}

TEST(AdImages, AGoodPngShowsAtItsOwnSizeAndAnythingElseLeavesTheSlotsArt) {
    Screen screen;
    const std::string good = pngOf(120, 60);
    std::string padded = good;
    padded.resize(5 << 20, '\0');  // a real header, then more than the client takes
    test::LoopbackHttp server({
        {"/images/reklama0.png", {"HTTP/1.1 200 OK", good}},
        {"/images/reklama1.png", {"HTTP/1.1 200 OK", good.substr(0, good.size() / 2)}},  // truncated
        {"/images/reklama2.png", {"HTTP/1.1 200 OK", test::claiming(good, 60000, 60000)}},     // claims a giant
        {"/images/reklama3.png", {"HTTP/1.1 200 OK", padded}},                           // over the byte cap
        {"/images/reklama4.png", {"HTTP/1.1 200 OK", "<html>not found</html>"}},         // no picture
        {"/images/reklama5.png", {"HTTP/1.1 200 OK", good.substr(0, 40), true}},         // never finishes
        {"/links.xml", {"HTTP/1.1 200 OK", "<a/>"}},
    });
    test::NetStage shown(toCanvas(screen));
    Stage& stage = shown.stage;
    auto slots = placeSlots(stage, 6, server.base());
    bool textArrived = false;
    stage.fetchText(stage.root(), server.base() + "/links.xml", [&](const Download&) { textArrived = true; });

    // The loop runs frame after frame while the transfers and decodes go on beside it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((stage.downloadsInFlight() > 1 || !textArrived) && std::chrono::steady_clock::now() < deadline) {
        stage.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(textArrived);
    ASSERT_EQ(stage.downloadsInFlight(), 1u) << "only the endless one is left";
    EXPECT_GT(stage.framesRun(), 0u);

    EXPECT_EQ(slots[0]->imageLoader->width(), 120);
    EXPECT_EQ(slots[0]->imageLoader->height(), 60);
    for (int n = 1; n < 6; ++n) EXPECT_EQ(slots[std::size_t(n)]->imageLoader->imageKey(), "") << n;

    // What each failed slot shows must be what it shows with no image at all.
    Screen alone;
    Stage bare(Services{});
    placeSlots(bare, 6, server.base());
    bare.deliverDownloads();
    alone.draw(bare);
    screen.draw(stage);
    Point o = slotOrigin(0);
    EXPECT_TRUE(isAdRed(screen.at(int(o.x) + 5, int(o.y) + 5)));
    EXPECT_TRUE(isAdRed(screen.at(int(o.x) + 118, int(o.y) + 58)));
    EXPECT_FALSE(isAdRed(screen.at(int(o.x) + 122, int(o.y) + 30))) << "the image was stretched";
    EXPECT_FALSE(isAdRed(screen.at(int(o.x) + 60, int(o.y) + 62))) << "the image was stretched";
    for (int n = 1; n < 6; ++n) {
        Point p = slotOrigin(n);
        for (auto [dx, dy] : {std::pair{5, 5}, std::pair{60, 30}, std::pair{200, 80}})
            EXPECT_EQ(screen.at(int(p.x) + dx, int(p.y) + dy), alone.at(int(p.x) + dx, int(p.y) + dy)) << n;
    }

    // Discarding a slot stops its transfer.
    slots[5]->discard();
    stage.collectGarbage();
    EXPECT_EQ(stage.downloadsInFlight(), 0u);
    EXPECT_FALSE(shown.net.busy());
}

// Leaving the main menu discards the slots while their hosts may still be looked up; the loop must not
// wait for a slow DNS answer.
TEST(AdImages, LeavingWhileTheHostIsLookedUpDoesNotWaitForTheLookup) {
    gatedLookupsOpen = false;
    test::NetStage n;
    Stage& stage = n.stage;
    auto slots = placeSlots(stage, 2, "http://gated.invalid");
    stage.deliverDownloads();  // the lookups start
    ASSERT_EQ(stage.downloadsInFlight(), 2u);
    for (auto& s : slots) s->discard();
    auto left = std::async(std::launch::async, [&] { stage.collectGarbage(); });
    bool returned = left.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gatedLookupsOpen = true;
    left.wait();
    EXPECT_TRUE(returned) << "cancelling the downloads waited for their host lookups";
    EXPECT_EQ(stage.downloadsInFlight(), 0u);
    EXPECT_FALSE(n.net.busy());
}

// Every picture the decoder hands over until it has nothing left to do.
std::vector<ImageDecoder::Decoded> takeAll(ImageDecoder& decoder) {
    std::vector<ImageDecoder::Decoded> got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (decoder.busy() && std::chrono::steady_clock::now() < deadline) {
        for (auto& d : decoder.take()) got.push_back(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& d : decoder.take()) got.push_back(d);
    return got;
}

TEST(AdImages, DecodingRunsOnAWorkerAndACancelledPictureNeverArrives) {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    int started = 0;
    std::thread::id decodedOn;
    const std::string good = pngOf(8, 8);
    ImageDecoder decoder([&](const std::string& body, ImageWindow keep) {
        std::unique_lock lock(m);
        decodedOn = std::this_thread::get_id();
        ++started;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
        return decodeImage(body, keep);
    });
    decoder.submit(1, good);
    decoder.submit(2, good);
    decoder.submit(3, good);
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return started == 1; }));
    }
    // The first picture is stuck in its decode, and this thread goes on.
    EXPECT_NE(decodedOn, std::this_thread::get_id());
    EXPECT_TRUE(decoder.take().empty());
    EXPECT_TRUE(decoder.busy());
    decoder.cancel(1);  // being decoded
    decoder.cancel(2);  // still waiting
    {
        std::lock_guard lock(m);
        open = true;
    }
    cv.notify_all();
    std::vector<ImageDecoder::Decoded> got = takeAll(decoder);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, 3u);
    ASSERT_NE(got[0].surface, nullptr);
    EXPECT_EQ(got[0].surface->w, 8);
    SDL_FreeSurface(got[0].surface);
}

// The largest single block asked of SDL_malloc while run runs: the decoder asks it for every byte it needs.
std::size_t biggestAskDuring(const std::function<void()>& run) {
    static SDL_malloc_func realMalloc;
    static SDL_calloc_func realCalloc;
    static SDL_realloc_func realRealloc;
    static SDL_free_func realFree;
    static std::atomic<std::size_t> biggest;
    SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
    biggest = 0;
    auto note = [](std::size_t n) {
        for (std::size_t b = biggest; n > b && !biggest.compare_exchange_weak(b, n);) {}
    };
    static void (*noted)(std::size_t);
    noted = +note;
    // Passed on to the allocator in use, so blocks from before and after stay its own.
    SDL_SetMemoryFunctions([](std::size_t n) { return noted(n), realMalloc(n); },
                           [](std::size_t k, std::size_t n) { return noted(k * n), realCalloc(k, n); },
                           [](void* p, std::size_t n) { return noted(n), realRealloc(p, n); },
                           [](void* p) { realFree(p); });
    run();
    SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, realFree);
    return biggest;
}

constexpr ImageWindow kCorner{0, 0, 252, 228};  // what the stage shows of an ad, at most

// Runs the loop, frame after frame, until every download of the stage has ended.
void loadAll(Stage& stage) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stage.downloadsInFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
        stage.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A picture claiming to be huge, or ending early, costs no more than the part the stage can show.
TEST(AdImages, AClaimedOrTruncatedGiantCostsNoMoreThanTheKeptPart) {
    const std::string tiny = test::claiming(test::solidPng(1, 1), 4096, 4096);
    const std::string giant = test::solidPng(4096, 4096);
    struct Case {
        const char* what;
        std::string body;
        ImageWindow keep;
        bool decodes;
    };
    const Case cases[] = {
        {"a 1x1 picture claiming 4096x4096", tiny, kCorner, false},
        {"a real 4096x4096 picture", giant, kCorner, true},
        {"the same ending halfway, after the kept rows", giant.substr(0, giant.size() / 2), kCorner, false},
        {"the same without its last chunk", giant.substr(0, giant.size() - 12), kCorner, false},
        {"the same ending inside the kept rows", giant.substr(0, 200), kCorner, false},
        {"the same ending in its header", giant.substr(0, 40), kCorner, false},
    };
    EXPECT_LT(tiny.size(), 100u);
    for (const Case& c : cases) {
        SDL_Surface* s = nullptr;
        std::size_t asked = biggestAskDuring([&] { s = decodeImage(c.body, c.keep); });
        EXPECT_LT(asked, std::size_t(1) << 20) << c.what;
        EXPECT_EQ(s != nullptr, c.decodes) << c.what;
        if (s) {
            EXPECT_EQ(std::pair(s->w, s->h), std::pair(252, 228)) << c.what;
        }
        SDL_FreeSurface(s);
    }
}

// The part kept holds exactly the pixels of that part of the whole picture, interlaced or not, at the edges
// and where a pass of an interlaced picture has no pixel in it.
TEST(AdImages, ACutPictureHasThePixelsOfThatPartOfTheWhole) {
    struct Picture {
        int w, h;
        bool interlaced;
    };
    const ImageWindow windows[] = {kCorner, {590, 495, 50, 50}, {123, 77, 1, 1}, {1, 0, 2, 9}, {}, {700, 0, 10, 10}};
    for (Picture pic : {Picture{600, 500, false}, Picture{600, 500, true}, Picture{3, 2, true}, Picture{1, 1, true}}) {
        const std::string body = test::patternPng(pic.w, pic.h, pic.interlaced);
        for (ImageWindow keep : windows) {
            ImageWindow part = keptPart({pic.w, pic.h}, keep);
            std::string where = std::to_string(pic.w) + "x" + std::to_string(pic.h) + (pic.interlaced ? " interlaced" : "") +
                                " from " + std::to_string(keep.x) + "," + std::to_string(keep.y);
            SDL_Surface* s = decodeImage(body, keep);
            ASSERT_EQ(s != nullptr, !part.empty()) << where;
            if (!s) continue;
            ASSERT_EQ(std::pair(s->w, s->h), std::pair(part.width, part.height)) << where;
            int wrong = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x) {
                    auto* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                    auto want = test::patternAt(part.x + x, part.y + y);
                    wrong += !std::equal(want.begin(), want.end(), px);
                }
            EXPECT_EQ(wrong, 0) << where;
            SDL_FreeSurface(s);
        }
    }
}

// A slot in the stage's corner, where the carousel stands, keeps and takes presses only on what the stage shows.
TEST(AdImages, ASlotKeepsOnlyThePartOfItsImageOnTheStage) {
    Screen screen;
    test::LoopbackHttp server({{"/images/reklama0.png", {"HTTP/1.1 200 OK", pngOf(760, 440)}}});
    test::NetStage shown(toCanvas(screen));
    Stage& stage = shown.stage;
    auto slot = std::make_unique<AdSlot>(stage, 0, server.base());
    slot->setX(548);
    slot->setY(252);
    ClipRef<AdSlot> placed(static_cast<AdSlot*>(stage.root().addChild(std::move(slot))));
    loadAll(stage);
    ImageLoader& loader = *placed->imageLoader.get();
    ASSERT_FALSE(loader.imageKey().empty());
    EXPECT_EQ((std::array{loader.left(), loader.top(), loader.width(), loader.height()}), (std::array{0, 0, 252, 228}));
    screen.draw(stage);
    EXPECT_TRUE(isAdRed(screen.at(799, 479)));
    EXPECT_TRUE(isAdRed(screen.at(548, 252)));
    EXPECT_FALSE(isAdRed(screen.at(546, 300)));
}

// A slot's picture goes with the slot: the canvas holds the pictures of the live slots only, also when a new
// slot asks for the address of one that is still there.
TEST(AdImages, ADiscardedSlotsPictureLeavesTheCanvas) {
    Screen screen;
    test::LoopbackHttp server({{"/images/reklama0.png", {"HTTP/1.1 200 OK", pngOf(40, 30)}},
                               {"/images/reklama1.png", {"HTTP/1.1 200 OK", pngOf(40, 30)}}});
    test::NetStage shown(toCanvas(screen));
    Stage& stage = shown.stage;
    auto slots = placeSlots(stage, 2, server.base());
    loadAll(stage);
    // A second slot 0 while the first still stands.
    auto again = std::make_unique<AdSlot>(stage, 0, server.base());
    again->setY(400);
    ClipRef<AdSlot> second(static_cast<AdSlot*>(stage.root().addChild(std::move(again))));
    loadAll(stage);
    screen.draw(stage);
    ASSERT_EQ(screen.canvas->imagesHeld(), 3u);
    slots[0]->discard();
    stage.collectGarbage();
    screen.draw(stage);
    EXPECT_EQ(screen.canvas->imagesHeld(), 2u);
    EXPECT_TRUE(isAdRed(screen.at(10, 410))) << "the other slot 0 lost its picture";
    EXPECT_TRUE(isAdRed(screen.at(int(slotOrigin(1).x) + 10, 10)));
    slots[1]->discard();
    second->discard();
    stage.collectGarbage();
    screen.draw(stage);
    EXPECT_EQ(screen.canvas->imagesHeld(), 0u);
}

int threadsNow() {
    int n = 0;
    for ([[maybe_unused]] auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The decoder's worker comes with the first picture; a game that shows none has no thread for it.
TEST(AdImages, TheDecodingThreadStartsWithTheFirstPicture) {
    std::thread([] {}).join();  // ThreadSanitizer's runtime starts a thread of its own beside the first one
    int before = threadsNow();
    ImageDecoder decoder;
    EXPECT_EQ(threadsNow(), before);
    decoder.submit(1, pngOf(2, 2));
    EXPECT_EQ(threadsNow(), before + 1);
    for (auto& d : takeAll(decoder)) SDL_FreeSurface(d.surface);
}

}  // namespace
}  // namespace morvane

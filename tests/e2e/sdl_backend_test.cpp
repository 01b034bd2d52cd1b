// The SDL backend's parts that need no window: stage mapping, links, the renderer choice, shakes, downloads,
// image decoding, text and diagnostics (the sound bank and its mixer are in sound_bank_test.cpp).
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "loopback_http.hpp"
#include "net_stage.hpp"
#include "platform/clip.hpp"
#include "platform/sdl/canvas.hpp"
#include "platform/sdl/curl_network.hpp"
#include "platform/sdl/desktop_system.hpp"
#include "platform/sdl/diagnostics.hpp"
#include "platform/sdl/fonts.hpp"
#include "platform/sdl/fonts_fallback.hpp"
#include "platform/sdl/letterbox.hpp"
#include "platform/sdl/renderer_choice.hpp"
#include "platform/sdl/shake.hpp"
#include "platform/sdl/software_target.hpp"
#include "platform/stage.hpp"
#include "test_png.hpp"

namespace morvane {
namespace {

TEST(Letterbox, FitsTheStageAndMapsPointsBack) {
    struct Case {
        int w, h;
        double offX, offY, scale;
    };
    const Case cases[] = {
        {800, 480, 0, 0, 1},      // the window's own size
        {1600, 960, 0, 0, 2},     // high-DPI output
        {1000, 480, 100, 0, 1},   // bars left and right
        {800, 800, 0, 160, 1},    // bars above and below
        {400, 480, 0, 120, 0.5},  // narrower than the stage
    };
    for (const Case& c : cases) {
        Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_DOUBLE_EQ(b.offsetX, c.offX) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.offsetY, c.offY) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        // The PLAY button's centre survives the round trip.
        EXPECT_DOUBLE_EQ(b.stageX(c.offX + 400 * c.scale), 400);
        EXPECT_DOUBLE_EQ(b.stageY(c.offY + 262 * c.scale), 262);
    }
    Letterbox bars = Letterbox::fit(1000, 480);
    EXPECT_FALSE(Letterbox::onStage(bars.stageX(50), bars.stageY(100)));
    EXPECT_TRUE(Letterbox::onStage(bars.stageX(150), bars.stageY(100)));
    EXPECT_DOUBLE_EQ(Letterbox::fit(0, 0).scale, 1);  // a minimised window divides by nothing
}

// Motion samples: (dx in stage px, time in ms).
using Path = std::vector<std::pair<double, double>>;
int shakesIn(const Path& p) {
    ShakeDetector d;
    int n = 0;
    for (auto [dx, ms] : p) n += d.motion(dx, ms) ? 1 : 0;
    return n;
}
Path wiggle(double step, double periodMs, int strokes, double t0 = 1000) {
    Path p;
    double t = t0;
    for (int s = 0; s < strokes; ++s)
        for (int i = 0; i < 4; ++i) p.push_back({s % 2 ? -step : step, t += periodMs});
    return p;
}

TEST(RendererChoice, AcceleratedOnlyWithARealGpu) {
    auto facts = [](std::vector<std::string> nodes) {
        RendererFacts f;
        f.renderNodeDrivers = std::move(nodes);
        return f;
    };
    struct Case {
        const char* what;
        RendererFacts facts;
        RendererKind kind;
    };
    std::vector<Case> cases{
        {"a GPU", facts({"amdgpu"}), RendererKind::Accelerated},
        {"a GPU whose driver is unknown", facts({""}), RendererKind::Accelerated},
        {"no render node", facts({}), RendererKind::Software},
        {"only a virtual node", facts({"vgem"}), RendererKind::Software},
        {"a virtual node beside a GPU", facts({"vgem", "i915"}), RendererKind::Accelerated},
    };
    auto with = [&](const char* what, std::vector<std::string> nodes, auto set, RendererKind kind) {
        RendererFacts f = facts(std::move(nodes));
        set(f);
        cases.push_back({what, f, kind});
    };
    with("forced software", {"amdgpu"}, [](RendererFacts& f) { f.morvaneRenderer = "software"; }, RendererKind::Software);
    with("forced accelerated", {}, [](RendererFacts& f) { f.morvaneRenderer = "Accelerated"; }, RendererKind::Accelerated);
    with("a bad override is ignored", {}, [](RendererFacts& f) { f.morvaneRenderer = "fast"; }, RendererKind::Software);
    with("SDL's driver named software", {"amdgpu"}, [](RendererFacts& f) { f.sdlRenderDriver = "software"; },
         RendererKind::Software);
    with("SDL's driver named opengl", {}, [](RendererFacts& f) { f.sdlRenderDriver = "opengl"; },
         RendererKind::Accelerated);
    with("no display", {"amdgpu"}, [](RendererFacts& f) { f.sdlVideoDriver = "dummy"; }, RendererKind::Software);
    with("Mesa told to rasterise", {"amdgpu"}, [](RendererFacts& f) { f.libglAlwaysSoftware = "1"; },
         RendererKind::Software);
    with("Mesa told not to", {"amdgpu"}, [](RendererFacts& f) { f.libglAlwaysSoftware = "0"; },
         RendererKind::Accelerated);
    with("llvmpipe asked for", {"amdgpu"}, [](RendererFacts& f) { f.galliumDriver = "llvmpipe"; },
         RendererKind::Software);
    for (const Case& c : cases) {
        RendererChoice r = chooseRenderer(c.facts);
        EXPECT_EQ(r.kind, c.kind) << c.what << ": " << r.why;
        EXPECT_FALSE(r.why.empty()) << c.what;
    }
    EXPECT_NE(chooseRenderer([&] {
                  RendererFacts f;
                  f.morvaneRenderer = "fast";
                  return f;
              }()).why.find("MORVANE_RENDERER=fast"),
              std::string::npos);
    EXPECT_TRUE(softwareGlRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(softwareGlRenderer("Software Rasterizer"));
    EXPECT_FALSE(softwareGlRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
}

TEST(Shake, OnlyQuickBackAndForthMotionShakes) {
    EXPECT_EQ(shakesIn(wiggle(30, 10, 4)), 1);          // fast, three reversals
    EXPECT_EQ(shakesIn(wiggle(3, 10, 8)), 0);           // too slow to be a shake
    EXPECT_EQ(shakesIn(wiggle(30, 10, 2)), 0);          // one reversal is a flick
    EXPECT_EQ(shakesIn(wiggle(30, 10, 1)), 0);
    Path oneWay;
    for (int i = 0; i < 40; ++i) oneWay.push_back({40, 1000 + i * 10.0});
    EXPECT_EQ(shakesIn(oneWay), 0);                     // a fast sweep is no shake
    // A long shake counts again only after the cool-down.
    EXPECT_EQ(shakesIn(wiggle(30, 10, 12)), 1);
    Path twice = wiggle(30, 10, 4);
    Path later = wiggle(30, 10, 4, 3000);
    twice.insert(twice.end(), later.begin(), later.end());
    EXPECT_EQ(shakesIn(twice), 2);
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/morvane-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

std::string readWhenPresent(const std::filesystem::path& p) {
    // Waits for the opener's file, bounded only so that a broken opener cannot hang the suite.
    for (int i = 0; i < 6000 && !std::filesystem::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Links, TheOpenerGetsTheLinkAsItsOneArgument) {
    TempDir dir;
    auto opener = dir.path / "opener";
    auto out = dir.path / "args";
    {
        std::ofstream s(opener);
        s << "#!/bin/sh\n{ echo \"$#\"; printf '%s\\n' \"$@\"; } > " << out << ".tmp && mv " << out << ".tmp " << out << "\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    DesktopSystem sys(opener.string());
    EXPECT_FALSE(sys.launch("file:///etc/passwd"));
    EXPECT_FALSE(sys.launch("mailto:a@example.com")) << "mail only where the game composes it";
    // Characters a shell would act on reach the opener untouched; a blank goes as %20, so no opener splits it.
    ASSERT_TRUE(sys.launch("https://example.com/a b;$(touch x)&text='q'"));
    EXPECT_EQ(readWhenPresent(out), "1\nhttps://example.com/a%20b;$(touch%20x)&text='q'\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "x"));
    EXPECT_FALSE(DesktopSystem(dir.path / "missing").launch("https://example.com/"));
}

// The loopback server with a table of paths; /slow sends a little and then never finishes its body.
struct TestServer : test::LoopbackHttp {
    explicit TestServer(std::map<std::string, Reply> routes) : LoopbackHttp(withSlow(std::move(routes))) {}
    std::string url(const std::string& path) const { return base() + path; }
    static std::map<std::string, Reply> withSlow(std::map<std::string, Reply> routes) {
        routes["/slow"] = Reply{"HTTP/1.1 200 OK", "abc", true};
        return routes;
    }
};

std::string pngOf(int w, int h) { return test::solidPng(w, h); }

// Claims a width beyond any sane ad image in an otherwise valid PNG header.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) { return test::claiming(pngOf(4, 4), w, h); }

TEST(Images, OnlySaneSizedPngsDecode) {
    SDL_Surface* ok = decodeImage(pngOf(64, 32));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->w, 64);
    EXPECT_EQ(ok->h, 32);
    SDL_FreeSurface(ok);
    const std::string png = pngOf(16, 16);
    const std::string rejected[] = {
        "", "not an image at all", png.substr(0, 40), pngClaiming(100000, 10), pngClaiming(10, 5000), pngClaiming(0, 10),
        std::string(png).replace(12, 4, "IEND"),
    };
    // A damaged remote file says nothing on the player's terminal either.
    std::string crc = png;
    crc[crc.size() - 20] ^= 0x5a;  // inside the last IDAT chunk
    ::testing::internal::CaptureStderr();
    for (const std::string& body : rejected) EXPECT_EQ(decodeImage(body), nullptr) << body.size() << " bytes";
    SDL_Surface* damaged = decodeImage(crc);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    SDL_FreeSurface(damaged);
}

// The box of the lit pixels of a text drawn white on black, centred on (100, 30) of a 200x60 surface.
struct Ink {
    int pixels = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};
Ink inkOf(const std::string& fontPath, const std::string& text) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 200, 60, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surf);
    Ink ink;
    {
        SdlCanvas canvas(r, fontPath);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        canvas.beginFrame(0, 0, 1);
        canvas.text(text, 100, 30, 24, Color{255, 255, 255, 255}, Align::Center);
        SDL_RenderPresent(r);
    }
    for (int y = 0; y < surf->h; ++y)
        for (int x = 0; x < surf->w; ++x) {
            auto px = static_cast<const std::uint32_t*>(surf->pixels)[y * surf->pitch / 4 + x];
            if (((px >> 16) & 0xff) < 128) continue;
            ++ink.pixels;
            ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
        }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surf);
    return ink;
}

TEST(Text, TheBuiltInFaceDrawsWhereTheFontWouldWhenNoFontOpens) {
    const std::string font = findFont();
    ASSERT_FALSE(font.empty()) << "the tests need a font (fonts-dejavu-core)";
    Ink real = inkOf(font, "PLAY 123");
    for (const std::string& missing : {std::string(), std::string("/nonexistent/font.ttf")}) {
        Ink own = inkOf(missing, "PLAY 123");
        ASSERT_GT(own.pixels, 150) << missing;
        // Centred the same way and about as wide and tall as the font's letters.
        EXPECT_NEAR((own.x0 + own.x1) / 2.0, (real.x0 + real.x1) / 2.0, 6) << missing;
        EXPECT_NEAR((own.y0 + own.y1) / 2.0, (real.y0 + real.y1) / 2.0, 4) << missing;
        EXPECT_NEAR(own.x1 - own.x0, real.x1 - real.x0, (real.x1 - real.x0) * 0.35) << missing;
        EXPECT_NEAR(own.y1 - own.y0, real.y1 - real.y0, 5) << missing;
    }
}

TEST(Text, TheBuiltInFaceHasAShapeForEveryCharacter) {
    for (char c = '!'; c <= '~'; ++c) {
        StrokeText t = fallbackText(std::string(1, c), 10);
        EXPECT_FALSE(t.strokes.empty()) << c;
        EXPECT_GT(t.width, 0) << c;
        for (const auto& line : t.strokes)
            for (const Point& p : line) {
                EXPECT_GE(p.x, 0) << c;
                EXPECT_LE(p.x, t.width + 0.01) << c;
                EXPECT_LT(std::fabs(p.y), 10) << c;
            }
    }
    // Accented letters as their base letter; other scripts, broken UTF-8 and control bytes as one box each.
    const std::pair<const char*, const char*> same[] = {
        {"\xC4\x85\xC5\xBEuolas", "azuolas"}, {"\xC3\x89t\xC3\xA9", "Ete"}, {"\xE2\x98\x83", "\x01"},
        {"\xFF", "\x01"}, {"\xE2\x98", "\x01"},
    };
    for (const auto& [text, plain] : same) {
        StrokeText a = fallbackText(text, 10), b = fallbackText(plain, 10);
        EXPECT_EQ(a.strokes.size(), b.strokes.size()) << text;
        EXPECT_DOUBLE_EQ(a.width, b.width) << text;
    }
    EXPECT_TRUE(fallbackText("", 10).strokes.empty());
}

using test::NetStage;
using test::Result;

TEST(Downloads, HostileAnswersAreFailuresAndGoodOnesArrive) {
    const std::string big(2 << 20, 'x');
    TestServer server({
        {"/ok", {"HTTP/1.1 200 OK", "<links/>"}},
        {"/empty", {"HTTP/1.1 204 No Content", ""}},
        {"/big", {"HTTP/1.1 200 OK", big}},
        {"/error", {"HTTP/1.1 500 Internal Server Error", "oops"}},
        {"/to-ok", {"HTTP/1.1 302 Found\r\nLocation: /ok", ""}},
        {"/to-file", {"HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd", ""}},
        {"/loop", {"HTTP/1.1 302 Found\r\nLocation: /loop", ""}},
    });
    struct Case {
        std::string url;
        bool ok;
        std::string body;
        int status;
    };
    // Each list on a network of its own: only the stalled answer meets the short total time-out, so a loaded
    // machine cannot turn a good answer into a time-out.
    auto check = [&](const std::vector<Case>& cases, NetworkLimits limits) {
        NetStage n({}, limits);
        Clip& owner = n.owner();
        std::vector<Result> results(cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) n.stage.fetchText(owner, cases[i].url, n.into(results[i]));
        for (const Result& r : results) EXPECT_FALSE(r.done) << "a completion ran inside fetchText";
        n.pollUntil([&] { return std::all_of(results.begin(), results.end(), [](const Result& r) { return r.done; }); });
        for (std::size_t i = 0; i < cases.size(); ++i) {
            ASSERT_TRUE(results[i].done) << cases[i].url;
            EXPECT_EQ(results[i].d.ok, cases[i].ok) << cases[i].url;
            EXPECT_EQ(results[i].d.body, cases[i].body) << cases[i].url;
            EXPECT_EQ(results[i].d.status, cases[i].status) << cases[i].url;
            EXPECT_EQ(results[i].d.error.empty(), cases[i].ok) << cases[i].url << ": " << results[i].d.error;
        }
        EXPECT_FALSE(n.net.busy());
    };
    check({
              {server.url("/ok"), true, "<links/>", 200},
              {server.url("/empty"), true, "", 204},
              {server.url("/to-ok"), false, "", 302},   // a redirect never leaves https
              {server.url("/missing"), false, "", 404},
              {server.url("/error"), false, "", 500},
              {server.url("/big"), false, "", 200},     // over the text cap
              {server.url("/to-file"), false, "", 302}, // redirects only to the web
              {server.url("/loop"), false, "", 302},
              {"file:///etc/passwd", false, "", 0},
              {"gopher://127.0.0.1/", false, "", 0},
              {"not a url", false, "", 0},
          },
          {});
    NetworkLimits shortLimits;
    shortLimits.totalTimeoutMs = 1500;
    check({{server.url("/slow"), false, "", 200}}, shortLimits);  // the total time-out ends it
}

TEST(Downloads, ImagesGoToTheSinkUnderTheKeyOfTheirRequest) {
    TestServer server({
        {"/ad.png", {"HTTP/1.1 200 OK", pngOf(120, 60)}},
        {"/bomb.png", {"HTTP/1.1 200 OK", pngClaiming(60000, 60000)}},
        {"/text.png", {"HTTP/1.1 200 OK", "<html>not found</html>"}},
    });
    std::map<std::string, std::pair<int, int>> sunk;
    NetStage n([&](const std::string& key, SDL_Surface* s, std::weak_ptr<const void>) {
        sunk[key] = {s->w, s->h};
        SDL_FreeSurface(s);
    });
    Clip& owner = n.owner();
    std::map<std::string, Result> results;
    for (const char* p : {"/ad.png", "/bomb.png", "/text.png", "/missing.png"})
        n.stage.fetchImage(owner, server.url(p), n.into(results[server.url(p)]));
    n.pollUntil([&] { return std::all_of(results.begin(), results.end(), [](const auto& r) { return r.second.done; }); });
    // The key names the request: its address, and which request for it.
    const std::string key = results[server.url("/ad.png")].d.imageKey;
    EXPECT_EQ(key.rfind(server.url("/ad.png") + "#", 0), 0u) << key;
    for (const char* p : {"/bomb.png", "/text.png", "/missing.png"}) {
        EXPECT_TRUE(results[server.url(p)].done) << p;
        EXPECT_EQ(results[server.url(p)].d.imageKey, "") << p;
    }
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_EQ(sunk[key], std::make_pair(120, 60));
}

// What the screens rely on: a left screen hears nothing, a completion may discard, a cancel is final.
TEST(Downloads, BelongToTheClipThatAsked) {
    TestServer server({{"/ok", {"HTTP/1.1 200 OK", "x"}}, {"/also", {"HTTP/1.1 200 OK", "y"}}});
    NetStage n;
    Clip& left = n.owner();
    Clip& stays = n.owner();
    Clip& doomed = n.owner();
    ClipRef<> doomedRef(&doomed);
    Result fromLeft, cancelled, last;
    n.stage.fetchText(left, server.url("/ok"), n.into(fromLeft));
    RequestId c = n.stage.fetchText(stays, server.url("/ok"), n.into(cancelled));
    n.stage.fetchText(stays, server.url("/also"), [&](const Download& d) {
        last.done = true;
        last.d = d;
        doomedRef->discard();
        EXPECT_FALSE(doomedRef) << "a discarded clip is gone at once";
    });
    left.discard();
    n.stage.collectGarbage();
    n.stage.cancelFetch(c);
    n.pollUntil([&] { return last.done && !n.net.busy(); });
    EXPECT_TRUE(last.done);
    EXPECT_EQ(last.d.body, "y");
    EXPECT_FALSE(fromLeft.done);
    EXPECT_FALSE(cancelled.done);
    EXPECT_FALSE(n.stage.fetching(c));
}

TEST(Downloads, NothingIsToldAfterClose) {
    TestServer server({{"/ok", {"HTTP/1.1 200 OK", "x"}}});
    NetStage n;
    Result r;
    n.stage.fetchText(n.owner(), server.url("/ok"), n.into(r));
    n.net.close();
    // The transfer runs to its end, the answer comes, and no one is told of it.
    n.pollUntil([&] { return !n.net.busy(); });
    EXPECT_FALSE(n.net.busy()) << "the transfer never ended";
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(r.done);
}

// The pixels of "Ready 42" at 24 px, drawn after each of the texts before it has been drawn in its own frame.
std::vector<std::uint32_t> lastTextAfter(const std::vector<std::pair<std::string, double>>& before) {
    SoftwareTarget target(200, 60);
    EXPECT_TRUE(target.ok()) << target.error();
    SdlCanvas canvas(target.renderer(), target.font());
    auto frame = [&](const std::string& s, double size) {
        target.draw(canvas, [&](Canvas& c) {
            c.measureText(s, size);
            c.text(s, 100, 30, size, Color{255, 255, 255, 255}, Align::Center);
        });
    };
    for (const auto& [s, size] : before) frame(s, size);
    frame("Ready 42", 24);
    std::vector<std::uint32_t> px(200 * 60);
    SDL_RenderReadPixels(target.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 200 * 4);
    return px;
}

TEST(Text, OneFaceServesEverySizeAsIfEachHadItsOwn) {
    if (findFont().empty()) GTEST_SKIP() << "no font here";
    const std::vector<std::uint32_t> alone = lastTextAfter({});
    ASSERT_FALSE(alone.empty());
    EXPECT_NE(std::count(alone.begin(), alone.end(), alone.front()), std::ptrdiff_t(alone.size())) << "nothing drawn";
    EXPECT_EQ(lastTextAfter({{"LEVEL 12", 74}, {"tiny", 8}, {"Ready", 24}, {"42 Ready", 31}}), alone);
}

TEST(Text, TheHeadlessEstimateNeverFallsShortOfTheFace) {
    // What fits by the estimate (the art tests measure with it) must fit on screen at any window size.
    SoftwareTarget target(800, 480);
    ASSERT_TRUE(target.ok()) << target.error();
    if (target.font().empty()) GTEST_SKIP() << "no font here";
    SdlCanvas canvas(target.renderer(), target.font());
    std::vector<std::string> texts{"Follow the maker", "SHARE & MENU", "WELL DONE!", "OUT OF", "TRIES!",
                                   "A twin matches exactly, every little mark included.", "iiiilll...", "WWWMMM",
                                   "caf\xc3\xa9 \xe2\x82\xac 12"};
    std::string ascii;
    for (char ch = ' '; ch <= '~'; ++ch) {
        ascii += ch;
        texts.push_back(std::string(3, ch));
    }
    texts.push_back(ascii);
    // At the stage's size and larger windows; texts are 8 px and more there.
    for (double zoom : {1.0, 1.17, 1.35, 1.6, 2.0, 2.5}) {
        canvas.beginFrame(0, 0, zoom);
        for (double size : {8.0, 9.5, 11.0, 12.5, 14.0, 15.0, 17.0, 20.0, 24.0, 30.0, 42.0, 74.0})
            for (const std::string& s : texts)
                EXPECT_LE(canvas.measureText(s, size), estimateTextWidth(s, size)) << s << " at " << size << " x" << zoom;
    }
}

// stderr into a file while f runs; what was written.
template <class F>
std::string stderrOf(F f) {
    TempDir dir;
    auto file = dir.path / "stderr";
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    FILE* sink = std::fopen(file.c_str(), "w");
    dup2(fileno(sink), STDERR_FILENO);
    f();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(sink);
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Diagnostics, LinksThatFailSpeakOnlyWhenAskedTo) {
    TempDir dir;
    auto tryLinks = [&] {
        DesktopSystem(dir.path / "missing").launch("https://example.com/");
        DesktopSystem(dir.path / "missing").launch("javascript:alert(1)");
    };
    setVerbose(false);
    EXPECT_EQ(stderrOf(tryLinks), "");
    setVerbose(true);
    std::string loud = stderrOf(tryLinks);
    setVerbose(false);
    EXPECT_NE(loud.find("morvane: cannot start "), std::string::npos) << loud;
    EXPECT_NE(loud.find("morvane: refusing to open"), std::string::npos) << loud;
    // What the player must know is told either way.
    EXPECT_EQ(stderrOf([] { tell("no font found"); }), "morvane: no font found\n");
}

}  // namespace
}  // namespace morvane

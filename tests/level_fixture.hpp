// A level on a stand-in screen flow, for tests that look inside one attempt.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "level/level.hpp"
#include "level/screen_flow.hpp"
#include "levels/mechanic_levels.hpp"
#include "platform/headless/headless.hpp"

namespace morvane::test {

class FakeFlow : public Clip, public ScreenFlow {
public:
    explicit FakeFlow(Stage& s) : Clip(s, nullptr, 1) {}
    void showScreen(int n) override { moves.push_back("show " + std::to_string(n)); }
    void nextScreen() override { moves.push_back("next"); }
    Clip* zaidimas9() const override { return child("zaidimas9"); }
    std::vector<std::string> moves;
};

template <class L>
class Counting : public L {
public:
    using L::L;
    int stabdoms = 0;

protected:
    void beforeDisarm() override {
        ++stabdoms;
        L::beforeDisarm();
    }
};

// The broom level stands under the name the game gives it, so it reaches its broom through the flow.
template <class L>
const char* instanceName() {
    return std::is_base_of_v<Zaidimas9_41, L> ? "zaidimas9" : "";
}

template <class L>
struct LevelFixture {
    explicit LevelFixture(std::uint64_t seed = 1) : platform(seed, trace, "") {
        stage = std::make_unique<Stage>(platform.services());
        platform.attach(*stage);
        flow = static_cast<FakeFlow*>(stage->root().addChild(std::make_unique<FakeFlow>(*stage)));
        level = static_cast<Counting<L>*>(flow->addChild(std::make_unique<Counting<L>>(*stage), instanceName<L>()));
    }
    // A fresh attempt in place of the current one.
    void restart() {
        level->discard();
        stage->collectGarbage();
        level = static_cast<Counting<L>*>(flow->addChild(std::make_unique<Counting<L>>(*stage), instanceName<L>()));
    }
    std::size_t mark() const { return trace.lines().size(); }
    std::vector<std::string> since(std::size_t m) const {
        return {trace.lines().begin() + long(m), trace.lines().end()};
    }
    // The tile that shows the target now, or 0.
    int targetTile() const {
        for (int k = 1; k <= kTiles; ++k)
            if (level->tile(k)->currentFrame() == level->targetFigure()) return k;
        return 0;
    }
    void press(int k) { stage->pressClip(*level->tile(k)); }
    void endStart() { stage->runUntil(stage->now() + 700); }

    Trace trace;
    HeadlessPlatform platform;
    std::unique_ptr<Stage> stage;
    FakeFlow* flow = nullptr;
    Counting<L>* level = nullptr;
};

}  // namespace morvane::test

// The four levels that are the engine with their own tables; two of them log the tiles a marker check misses.
#pragma once
#include "level/level.hpp"

namespace morvane {

extern const LevelDef kZaidimas1_13, kZaidimas11_71, kZaidimas2_21, kZaidimas10_25;

class Zaidimas1_13 : public Level {
public:
    explicit Zaidimas1_13(Stage& stage) : Level(stage, kZaidimas1_13) {}
};

class Zaidimas11_71 : public Level {
public:
    explicit Zaidimas11_71(Stage& stage) : Level(stage, kZaidimas11_71) {}
};

// A level whose marker checks write the position of every tile that misses.
class NoMatchTracingLevel : public Level {
public:
    using Level::Level;

protected:
    void noMatch(int k) override { writeNoMatchLines(k); }
};

class Zaidimas2_21 : public NoMatchTracingLevel {
public:
    explicit Zaidimas2_21(Stage& stage) : NoMatchTracingLevel(stage, kZaidimas2_21) {}
};

class Zaidimas10_25 : public NoMatchTracingLevel {
public:
    explicit Zaidimas10_25(Stage& stage) : NoMatchTracingLevel(stage, kZaidimas10_25) {}
};

}  // namespace morvane

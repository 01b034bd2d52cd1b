// The plain levels: the engine with their own tables, a listing of both draws and the tiles a marker check misses.
#pragma once
#include "level/level.hpp"

namespace morvane {

extern const LevelDef kZaidimas3_24, kZaidimas6_31, kZaidimas7_36, kZaidimas8_39;

class PlainLevel : public Level {
public:
    using Level::Level;

protected:
    void randomTrace() override { writeShuffleListing(); }
    void noMatch(int k) override { writeNoMatchLines(k); }
};

class Zaidimas3_24 : public PlainLevel {
public:
    explicit Zaidimas3_24(Stage& stage) : PlainLevel(stage, kZaidimas3_24) {}
};

class Zaidimas6_31 : public PlainLevel {
public:
    explicit Zaidimas6_31(Stage& stage) : PlainLevel(stage, kZaidimas6_31) {}
};

class Zaidimas7_36 : public PlainLevel {
public:
    explicit Zaidimas7_36(Stage& stage) : PlainLevel(stage, kZaidimas7_36) {}
};

class Zaidimas8_39 : public PlainLevel {
public:
    explicit Zaidimas8_39(Stage& stage) : PlainLevel(stage, kZaidimas8_39) {}
};

}  // namespace morvane

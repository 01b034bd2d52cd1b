// The figure tables of the engine levels; each table is both Figura and Figura2.
#include "level/engine_levels.hpp"

namespace morvane {
namespace {

// Base figures 2 to 64 in order, some of them replaced: base 5 becomes 115 and base 10 becomes
// 101.
constexpr FigureTable kTable1 = {
    2,   3,  4,  115, 6,   7,  8,  9,   101,
    11,  12, 13, 14,  15,  160, 17, 18, 19,
    20,  21, 22, 230, 24,  25, 26, 27,  28,
    229, 30, 31, 32,  33,  34, 35, 36,  137,
    38,  39, 40, 41,  42,  43, 44, 45,  146,
    47,  48, 49, 50,  51,  252, 53, 54, 55,
    56,  57, 58, 159, 60,  61, 62, 63,  64};

// One unbroken run is replaced here: base figures 30 to 51 become 230 to 251, so 22 of the 63
// entries differ.
constexpr FigureTable kTable11 = {
    2,   3,   4,   5,   6,   7,   8,   9,   10,
    11,  12,  13,  14,  15,  16,  17,  18,  19,
    20,  21,  22,  23,  24,  25,  26,  27,  28,
    29,  230, 231, 232, 233, 234, 235, 236, 237,
    238, 239, 240, 241, 242, 243, 244, 245, 246,
    247, 248, 249, 250, 251, 52,  53,  54,  55,
    56,  57,  58,  59,  60,  61,  62,  63,  64};

// A replacement need not end in its base figure: 123 stands in for 13 and 213 for 23.
constexpr FigureTable kTable2 = {
    2,   3,   4,   115, 6,   7,   8,   9,   110,
    11,  12,  123, 14,  15,  16,  17,  18,  19,
    230, 21,  22,  213, 24,  25,  26,  27,  128,
    29,  30,  31,  32,  33,  134, 35,  36,  37,
    38,  139, 240, 41,  42,  43,  44,  45,  46,
    147, 48,  49,  50,  51,  52,  53,  254, 55,
    56,  57,  58,  59,  160, 61,  62,  163, 64};

// Base figures 2 to 9 become 222 to 229, not 202 to 209; 202 stands in for 20.
constexpr FigureTable kTable10 = {
    222, 223, 224, 225, 226, 227, 228, 229, 210,
    211, 212, 213, 214, 215, 216, 217, 218, 219,
    202, 121, 122, 23,  24,  25,  26,  27,  28,
    29,  30,  31,  32,  33,  34,  35,  36,  137,
    138, 139, 140, 41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  154, 155,
    156, 157, 158, 159, 160, 161, 162, 163, 164};

}  // namespace

// Board and target share one table without repeated numbers, so whichever target is drawn, exactly
// one resting tile holds it.
const LevelDef kZaidimas1_13{"Zaidimas1_13", kTable1, kTable1};
const LevelDef kZaidimas11_71{"Zaidimas11_71", kTable11, kTable11};
const LevelDef kZaidimas2_21{"Zaidimas2_21", kTable2, kTable2};
const LevelDef kZaidimas10_25{"Zaidimas10_25", kTable10, kTable10};

}  // namespace morvane

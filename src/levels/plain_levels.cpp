// The figure tables of the plain levels; each table is both Figura and Figura2.
#include "levels/plain_levels.hpp"

namespace morvane {
namespace {

// Entry i holds i + 2 except in two runs: 112 to 119 stand in place of 2 to 9, and 131 to 291 in
// steps of ten in place of 13 to 29. Keep 63 entries: a shorter list still compiles and fills the
// rest with 0.
constexpr FigureTable kTable3 = {
    112, 113, 114, 115, 116, 117, 118, 119, 10,
    11,  12,  131, 141, 151, 161, 171, 181, 191,
    201, 211, 221, 231, 241, 251, 261, 271, 281,
    291, 30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  57,  58,  59,  60,  61,  62,  63,  64};

constexpr FigureTable kTable6 = {
    2,   3,   4,   5,   6,   71,  81,  91,  100,
    110, 127, 137, 147, 157, 167, 177, 18,  19,
    207, 217, 227, 237, 24,  25,  26,  27,  28,
    29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  57,  58,  59,  60,  61,  62,  63,  64};

// Departs from i + 2 at 194 to 294, in place of 19 to 29, and at 157 to 164, in place of 57 to 64.
constexpr FigureTable kTable7 = {
    2,   3,   4,   5,   6,   7,   8,   9,   10,
    11,  12,  13,  14,  15,  16,  17,  18,  194,
    204, 214, 224, 234, 244, 254, 264, 274, 284,
    294, 30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  157, 158, 159, 160, 161, 162, 163, 164};

constexpr FigureTable kTable8 = {
    2,   3,   4,   5,   6,   7,   8,   9,   10,
    11,  12,  13,  14,  15,  16,  17,  183, 193,
    203, 213, 223, 233, 243, 253, 263, 273, 283,
    293, 30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,
    56,  57,  58,  59,  60,  61,  62,  63,  64};

}  // namespace

// Level keeps a reference to its LevelDef, so these must live as long as the program. The extern
// declarations in the header make the constants visible to other files.
const LevelDef kZaidimas3_24{"Zaidimas3_24", kTable3, kTable3};
const LevelDef kZaidimas6_31{"Zaidimas6_31", kTable6, kTable6};
const LevelDef kZaidimas7_36{"Zaidimas7_36", kTable7, kTable7};
const LevelDef kZaidimas8_39{"Zaidimas8_39", kTable8, kTable8};

}  // namespace morvane

/*
 * Holds the fixed list from which the flow places its levels. It is built on the first call, and
 * later calls return a reference to the same list.
 */
#include "shell/level_table.hpp"

namespace morvane {

const std::vector<LevelScreen>& levelScreens() {
    static const std::vector<LevelScreen> table{
        {5, "Zaidimas1_13", "Zaidimas1"}, {7, "Zaidimas2_21", ""},  {9, "Zaidimas3_24", ""},
        {11, "Zaidimas10_25", ""},        {13, "Zaidimas4_29", ""}, {15, "Zaidimas6_31", ""},
        {17, "Zaidimas7_36", ""},         {19, "Zaidimas8_39", ""}, {21, "Zaidimas9_41", "zaidimas9"},
        {23, "Zaidimas5_45", ""},         {30, "Zaidimas11_71", ""}, {32, "Zaidimas12_73", ""},
    };
    return table;
}

}  // namespace morvane

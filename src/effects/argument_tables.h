// The arguments that effect codes may have, and the host's value for each. Spawn arguments are in game/spawn_tables.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "effects/saved_values.h"

struct ColourRow {
  std::string_view key;
  Colour colour;
};

struct BossFlagRow {
  std::string_view key;
  std::int32_t offset;  // offset of the flag's byte from the start of the event flags
  unsigned bit;         // 0 to 7
};

struct WarpRow {
  std::string_view key;
  std::int32_t graceId;
};
using WarpTable = std::span<const WarpRow>;

struct ItemRow {
  std::string_view key;
  std::uint32_t number;  // the item id, without the category or level that the family adds
};
using ItemTable = std::span<const ItemRow>;

// clang-format off
inline constexpr ColourRow ColourTable[] = {
    // key       red, green, blue
    {"green",  { 32,  255,    32}},
    {"blue",   { 32,   32,   255}},
    {"red",    {255,   32,    32}},
    {"pink",   {255,  153,   204}},
    {"purple", {153,    0,   204}},
    {"orange", {255,   85,     0}},
    {"yellow", {204,  204,    32}},
    {"teal",   {  0,  204,   204}},
    {"gray",   {128,  128,   128}},
};

inline constexpr BossFlagRow BossFlagTable[] = {
    // key          offset  bit
    {"tolvek",     1383481, 5},
    {"brashen",    1389100, 7},
    {"firegiant",  1747975, 7},
    {"velisca",    1402733, 7},
    {"skorul",     1411287, 7},
    {"pell",       1385210, 7},
    {"gomlet",     1391847, 7},
    {"hestrin",    1736318, 7},
};

inline constexpr WarpRow kEarlyGraces[] = {
    {"first",   1042362951},
    {"tombs",   1043312951},
    {"crobel",  1040372950},
    {"pluvim",  1044352950},
    {"sorvane", 1038402950},
    {"wenke",   1037462952},
    {"beast",     13002953},
};

inline constexpr WarpRow kLateGraces[] = {
    {"queen",      11052954},
    {"repose",   1051532950},
    {"canopy",   1047512951},
    {"guest",      16022952},
    {"cloister",   15012955},
    {"depths",     12032952},
};

// Full ids, category bits included.
inline constexpr ItemRow kMiscItems[] = {
    {"arrow",      50000000},
    {"farrow",     50010000},
    {"garrow",     51000000},
    {"kurki",    0x400006C2},
    {"pot",      0x4000012C},
    {"prawn",    0x4000033E},
    {"dumpling", 0x400004D3},
    {"shard",    0x4000050A},
};

inline constexpr ItemRow kLowUpgrades[] = {
    {"s1",  10100}, {"s2",  10101}, {"s3",  10102},
    {"ss1", 10160}, {"ss2", 10161}, {"ss3", 10162},
    {"gg1", 10900}, {"gg2", 10901}, {"gg3", 10902},
    {"gh1", 10910}, {"gh2", 10911}, {"gh3", 10912},
};

inline constexpr ItemRow kMiddleUpgrades[] = {
    {"s4",  10103}, {"s5",  10104}, {"s6",  10105},
    {"ss4", 10163}, {"ss5", 10164}, {"ss6", 10165},
    {"gg4", 10903}, {"gg5", 10904}, {"gg6", 10905},
    {"gh4", 10913}, {"gh5", 10914}, {"gh6", 10915},
};

inline constexpr ItemRow kHighUpgrades[] = {
    {"s7",  10106}, {"s8",  10107},
    {"ss7", 10166}, {"ss8", 10167}, {"ss9", 10200},  // 10168 is the special upgrade "sadss"
    {"gg7", 10906}, {"gg8", 10907}, {"gg9", 10908},
    {"gh7", 10916}, {"gh8", 10917}, {"gh9", 10918},
};

inline constexpr ItemRow kSpecialUpgrades[] = {
    {"adss", 10140}, {"sadss", 10168}, {"ggg", 10909}, {"gghg", 10919}, {"gs", 10010}, {"st", 10020},
};

inline constexpr ItemRow kLowWeapons[] = {
    {"dagger",     1000000},
    {"longsword",  2000000},
    {"compbow",   40050000},
    {"stormaxe",  14090000},
    {"spear",     16040000},
    {"mace",      12060000},
};

inline constexpr ItemRow kMiddleWeapons[] = {
    {"astro",     33130000},
    {"torme",     20110000},
    {"skull",     33220000},
    {"cinquedea",  1130000},
    {"grave",     12170000},
    {"regalia",    3120000},
};

inline constexpr ItemRow kHighWeapons[] = {
    {"winged",    15110000},
    {"anchor",    15070000},
    {"candle",    16150000},
    {"quirela",   17030000},
    {"dragon",     3210000},
    {"mace",      20060000},
};

inline constexpr ItemRow kSpecialWeapons[] = {
    {"night",      2140000},
    {"moon",       2230000},
    {"knowing",   34070000},
    {"sacred",     3150000},
    {"bastard",    3030000},
    {"black",      9120000},
};
// clang-format on

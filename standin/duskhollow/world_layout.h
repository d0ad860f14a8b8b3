// The host's objects, the pointers between them and the values in them. Each offset is defined once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "standin/duskhollow/image.h"
#include "standin/duskhollow/values.h"

namespace standin {

enum class Object {
  Image,  // the variables in the host's image
  WorldCharacters,
  PlayerSlot,
  Player,
  PlayerBody,
  EffectList,
  EffectNodes,
  Modules,
  PoolModule,
  MotionModule,
  HoldModule,
  AnimationModule,
  PlayerCharacter,
  CharacterModules,
  PositionModule,
  SpawnBlock,
  CharacterArray,
  CharacterList,
  GameData,
  PlayerData,
  GameManager,
  FlagManager,
  FlagBytes,
  WarpContext,
  WarpFirst,
  WarpSecond,
  ItemManager,
  LoggedOnly,
  ParameterManager,
  TableList,
  TableEntries,
  TableFiles,
  OtherTables,
  CameraTable,
  CameraRoot,
  CameraSecond,
  CameraThird,
  CameraFourth,
  FixedCamera,
};

inline constexpr std::size_t kFlagCount = 0x200000;
inline constexpr std::size_t kEffectNodeSize = 0x40;
inline constexpr std::size_t kEffectCapacity = 512;
inline constexpr std::size_t kEffectNodesSize = kEffectCapacity * kEffectNodeSize;
inline constexpr std::size_t kCharacterCapacity = 640;  // more than the 512 that the bridge reads
inline constexpr std::size_t kTableCount = 24;
inline constexpr std::size_t kCameraTableIndex = 17;
inline constexpr std::size_t kTableLinkSize = 0x100;
inline constexpr std::size_t kTableLinksSize = kTableCount * kTableLinkSize;
inline constexpr std::size_t kTableLink = 0x80;  // offset of a list entry's file pointer and of a file's table pointer
inline constexpr std::size_t kCameraTableLink = kCameraTableIndex * kTableLinkSize + kTableLink;
inline constexpr std::size_t kTableSize = 0x400;
inline constexpr std::size_t kTablesSize = kTableCount * kTableSize;
inline constexpr std::size_t kRowInTable = 0x300;

// Objects that are longer than a page. Every other object gets one page.
struct LongObject {
  Object object;
  std::size_t size;
};

inline constexpr LongObject kLongObjects[] = {
    {Object::WorldCharacters, 0x1F1C0},    {Object::EffectNodes, kEffectNodesSize},
    {Object::MotionModule, 0x17D0},        {Object::CharacterList, kCharacterCapacity * 8},
    {Object::FlagBytes, kFlagCount},       {Object::TableEntries, kTableLinksSize},
    {Object::TableFiles, kTableLinksSize}, {Object::OtherTables, kTablesSize},
};

struct PointerRow {
  Object in;
  std::uint32_t at;
  Object to;
};

// At most one row points to each object. `World::Layout::LinkTables` adds the pointers in the list of parameter tables.
inline constexpr PointerRow kPointers[] = {
    {Object::Image, offsetof(Statics, wcm), Object::WorldCharacters},
    {Object::Image, offsetof(Statics, gdm), Object::GameData},
    {Object::Image, offsetof(Statics, gm), Object::GameManager},
    {Object::Image, offsetof(Statics, efm), Object::FlagManager},
    {Object::Image, offsetof(Statics, lem), Object::WarpContext},
    {Object::Image, offsetof(Statics, fa), Object::LoggedOnly},
    {Object::Image, offsetof(Statics, csr), Object::ParameterManager},
    {Object::Image, offsetof(Statics, itemManager), Object::ItemManager},
    {Object::Image, offsetof(Statics, cameraRoot), Object::CameraRoot},
    {Object::WorldCharacters, 0x10EF8, Object::PlayerSlot},
    {Object::WorldCharacters, 0x1E508, Object::PlayerCharacter},
    {Object::WorldCharacters, 0x1E648, Object::SpawnBlock},
    {Object::WorldCharacters, 0x1F1B8, Object::CharacterArray},
    {Object::CharacterArray, 0, Object::CharacterList},
    {Object::PlayerSlot, 0, Object::Player},
    {Object::Player, 0x58, Object::PlayerBody},
    {Object::Player, 0x178, Object::EffectList},
    {Object::EffectList, 0x8, Object::EffectNodes},
    {Object::Player, 0x190, Object::Modules},
    {Object::Modules, 0, Object::PoolModule},
    {Object::Modules, 0x28, Object::MotionModule},
    {Object::Modules, 0x58, Object::HoldModule},
    {Object::Modules, 0x80, Object::AnimationModule},
    {Object::PlayerCharacter, 0x190, Object::CharacterModules},
    {Object::CharacterModules, 0x68, Object::PositionModule},
    {Object::GameData, 0x8, Object::PlayerData},
    {Object::FlagManager, 0x28, Object::FlagBytes},
    {Object::WarpContext, 0x18, Object::WarpFirst},
    {Object::WarpContext, 0x8, Object::WarpSecond},
    {Object::ParameterManager, 0x18, Object::TableList},
    {Object::TableFiles, kCameraTableLink, Object::CameraTable},
    {Object::CameraRoot, 0x190, Object::CameraSecond},
    {Object::CameraSecond, 0x60, Object::CameraThird},
    {Object::CameraThird, 0x480, Object::CameraFourth},
    {Object::CameraFourth, 0x10, Object::FixedCamera},
};

struct ValueRow {
  std::string_view name;
  ValueType type;
  std::uint32_t count;
  Object in;
  std::uint32_t at;
  double start;  // initial value of each element
};

// clang-format off
inline constexpr ValueRow kValues[] = {
    // name                   type              count in                       at                           initial
    {"hp",                    ValueType::Int32, 1,  Object::PoolModule,      0x138,                         1000},
    {"max_hp",                ValueType::Int32, 1,  Object::PoolModule,      0x13C,                         1000},
    {"fp",                    ValueType::Int32, 1,  Object::PoolModule,      0x148,                         200},
    {"max_fp",                ValueType::Int32, 1,  Object::PoolModule,      0x14C,                         200},
    {"stamina",               ValueType::Int32, 1,  Object::PoolModule,      0x154,                         150},
    {"max_stamina",           ValueType::Int32, 1,  Object::PoolModule,      0x158,                         150},
    {"attributes",            ValueType::Int32, 8,  Object::PlayerData,      0x3C,                          20},
    {"level",                 ValueType::Int32, 1,  Object::PlayerData,      0x68,                          81},
    {"runes",                 ValueType::Int32, 1,  Object::PlayerData,      0x6C,                          5000},
    {"body_type",             ValueType::Byte,  1,  Object::PlayerData,      0xBE,                          1},
    {"voice",                 ValueType::Byte,  1,  Object::PlayerData,      0xC2,                          2},
    {"weapon_slots",          ValueType::Int32, 6,  Object::PlayerData,      0x39C,                         2000000},
    {"armour_slots",          ValueType::Int32, 4,  Object::PlayerData,      972,                           40000},
    {"skin_toggle",           ValueType::Int32, 1,  Object::PlayerData,      0x774,                         0},
    {"hair_toggle",           ValueType::Int32, 1,  Object::PlayerData,      0x778,                         0},
    {"skin_colour",           ValueType::Byte,  3,  Object::PlayerData,      0x81B,                         150},
    {"hair_colour",           ValueType::Byte,  3,  Object::PlayerData,      0x85E,                         40},
    {"proportions",           ValueType::Float, 7,  Object::PlayerData,      0x890,                         0.0004},
    {"cycle",                 ValueType::Int32, 1,  Object::GameData,        0x120,                         0},
    {"return_grace",          ValueType::Int32, 1,  Object::GameManager,     0xB30,                         1042362951},
    {"scale",                 ValueType::Float, 3,  Object::PlayerBody,      0x2D4,                         1},
    {"gravity_flag",          ValueType::Byte,  1,  Object::Player,          0x1C4,                         0},
    {"draw_flag",             ValueType::Byte,  1,  Object::Player,          0x1C5,                         0x08},
    {"speed",                 ValueType::Float, 1,  Object::MotionModule,    0x17C8,                        1},
    {"hold",                  ValueType::Int32, 1,  Object::HoldModule,      0x18,                          0},
    {"animation",             ValueType::Int32, 1,  Object::AnimationModule, 0x90,                          0},
    {"switches",              ValueType::Byte,  16, Object::Image,           offsetof(Statics, switches),   0},
    {"scene",                 ValueType::Byte,  1,  Object::FlagBytes,       0x113,                         0},
    {"camera_distance",       ValueType::Float, 1,  Object::CameraTable,     kRowInTable,                   3.8},
    {"camera_height",         ValueType::Float, 1,  Object::CameraTable,     kRowInTable + 12,              1.45},
    {"camera_fov",            ValueType::Float, 1,  Object::CameraTable,     kRowInTable + 20,              48},
    {"fixed_camera_distance", ValueType::Float, 1,  Object::FixedCamera,     0,                             3.8},
    {"fixed_camera_height",   ValueType::Float, 1,  Object::FixedCamera,     12,                            1.45},
    {"fixed_camera_fov",      ValueType::Float, 1,  Object::FixedCamera,     20,                            48},
    {"position",              ValueType::Float, 3,  Object::PositionModule,  0x70,                          12.5},
};
// clang-format on

// The offset of a named value in its object. The name must be known.
constexpr std::size_t OffsetOf(std::string_view value) {
  return std::ranges::find(kValues, value, &ValueRow::name)->at;
}

// The offset at which an object stores its pointer to `pointedTo`. The pointer must exist.
constexpr std::size_t OffsetOf(Object pointedTo) {
  return std::ranges::find(kPointers, pointedTo, &PointerRow::to)->at;
}

}  // namespace standin

// The host's memory, and beside it what the rules say that it holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "standin/duskhollow/cells.h"
#include "standin/duskhollow/image.h"
#include "standin/duskhollow/world.h"
#include "standin/duskhollow/world_layout.h"

// The host's objects that can fail on their own.
inline constexpr standin::Object kParts[] = {
    standin::Object::PoolModule,      standin::Object::MotionModule, standin::Object::HoldModule,
    standin::Object::AnimationModule, standin::Object::PlayerBody,   standin::Object::Player,
    standin::Object::PlayerData,      standin::Object::GameData,     standin::Object::GameManager,
    standin::Object::FlagBytes,       standin::Object::CameraTable,  standin::Object::FixedCamera,
    standin::Object::PositionModule};

enum class Fault : std::uint8_t { None, Broken, Gone, ReadOnly };

// One of the host's values, or the first of several: its row in the host's own table.
struct AnyValue {
  std::size_t row;
  bool operator==(const AnyValue&) const = default;
};

template <class T>
struct Value : AnyValue {};

template <std::size_t size>
struct ValueName {
  consteval ValueName(const char (&name)[size]) { std::ranges::copy(name, text); }
  char text[size];
};

// "hp"_value, of the type that the value has.
template <ValueName name>
consteval auto operator""_value() {
  constexpr auto* row = std::ranges::find(standin::kValues, std::string_view(name.text), &standin::ValueRow::name);
  static_assert(row != std::end(standin::kValues), "there is no such value");
  constexpr AnyValue found = {static_cast<std::size_t>(row - standin::kValues)};
  if constexpr (row->type == standin::ValueType::Int32) {
    return Value<std::int32_t>{found};
  } else if constexpr (row->type == standin::ValueType::Float) {
    return Value<float>{found};
  } else {
    return Value<std::uint8_t>{found};
  }
}

inline constexpr std::size_t kEffectsListed = 3;  // special effects that the host lists, at most

// Fields of a character, from its start.
namespace character {
inline constexpr std::size_t kId = 0x60;
inline constexpr std::size_t kTeam = 0x6C;
inline constexpr std::size_t kTrigger = 0x424;
inline constexpr std::size_t kHp = 0x638;
inline constexpr std::size_t kMaxHp = 0x63C;
inline constexpr std::size_t kX = 0x870;
inline constexpr std::size_t kSpeed = 0x27C8;
inline constexpr std::size_t kSize = 0x3000;
}  // namespace character

// One thread at a time, and the bridge's worker is that thread.
class HostImage {
 public:
  explicit HostImage(standin::World& host);

  // Everything as at first, the values and what is expected of them; with `all` even what only a bridge that breaks the
  // rules changes.
  void Reset(bool all);

  // What is expected of a value or, by its place in the world, of any bytes.
  template <class T>
  T& Expected(Value<T> value, std::size_t index = 0) {
    return reinterpret_cast<T*>(expectedAt[value.row])[index];
  }
  template <class T>
  T& ExpectedAt(const void* place, std::size_t offset = 0) {
    return *reinterpret_cast<T*>(expected.data() + (static_cast<const std::byte*>(place) - begin) + offset);
  }
  template <class T>
  T& OfCharacter(std::size_t index, std::size_t offset) {
    return ExpectedAt<T>(standin::BytesAt(world.Character(index)), offset);
  }
  std::uint8_t& Flag(std::size_t offset) { return ExpectedAt<std::uint8_t>(&world.Flag(offset)); }

  // Whether the way to a value is there, its bytes can be read, and be written.
  bool IsKnown(AnyValue value) const { return found[IndexOf(value)] != 0; }
  bool Reads(AnyValue value) const { return IsReadable(IndexOf(value)); }
  bool Writes(AnyValue value) const { return Reads(value) && faults[IndexOf(value)] == Fault::None; }

  // Expects that the bridge writes a value. False when it can't.
  template <class T>
  bool Write(Value<T> value, std::type_identity_t<T> number, std::size_t index = 0) {
    if (Writes(value)) {
      Expected(value, index) = number;
    }
    return Writes(value);
  }

  // What the host does itself: the bridge is not to blame for these.
  void Set(AnyValue value, double number, std::size_t index = 0);
  void SetFault(standin::Object part, Fault fault);
  Fault FaultOf(standin::Object part) const { return faults[static_cast<std::size_t>(part)]; }
  void Mend();  // all parts
  void SetFunctionsFault(bool fault);
  bool DoFunctionsFault() const { return functionsFault; }
  void SetLoading(bool isLoading);
  bool IsLoading() const { return loading; }
  // Whether the host has unpacked what leads the bridge to the world's characters, the player among them.
  void SetLinked(bool isLinked);
  bool IsLinked() const { return linked; }

  // Take what the host has changed itself as what is expected: of characters, those from the `first` on; or some bytes.
  void Adopt(std::size_t firstCharacter);
  void Adopt(void* place, std::size_t size) { std::memcpy(&ExpectedAt<std::byte>(place), place, size); }

  // Throw where the host is not as expected: in what the bridge or the host writes, or everywhere.
  void Check(bool everywhere) const;
  void CheckCharacters() const;

  standin::World& world;
  bool isPatched = false;   // the host's code, by the bridge
  bool inSafeArea = false;  // the host's marker is set

 private:
  struct Range {
    std::size_t first, size;  // in the world
  };

  static std::size_t IndexOf(AnyValue value) { return static_cast<std::size_t>(standin::kValues[value.row].in); }

  // Of an object, by its number.
  bool IsReadable(std::size_t object) const;
  void FollowPointers();

  void CopyBack(const Range& range);
  void Compare(const Range& range) const;
  std::string NameOf(std::size_t offset) const;

  std::byte* const begin;
  std::vector<std::byte> pristine;  // all before the characters
  standin::Statics pristineStatics;
  const std::span<const std::uint8_t, 2> code;  // that the bridge patches
  std::vector<std::byte> expected;
  std::vector<bool> isGone;  // by page
  standin::Statics expectedStatics;
  std::uint8_t jump[2];
  std::byte* expectedAt[std::size(standin::kValues)];
  std::vector<Range> watched;                         // what rules and host change, each within a page or never gone
  std::size_t places[std::size(standin::kObjects)];   // in the world, by object, as what follows
  std::uint64_t found[std::size(standin::kObjects)];  // where the pointers on the way to it lead; 0: nowhere
  Fault faults[std::size(standin::kObjects)] = {};
  bool loading = false;
  bool linked = true;
  bool functionsFault = false;
};

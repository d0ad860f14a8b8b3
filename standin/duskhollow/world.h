// The host's objects in memory: every chain, offset and width that the bridge relies on. Also the unit tests' host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/host_calls.h"
#include "standin/duskhollow/image.h"

namespace standin {

// Builds the image and the objects in one block of pages. One at a time per process, since it fills the image's cells.
// Not thread-safe: the caller locks, except for calls of host functions. The bridge reads and writes at the same time.
class World {
 public:
  // Throws std::runtime_error when the image can't be built.
  explicit World(ItemVariant variant = ItemVariant::Tga);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Named values. Integers are decimal, floats with up to 9 significant digits. `Get` is empty for an unknown name;
  // `Set` returns false for one, for a wrong number of values and for a value of another type.
  std::vector<std::string_view> Names() const;
  std::optional<std::vector<std::string>> Get(std::string_view name) const;
  bool Set(std::string_view name, std::span<const std::string> values);

  // The address of a named value; null for an unknown name.
  void* At(std::string_view name) const;

  // Like `At`, as a reference to the value: `As<std::int32_t>("hp")`. The name must be known.
  template <class T>
  T& As(std::string_view name, std::size_t index = 0) const {
    return static_cast<T*>(At(name))[index];
  }

  // Make the pointer before `name` unreadable, and restore it. False for an unknown name or one without a step.
  bool Break(std::string_view name);
  bool Mend(std::string_view name);

  // A loading screen removes the player instance.
  void SetLoading(bool loading);

  std::uint8_t& Flag(std::size_t offset) const;  // event-flag byte; offset below FlagCount()
  std::size_t FlagCount() const;

  // The player's special effects, in order. False, with nothing changed, for more than 512.
  bool SetSpecialEffects(std::span<const std::int32_t> ids);

  // Adds a character. Returns its index, valid until they are cleared; `CharacterCapacity` when there is no room.
  // `Character` is its host address.
  static std::size_t CharacterCapacity();
  std::size_t AddCharacter(std::uint32_t id, std::uint8_t team, std::int32_t hp, std::int32_t maxHp, float x, float y,
                           float z);
  std::size_t CharacterCount() const;
  std::uint64_t Character(std::size_t index) const;
  std::string DescribeCharacter(std::size_t index) const;  // INDEX:ID:TEAM:HP/MAXHP:SPEED:TRIGGER
  void ClearCharacters();

  // What the host does in a frame: takes a pending spawn request, adds the character to the array and clears the
  // request byte.
  std::optional<TakenSpawn> TakeSpawnRequest();
  std::uint64_t SpawnBlock() const;

  // Returns the calls of host functions since the last `TakeCalls`.
  std::vector<HostCall> TakeCalls();

  // Every byte of the objects and characters, to compare before and after. The image's cells are not included.
  std::span<std::byte> Bytes() const;

 private:
  struct Layout;
  std::unique_ptr<Layout> layout;
};

}  // namespace standin

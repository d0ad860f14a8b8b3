// The host's objects in memory, with every pointer chain, offset and value size that the bridge relies on. The unit
// tests use them as their host.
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

// Builds the image and the objects. Only one world may exist at a time, since the process has only one image. Not
// thread-safe: callers must lock. The bridge does not take their lock: it may call the host functions and access the
// memory at any time.
class World {
 public:
  // Throws std::runtime_error if the image can't be built.
  explicit World(ItemVariant variant = ItemVariant::Tga);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Values by name, as text: integers in decimal, floats with up to 9 significant digits. `Get` returns nullopt for an
  // unknown name. `Set` returns false for an unknown name, a wrong number of values or a value of another type.
  std::vector<std::string_view> Names() const;
  std::optional<std::vector<std::string>> Get(std::string_view name) const;
  bool Set(std::string_view name, std::span<const std::string> values);

  // Returns the address of a named value, or null for an unknown name.
  void* At(std::string_view name) const;

  // Returns a reference to element `index` of a named value: `As<std::int32_t>("hp")`. The name must be known, and `T`
  // must be the value's type.
  template <class T>
  T& As(std::string_view name, std::size_t index = 0) const {
    return static_cast<T*>(At(name))[index];
  }

  // `Break` makes the last pointer in the chain to `name` point to unreadable memory; `Repair` restores it. Both return
  // false if the name is unknown or no pointer leads to it.
  bool Break(std::string_view name);
  bool Repair(std::string_view name);

  // Starts or ends a loading screen, during which the pointers to the player are null.
  void SetLoading(bool loading);

  std::uint8_t& Flag(std::size_t offset) const;  // an event-flag byte; `offset` must be below `FlagCount()`
  std::size_t FlagCount() const;

  // Sets the player's special effects to `ids`, in that order. Returns false and changes nothing for more than 512 ids.
  bool SetSpecialEffects(std::span<const std::int32_t> ids);

  // `AddCharacter` returns the character's index, valid until `ClearCharacters`, or `CharacterCapacity()` if there is
  // no room. `Character` returns a character's address.
  static std::size_t CharacterCapacity();
  std::size_t AddCharacter(std::uint32_t id, std::uint8_t team, std::int32_t hp, std::int32_t maxHp, float x, float y,
                           float z);
  std::size_t CharacterCount() const;
  std::uint64_t Character(std::size_t index) const;
  std::string DescribeCharacter(std::size_t index) const;  // INDEX:ID:TEAM:HP/MAXHP:SPEED:TRIGGER
  void ClearCharacters();

  // Takes the pending spawn request, if there is one: adds the character and clears the request byte. Call it once per
  // frame.
  std::optional<TakenSpawn> TakeSpawnRequest();
  std::uint64_t SpawnBlock() const;

  // Returns the calls to host functions since the last `TakeCalls`.
  std::vector<HostCall> TakeCalls();

  // All bytes of the objects and characters, for tests to compare. The image's variables are not included.
  std::span<std::byte> Bytes() const;

 private:
  struct Layout;
  std::unique_ptr<Layout> layout;
};

}  // namespace standin

// The host's array of characters and the objects that each is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

struct CharacterTraits {
  std::uint32_t id;
  std::uint8_t team;
  std::int32_t hp, maxHp;
  float x, y, z;
};

// Builds characters in the given memory. One thread at a time.
class Characters {
 public:
  // Three pages, in bytes: one for the character and its small objects, two for the module whose speed field is far
  // from its start.
  static constexpr std::size_t kBlockSize = 0x3000;

  // `array` is the host's array object, `list` has room for `capacity` addresses, `blocks` for `capacity` blocks.
  Characters(std::byte* arrayObject, std::byte* listObject, std::byte* blockMemory, std::size_t capacityOfList);

  // Returns the index of the new one; the capacity when there is no room.
  std::size_t Add(const CharacterTraits& traits);
  std::size_t Count() const { return count; }
  std::byte* Block(std::size_t index) const { return blocks + index * kBlockSize; }
  std::string Describe(std::size_t index) const;  // INDEX:ID:TEAM:HP/MAXHP:SPEED:TRIGGER
  void Clear();

 private:
  void StoreEnd();

  std::byte* array;
  std::byte* list;
  std::byte* blocks;
  std::size_t capacity;
  std::size_t count = 0;
};

}  // namespace standin

// The host's array of characters, and the objects that make up each character.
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

// Builds characters in memory that the caller provides. Not thread-safe.
class Characters {
 public:
  // Bytes per character: one page for the character and its small objects, two pages for the large motion module.
  static constexpr std::size_t kBlockSize = 0x3000;

  // The object at `arrayObject` holds the addresses of the list's start and end. `listObject` is the list, with room
  // for `capacityOfList` addresses. `blockMemory` has room for that many blocks.
  Characters(std::byte* arrayObject, std::byte* listObject, std::byte* blockMemory, std::size_t capacityOfList);

  // Adds a character and returns its index. Returns the capacity if there is no room.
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

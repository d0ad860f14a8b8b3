#include "standin/kestrune/characters.h"

#include <algorithm>

namespace kestrune {
namespace {

bool BeginsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
}

}  // namespace

std::size_t CharacterBefore(std::string_view text, std::size_t place) {
  while (place > 0 && !BeginsCharacter(text[--place])) {
  }
  return place;
}

std::size_t CharacterAfter(std::string_view text, std::size_t place) {
  if (place < text.size()) {
    ++place;
  }
  while (place < text.size() && !BeginsCharacter(text[place])) {
    ++place;
  }
  return place;
}

std::size_t CountCharacters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, BeginsCharacter));
}

}  // namespace kestrune

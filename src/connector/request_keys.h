// Where the keys of a request stand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The keys that a request is read by. A place counts as a key only where its colon follows at once and "{" or "," is
// the nearest non-blank byte before it, at any depth. The last two hold lists and may stand behind any byte.
enum class Key : std::uint8_t { Type, Id, Code, Duration, Quantity, Viewer, Parameters, Viewers };

inline constexpr std::size_t kNoPlace = std::string_view::npos;

// The places of all keys of a message, found in one pass: each colon is looked back from. Any thread.
class KeyPlaces {
 public:
  explicit KeyPlaces(std::string_view message) noexcept;

  // The place behind the colon where `key` stands last for the type and the id, first for the others; that of the
  // viewers counts only with "[" right behind the colon. `kNoPlace` when there is none.
  [[nodiscard]] std::size_t Of(Key key) const noexcept { return places[static_cast<std::size_t>(key)]; }

 private:
  void NoteKeyBefore(std::size_t colon, std::string_view message) noexcept;
  void Keep(Key key, std::size_t place) noexcept;

  std::array<std::size_t, 8> places;  // by `Key`
};

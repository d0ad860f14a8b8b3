#include "connector/request_keys.h"

#include <iterator>

#include "connector/blanks.h"
#include "connector/byte_search.h"

namespace {

using byte_search::kVector;

// A bit for each byte of a vector.
constexpr std::uint32_t kAllSame = (1u << kVector) - 1;

// How the vector of bytes right before a key's colon looks.
struct alignas(kVector) KeyRow {
  char bytes[kVector] = {};
  std::uint32_t others = 0;       // a bit for each byte that does not matter
  std::uint32_t allButFirst = 0;  // for each but the first that does
  std::size_t size = 0;           // of the key with its quotes
};

constexpr KeyRow RowOf(std::string_view bytes, std::size_t size) {
  KeyRow row;
  const std::size_t start = kVector - bytes.size();
  bytes.copy(row.bytes + start, bytes.size());
  row.others = (1u << start) - 1;
  row.allButFirst = kAllSame ^ (1u << start);
  row.size = size;
  return row;
}

// A key behind the comma that opens nearly every member: the two are compared together.
constexpr KeyRow RowOfMember(std::string_view opened) {
  return RowOf(opened, opened.size() - 1);
}

constexpr std::string_view kParameters = "\"parameters\"";
constexpr std::string_view kViewers = "\"viewers\"";

// In the order of `Key`, all but the last.
constexpr KeyRow kRows[] = {RowOfMember(",\"type\""),
                            RowOfMember(",\"id\""),
                            RowOfMember(",\"code\""),
                            RowOfMember(",\"duration\""),
                            RowOfMember(",\"quantity\""),
                            RowOfMember(",\"viewer\""),
                            RowOf(kParameters, kParameters.size())};

constexpr const KeyRow& RowOf(Key key) {
  return kRows[static_cast<std::size_t>(key)];
}

// The letter before the last tells the keys apart by its place in the alphabet. A letter that none has leads to any of
// them, since their own letters are other ones.
constexpr std::size_t kLetters = 32;
constexpr std::size_t kLastTwo = sizeof("er\"") - 1;

constexpr std::size_t LetterBefore(const char* colon) {
  return static_cast<unsigned char>(*(colon - kLastTwo)) % kLetters;
}

constexpr std::array<Key, kLetters> kKeyOfLetter = [] {
  std::array<Key, kLetters> keys = {};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    keys[LetterBefore(std::end(kRows[i].bytes))] = static_cast<Key>(i);
  }
  return keys;
}();

// The only key that may stand before the colon; the viewers, which end like the parameters, are taken for those.
Key KeyBefore(const char* colon) noexcept {
  return kKeyOfLetter[LetterBefore(colon)];
}

// A bit for each of the bytes before the colon that is as in `row` or does not matter.
std::uint32_t SameBits(const char* colon, const KeyRow& row) noexcept {
  return byte_search::Bits(byte_search::AreSame(byte_search::Load(colon - kVector), byte_search::Load(row.bytes))) |
         row.others;
}

// The same where fewer than a vector of bytes stand before the colon. Those that are missing are not as in `row`, nor
// is looked at what stands before one that is not.
std::uint32_t SameBitsNearStart(std::string_view before, const KeyRow& row) noexcept {
  std::uint32_t same = row.others;
  for (std::size_t at = kVector; !before.empty() && before.back() == row.bytes[at - 1]; before.remove_suffix(1)) {
    --at;
    same |= 1u << at;
  }
  return same;
}

bool OpensMember(std::string_view before) noexcept {
  const std::string_view nearest = TrimEnd(before);
  return nearest.ends_with('{') || nearest.ends_with(',');
}

}  // namespace

KeyPlaces::KeyPlaces(std::string_view message) noexcept {
  places.fill(kNoPlace);
  byte_search::ForEachPlaceOf(':', message, [&](std::size_t colon) { NoteKeyBefore(colon, message); });
}

inline void KeyPlaces::NoteKeyBefore(std::size_t colon, std::string_view message) noexcept {
  const char* const at = message.data() + colon;
  const std::string_view before(message.data(), colon);
  Key key = {};
  std::uint32_t same = 0;
  if (colon >= kVector) {
    key = KeyBefore(at);
    same = SameBits(at, RowOf(key));
  } else if (colon >= kLastTwo) {
    key = KeyBefore(at);
    same = SameBitsNearStart(before, RowOf(key));
  }
  if (same == kAllSame) {
    return Keep(key, colon + 1);
  }
  if (key == Key::Parameters) {
    if (before.ends_with(kViewers) && message.substr(colon + 1).starts_with('[')) {
      Keep(Key::Viewers, colon + 1);
    }
  } else if (same == RowOf(key).allButFirst && OpensMember(before.substr(0, colon - RowOf(key).size))) {
    Keep(key, colon + 1);
  }
}

inline void KeyPlaces::Keep(Key key, std::size_t place) noexcept {
  const bool lastCounts = key == Key::Type || key == Key::Id;
  std::size_t& kept = places[static_cast<std::size_t>(key)];
  if (lastCounts || kept == kNoPlace) {
    kept = place;
  }
}

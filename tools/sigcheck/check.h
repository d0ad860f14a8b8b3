// Checks every signature against one image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/signature.h"
#include "tools/sigcheck/dependants.h"
#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/wanted.h"

namespace sigcheck {

// What a place in the code leads to.
struct Place {
  std::uint32_t rva = 0;
  std::optional<std::uint32_t> fileOffset;  // none: zeros that the file does not hold
  std::optional<std::int64_t> leadsTo;      // an RVA, which may lie outside the image; none: can't be read
  std::string section;                      // that `leadsTo` lies in; empty: in none
  bool midFunction = false;                 // `leadsTo` is inside a function, but not at its first byte
  bool sensible = false;  // a variable is in writable data, code in executable pages, a function at its start
};

// One byte of a signature and what the code has in its place.
struct Difference {
  std::size_t offset;  // from the signature's start
  std::uint8_t wanted;
  std::uint8_t found;
};

struct Candidate {
  Place place;
  std::vector<Difference> differences;
};

enum class Verdict {
  Found,      // exactly once, and it leads to a sensible place
  Misplaced,  // exactly once, and it does not
  Ambiguous,  // more than once; the bridge takes the first
  Missing,
};

// "found", "misplaced", "ambiguous", "missing".
[[nodiscard]] std::string_view VerdictName(Verdict verdict) noexcept;

inline constexpr std::size_t kMostPlaces = 16;

struct SignatureResult {
  const Wanted* wanted = nullptr;  // of AllWanted()
  Verdict verdict = Verdict::Missing;
  std::size_t matches = 0;
  std::vector<Place> places;          // of the matches, by rising address, at most kMostPlaces
  std::vector<Candidate> candidates;  // when there is no match: the nearest
  Dependants dependants;
};

// The item grant has two variants. The bridge takes the fixed offsets ("legacy") wherever both can be read, else the
// two signatures ("tga").
struct ItemResult {
  bool legacy = false;  // taken
  bool holds = false;   // what is taken leads to sensible places
  Place legacyFunction;
  Place legacyReference;
};

struct Result {
  std::vector<SignatureResult> signatures;  // of AllWanted(), in its order
  ItemResult items;
};

[[nodiscard]] Result Check(const MappedImage& image);

// False for the two item signatures where the bridge does not use them.
[[nodiscard]] bool IsUsed(const Result& result, const SignatureResult& signature) noexcept;

// Everything that the bridge uses is where it should be.
[[nodiscard]] bool AllFound(const Result& result) noexcept;

}  // namespace sigcheck

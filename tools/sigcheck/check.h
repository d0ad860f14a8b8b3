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
#include "tools/sigcheck/signature_list.h"

namespace sigcheck {

// A position in the code and what it leads to.
struct Location {
  std::uint32_t rva = 0;
  std::optional<std::uint32_t> fileOffset;  // empty: not stored in the file, and 0 in memory
  std::optional<std::int64_t> leadsTo;      // an RVA, which may be outside the image; empty: unreadable
  std::string section;                      // name of the section that contains `leadsTo`; empty: none
  bool midFunction = false;                 // `leadsTo` is inside a function, but not at its first byte
  bool plausible = false;  // a variable in writable data, code in executable pages, a function's first byte
};

// One byte of a signature, and the code's byte there.
struct Difference {
  std::size_t offset;  // from the signature's start
  std::uint8_t expected;
  std::uint8_t found;
};

struct Candidate {
  Location location;
  std::vector<Difference> differences;
};

enum class Verdict {
  Found,      // exactly once, and it leads to a plausible position
  Misplaced,  // exactly once, but it leads to an implausible one
  Ambiguous,  // more than once; the bridge uses the first
  Missing,
};

// "found", "misplaced", "ambiguous", "missing".
[[nodiscard]] std::string_view VerdictName(Verdict verdict) noexcept;

inline constexpr std::size_t kMaxListedMatches = 16;

struct SignatureResult {
  const SignatureEntry* entry = nullptr;  // of AllSignatures()
  Verdict verdict = Verdict::Missing;
  std::size_t matchCount = 0;
  std::vector<Location> matches;      // by rising address, at most kMaxListedMatches
  std::vector<Candidate> candidates;  // without a match: the nearest
  Dependants dependants;
};

// The item grant has two variants. The bridge uses the fixed offsets ("legacy") if both can be read, else the two
// signatures ("tga").
struct ItemResult {
  bool legacy = false;  // the variant that the bridge uses
  bool holds = false;   // whether that variant leads to plausible positions
  Location legacyFunction;
  Location legacyReference;
};

struct Result {
  std::vector<SignatureResult> signatures;  // in the order of AllSignatures()
  ItemResult items;
};

[[nodiscard]] Result Check(const MappedImage& image);

// False for the two item signatures where the bridge does not use them.
[[nodiscard]] bool IsUsed(const Result& result, const SignatureResult& signature) noexcept;

// True when everything that the bridge uses is where it should be.
[[nodiscard]] bool AllFound(const Result& result) noexcept;

}  // namespace sigcheck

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

// A position in the code and the address that it leads to.
struct Location {
  std::uint32_t rva = 0;
  std::optional<std::uint32_t> fileOffset;  // empty: not stored in the file
  std::optional<std::int64_t> leadsTo;      // an RVA, maybe outside the image; empty: the displacement can't be read
  std::string section;                      // name of the section that contains `leadsTo`; empty: none
  bool midFunction = false;                 // `leadsTo` is inside a function, but not at its first byte
  bool plausible = false;                   // `leadsTo` fits the expected Target
};

// A byte at which the code differs from the signature.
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
  Found,      // found once, and leads to a plausible address
  Misplaced,  // found once, but leads to an implausible address
  Ambiguous,  // found more than once; the bridge uses the first match
  Missing,
};

// Returns "found", "misplaced", "ambiguous" or "missing".
[[nodiscard]] std::string_view VerdictName(Verdict verdict) noexcept;

inline constexpr std::size_t kMaxListedMatches = 16;

struct SignatureResult {
  const SignatureEntry* entry = nullptr;  // points into AllSignatures()
  Verdict verdict = Verdict::Missing;
  std::size_t matchCount = 0;
  std::vector<Location> matches;      // sorted by address, at most kMaxListedMatches
  std::vector<Candidate> candidates;  // the most similar code, if there is no match
  Dependants dependants;
};

// The item grant has two variants. The bridge uses the fixed offsets ("legacy") if both can be read, else the two
// signatures ("tga").
struct ItemResult {
  bool legacy = false;  // true: the bridge uses the fixed offsets
  bool holds = false;   // true: the variant in use was found and leads to plausible addresses
  Location legacyFunction;
  Location legacyReference;
};

struct Result {
  std::vector<SignatureResult> signatures;  // in the order of AllSignatures()
  ItemResult items;
};

[[nodiscard]] Result Check(const MappedImage& image);

// False for the two item signatures if the bridge uses the fixed offsets instead.
[[nodiscard]] bool IsUsed(const Result& result, const SignatureResult& signature) noexcept;

// True if every signature in use has the verdict Found and `items.holds` is true.
[[nodiscard]] bool AllFound(const Result& result) noexcept;

}  // namespace sigcheck

// Lists all signatures that the bridge searches for in the host's code.
#pragma once

#include <span>
#include <string_view>

#include "game/signature.h"
#include "game/signatures.h"

namespace sigcheck {

// The kind of address that a signature must lead to.
enum class Target {
  Variable,  // in readable and writable pages that are not executable
  Code,      // in executable pages
  Function,  // called by the bridge: in executable pages, and not in the middle of a function
};

struct SignatureEntry {
  std::string_view name;
  game::Signature signature;
  game::Resolution resolution;
  Target target;
};

inline constexpr std::string_view kItemFunctionName = game::kItemFunction.name;
inline constexpr std::string_view kItemReferenceName = game::kItemReference.name;
inline constexpr std::string_view kHiddenPatchName = "patch";

// All signatures, in the order of src/game/signatures.h.
[[nodiscard]] std::span<const SignatureEntry> AllSignatures() noexcept;

}  // namespace sigcheck

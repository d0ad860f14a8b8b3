// Everything that the bridge searches for in the host's code.
#pragma once

#include <span>
#include <string_view>

#include "game/signature.h"
#include "game/signatures.h"

namespace sigcheck {

enum class Target {
  Variable,  // readable and writable, not code
  Code,      // an instruction
  Function,  // called by the bridge: not the middle of a function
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

// In the order of the bridge's search.
[[nodiscard]] std::span<const SignatureEntry> AllSignatures() noexcept;

}  // namespace sigcheck

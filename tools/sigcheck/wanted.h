// What the bridge looks for in the host's code, as one list.
#pragma once

#include <span>
#include <string_view>

#include "game/signature.h"
#include "game/signatures.h"

namespace sigcheck {

enum class Target {
  Variable,  // of the host: readable, writable, no code
  Code,      // an instruction
  Function,  // code that the bridge calls: not the middle of a function
};

struct Wanted {
  std::string_view name;
  game::Signature signature;
  game::Resolution resolution;
  Target target;
};

inline constexpr std::string_view kItemFunctionName = game::kItemFunction.name;
inline constexpr std::string_view kItemReferenceName = game::kItemReference.name;
inline constexpr std::string_view kHiddenPatchName = "patch";

// In the order in which the bridge searches.
[[nodiscard]] std::span<const Wanted> AllWanted() noexcept;

}  // namespace sigcheck

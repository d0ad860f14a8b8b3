// Finds the effects that need a given signature.
#pragma once

#include <string_view>
#include <vector>

namespace sigcheck {

struct Dependants {
  std::vector<std::string_view> effects;  // family codes, in the catalogue's order
  bool hasFallback = false;               // without the signature, the effects use a fixed pointer chain
};

// The effects that need the signature with this name.
[[nodiscard]] Dependants DependantsOf(std::string_view signature);

}  // namespace sigcheck

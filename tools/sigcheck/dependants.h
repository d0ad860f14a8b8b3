// Which effects need a signature.
#pragma once

#include <string_view>
#include <vector>

namespace sigcheck {

struct Dependants {
  std::vector<std::string_view> effects;  // family codes, in the catalogue's order
  bool hasFallback = false;               // without it they use a fixed pointer chain, which may fail
};

// What needs the signature of this name.
[[nodiscard]] Dependants DependantsOf(std::string_view signature);

}  // namespace sigcheck

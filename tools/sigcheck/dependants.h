// Which effects a signature carries.
#pragma once

#include <string_view>
#include <vector>

namespace sigcheck {

struct Dependants {
  std::vector<std::string_view> effects;  // family codes, in the catalogue's order
  bool fallBack = false;                  // without it they take a fixed pointer chain, which may fail
};

// What depends on the signature of this name; empty for a name that nothing needs.
[[nodiscard]] Dependants DependantsOf(std::string_view signature);

}  // namespace sigcheck

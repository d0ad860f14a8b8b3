// Ends a fuzzer or the simulation when a rule is broken.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace fuzz {

// Prints the rule and aborts, unless it holds.
inline void Require(bool holds, std::string_view rule) {
  if (!holds) {
    std::cerr << "broken rule: " << rule << std::endl;
    std::abort();
  }
}

}  // namespace fuzz

// Ends the process when a rule is broken.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace fuzz {

inline void Require(bool holds, std::string_view rule) {
  if (!holds) {
    std::cerr << "broken rule: " << rule << std::endl;
    std::abort();
  }
}

}  // namespace fuzz

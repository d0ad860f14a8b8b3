// How a broken promise ends a fuzzer or the simulation.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace fuzz {

// Prints the promise and aborts, unless it holds.
inline void Require(bool holds, std::string_view promise) {
  if (!holds) {
    std::cerr << "broken promise: " << promise << std::endl;
    std::abort();
  }
}

}  // namespace fuzz

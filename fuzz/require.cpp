#include "fuzz/require.h"

#include <cstdlib>
#include <iostream>

namespace fuzz {

void Require(bool holds, std::string_view promise) {
  if (!holds) {
    std::cerr << "broken promise: " << promise << std::endl;
    std::abort();
  }
}

}  // namespace fuzz

// How a broken promise ends a search for faults.
#pragma once

#include <string_view>

namespace fuzz {

// Ends the process and names the promise, unless it holds.
void Require(bool holds, std::string_view promise);

}  // namespace fuzz

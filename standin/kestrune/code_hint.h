// Hints for a code that the bridge does not know.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// Returns a hint such as "did you mean giant?", or the arguments that the code needs. Returns an empty string if the
// code is valid or resembles no known code. Pure.
std::string CodeHint(std::string_view code);

}  // namespace kestrune

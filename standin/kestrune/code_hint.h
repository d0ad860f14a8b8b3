// Hints for a code that the bridge does not know.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// "did you mean giant?", or the arguments that a code needs. Empty for a valid code and for one that resembles none.
// Pure.
std::string CodeHint(std::string_view code);

}  // namespace kestrune

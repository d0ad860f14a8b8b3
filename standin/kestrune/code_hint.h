// Hints for mistyped or incomplete effect codes.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// Returns a hint such as "did you mean giant?", or the arguments that the code needs. Returns an empty string if the
// code needs no hint or resembles no known code. Does not check a weapon's level. Pure.
std::string CodeHint(std::string_view code);

}  // namespace kestrune

// What a person may have meant by a code that the bridge does not know.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// "did you mean giant?", or which arguments a code needs. Empty when the code is right, or like no other. Pure.
std::string CodeHint(std::string_view code);

}  // namespace kestrune

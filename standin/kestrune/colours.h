// The colours of what people read at a terminal. All functions are pure.
#pragma once

#include <string>
#include <string_view>

#include "standin/kestrune/events.h"

namespace kestrune {

enum class Colour { Plain, Faint, Green, Yellow, Red, Blue };

// `line` between the escape sequences of the colour.
std::string Painted(std::string_view line, Colour colour);

// Green for what went well or goes on, yellow for what has to wait, red for what failed.
Colour ColourOf(const Event& event);

}  // namespace kestrune

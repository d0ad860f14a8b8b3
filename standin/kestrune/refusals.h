// Why an effect may be refused, for people.
#pragma once

#include <string>

#include "effects/catalogue.h"

namespace kestrune {

// What in the game keeps this effect from being applied, beyond what keeps all of them; empty when nothing does. Any
// thread.
[[nodiscard]] std::string RefusedWhen(const FamilyRow& family);

}  // namespace kestrune

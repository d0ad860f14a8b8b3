// Which effects belong together, for people.
#pragma once

#include <string_view>

#include "effects/catalogue.h"

namespace kestrune {

// The heading under which the family is shown.
std::string_view GroupOf(const FamilyRow& family);

// True when a code of the family may end in "_" and a level.
bool TakesLevel(const FamilyRow& family);

}  // namespace kestrune

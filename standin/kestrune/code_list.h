// The effect codes, for people and programs.
#pragma once

#include "standin/kestrune/printer.h"

namespace kestrune {

// Shows every family's code, its arguments and what it does, from the bridge's own catalogue.
void ListCodes(Printer& printer);

}  // namespace kestrune

// The effect codes, for people and programs.
#pragma once

#include <string_view>
#include <vector>

#include "standin/kestrune/code_entry.h"
#include "standin/kestrune/printer.h"

namespace kestrune {

// Every family's code, from the bridge's own catalogue.
std::vector<CodeEntry> AllCodes();

// Shows every family's code, its arguments and what it does.
void ListCodes(Printer& printer);

// Shows all there is to know about the code's family. False when there is none.
bool ShowCodeHelp(std::string_view code, Printer& printer);

}  // namespace kestrune

// The codes of the bridge's own catalogue, with help for people and programs. All functions: any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// A family of effects: a code and its arguments.
struct CodeEntry {
  std::string_view code;
  std::string_view group;                   // the heading it is shown under
  std::vector<std::string_view> arguments;  // the arguments after "_"; empty when there are none
  std::string_view kind;                    // "instant" or "timed"
  bool takesLevel;                          // "_" and a level may follow the argument
  bool waitsInSafeArea;
  std::string_view summary;
  std::string refusedWhen;  // in addition to the reasons for every effect; may be empty
};

std::vector<CodeEntry> AllCodes();

// The family of `code`, which may have an argument and a level; empty for an unknown code.
std::optional<CodeEntry> FindCode(std::string_view code);

}  // namespace kestrune

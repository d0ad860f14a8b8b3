// The effect codes in the bridge's catalogue, with their arguments, kind and summary, for help texts and JSON. Any
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// A family of effects: a code and its arguments.
struct CodeEntry {
  std::string_view code;
  std::string_view group;                   // the heading that the family is listed under
  std::vector<std::string_view> arguments;  // possible arguments, appended to the code after "_"; may be empty
  std::string_view kind;                    // "instant" or "timed"
  bool takesLevel;                          // "_" and a level may follow the argument
  bool waitsInSafeArea;
  std::string_view summary;
  std::string refusedWhen;  // reasons beyond those that apply to every effect; may be empty
};

std::vector<CodeEntry> AllCodes();

// Returns the family of `code`, which may include an argument and a level. Returns nullopt for an unknown family.
std::optional<CodeEntry> FindCode(std::string_view code);

}  // namespace kestrune

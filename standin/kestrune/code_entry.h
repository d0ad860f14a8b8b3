// One effect code as it is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct CodeEntry {
  std::string_view code;
  std::string_view group;                   // the heading it stands under
  std::vector<std::string_view> arguments;  // what may follow after "_"; empty when nothing does
  std::string_view kind;                    // "instant" or "timed"
  bool takesLevel;                          // "_" and a level may follow the argument
  bool waitsInSafeArea;
  std::string_view summary;
  std::string refusedWhen;  // besides what every effect is refused for; empty when for nothing
};

}  // namespace kestrune

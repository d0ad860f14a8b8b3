// One effect code as it is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct CodeEntry {
  std::string_view code;
  std::vector<std::string_view> arguments;  // what may follow after "_"; empty when nothing does
  std::string_view kind;                    // "instant" or "timed"
  bool waitsInSafeArea;
  std::string_view summary;
  std::string refusedWhen;  // besides what every effect is refused for; empty when for nothing
};

}  // namespace kestrune

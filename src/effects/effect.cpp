#include "effects/effect.h"

#include <algorithm>

namespace {

// Takes the part up to the next underscore off the front of `rest`.
std::string_view TakePart(std::string_view& rest) noexcept {
  const std::size_t end = std::min(rest.find('_'), rest.size());
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(std::min(end + 1, rest.size()));
  return part;
}

}  // namespace

EffectCode SplitCode(std::string_view code) noexcept {
  EffectCode parts;
  parts.family = TakePart(code);
  parts.argument = TakePart(code);
  parts.level = TakePart(code);
  return parts;
}

#include "effects/effect_code.h"

#include <algorithm>
#include <limits>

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

std::int32_t LevelNumber(std::string_view level) noexcept {
  level.remove_prefix(std::min(level.find_first_not_of(" \t\n\v\f\r"), level.size()));
  const bool negative = level.starts_with('-');
  if (negative || level.starts_with('+')) {
    level.remove_prefix(1);
  }
  constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (const char digit : level) {
    if (digit < '0' || digit > '9') {
      break;
    }
    magnitude = std::min(magnitude * 10 + (digit - '0'), kBeyond);
  }
  return static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, kBeyond - 1));
}

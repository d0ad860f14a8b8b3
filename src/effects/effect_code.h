// An effect code and its parts.
#pragma once

#include <cstdint>
#include <string_view>

// A code split at its underscores: "weapl_dagger_3" is family "weapl", argument "dagger", level "3". Missing parts are
// empty; parts after the third are dropped.
struct EffectCode {
  std::string_view family;
  std::string_view argument;
  std::string_view level;
};

// The parts refer to `code`. Any thread, as the next.
[[nodiscard]] EffectCode SplitCode(std::string_view code) noexcept;

// The number at the start of `level`, after white space and a sign; 0 when there are no digits. A number beyond 32 bits
// gives the largest or smallest of them.
[[nodiscard]] std::int32_t LevelNumber(std::string_view level) noexcept;

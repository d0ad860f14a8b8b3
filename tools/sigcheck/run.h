// The whole command, on streams of the caller's.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace sigcheck {

inline constexpr int kExitAllFound = 0;
inline constexpr int kExitProblems = 1;  // a signature is missing, ambiguous or leads to a place that can't be right
inline constexpr int kExitUnusable = 2;  // the file can't be used or the arguments not understood

// Carries out the arguments after the program's name and returns the exit status.
[[nodiscard]] int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors);

}  // namespace sigcheck

// The sigcheck command, which writes to the caller's streams.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace sigcheck {

inline constexpr int kExitAllFound = 0;
inline constexpr int kExitProblems = 1;  // a signature in use is not Found, or the item grant is not valid
inline constexpr int kExitUnusable = 2;  // a file can't be used, or the arguments are wrong

// Runs the command with the arguments after the program's name. Returns the exit status.
[[nodiscard]] int Run(std::span<const std::string> arguments, std::ostream& out, std::ostream& errors);

}  // namespace sigcheck

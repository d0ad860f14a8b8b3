// How long a path of the bridge's own files may be.
#pragma once

#include <cstddef>

#include "platform/paths.h"

// The classic limit of Windows paths, without the NUL that ends them. A longer path counts as one that can't be had.
inline constexpr std::size_t kLongestPath = 259;

// True when `file` is not empty and has at most kLongestPath units (UTF-16 units on Windows, bytes elsewhere). Any
// thread.
inline bool IsUsablePath(platform::PathView file) noexcept {
  return !file.empty() && file.size() <= kLongestPath;
}

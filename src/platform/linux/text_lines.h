// Breaking a text into lines, which X leaves to its clients.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Takes the next line off `rest`, which must not be empty, and returns it: up to a line feed, or to the last space that
// leaves at most `columns` characters (at least 1), or in the midst of a word that is longer. What the line was broken
// at is dropped. Any thread.
std::string_view TakeLine(std::string_view& rest, std::size_t columns) noexcept;

}  // namespace platform

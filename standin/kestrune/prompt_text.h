// What the terminal is sent to show the prompt and the things around it. All functions are pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// Shows the prompt with `line` in the terminal's current row, in place of what stood there, the cursor at byte `cursor`
// of the line. Of a line that is longer than `columns` allows, the part around the cursor is shown.
std::string PromptText(std::string_view line, std::size_t cursor, std::size_t columns);

// Clears the terminal's current row.
std::string_view ClearRowText();

// `words` side by side in rows of at most `columns` characters, without the last row's end; of many, the first rows.
std::string ChoicesText(const std::vector<std::string>& words, std::size_t columns);

}  // namespace kestrune

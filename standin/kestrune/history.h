// The history of typed lines, stored in a file. File errors are ignored.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {

// Returns the last lines, at most 500, oldest first. Leaves out empty lines and lines with control characters or
// invalid UTF-8.
std::vector<std::string> ReadHistory(const std::filesystem::path& file);

// Appends a line to the file unless it is already the last one, and limits the file to 500 lines. Creates the folder if
// needed.
void AddToHistory(const std::filesystem::path& file, const std::string& line);

}  // namespace kestrune

// The lines typed in earlier sessions, stored in a file. Errors of the file are ignored.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {

// Returns the lines, oldest first, at most 500. Lines that are not UTF-8 text are left out.
std::vector<std::string> ReadHistory(const std::filesystem::path& file);

// Appends a line to the file unless it is already the last one. Creates the folder if needed.
void AddToHistory(const std::filesystem::path& file, const std::string& line);

}  // namespace kestrune

// The lines typed in earlier sessions, in a file. A file that can't be read or written changes nothing.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {

// The oldest first, at most 500. Lines that are no text are left out.
std::vector<std::string> ReadHistory(const std::filesystem::path& file);

// Adds a line to the file, unless it is the last one there, and makes its folder.
void AddToHistory(const std::filesystem::path& file, const std::string& line);

}  // namespace kestrune

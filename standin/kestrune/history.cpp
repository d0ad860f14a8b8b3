#include "standin/kestrune/history.h"

#include <cstddef>
#include <fstream>
#include <system_error>

#include "standin/kestrune/lines.h"

namespace kestrune {

constexpr std::size_t kMaxLines = 500;

std::vector<std::string> ReadHistory(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) {
    return lines;
  }
  std::ifstream input(file, std::ios::binary);
  for (std::string line; std::getline(input, line);) {
    if (!line.empty() && Printable(line) == line) {
      lines.push_back(line);
    }
    if (lines.size() > kMaxLines) {
      lines.erase(lines.begin());
    }
  }
  return lines;
}

void AddToHistory(const std::filesystem::path& file, const std::string& line) {
  std::vector<std::string> lines = ReadHistory(file);
  if (!lines.empty() && lines.back() == line) {
    return;
  }
  lines.push_back(line);
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream output(file, std::ios::binary);
  for (std::size_t i = lines.size() > kMaxLines ? 1 : 0; i < lines.size(); ++i) {
    output << lines[i] << '\n';
  }
}

}  // namespace kestrune

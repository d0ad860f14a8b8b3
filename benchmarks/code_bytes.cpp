#include "benchmarks/code_bytes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The offset and size of a code segment in its file, in bytes.
struct CodeSegment {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

template <class T>
T ReadAt(std::ifstream& file, std::uint64_t offset) {
  T value{};
  file.seekg(static_cast<std::streamoff>(offset));
  file.read(reinterpret_cast<char*>(&value), sizeof value);
  return value;
}

// Returns the largest executable segment of a 64-bit ELF file, or an empty one for any other file.
CodeSegment LargestCodeSegment(const fs::path& path) {
  constexpr std::uint32_t kLoaded = 1;
  constexpr std::uint32_t kExecutable = 1;
  constexpr std::string_view kMagic =
      "\x7F"
      "ELF\x02";
  CodeSegment largest;
  std::ifstream file(path, std::ios::binary);
  const auto magic = ReadAt<std::array<char, kMagic.size()>>(file, 0);
  if (!file || std::string_view(magic.data(), magic.size()) != kMagic) {
    return largest;
  }
  const auto table = ReadAt<std::uint64_t>(file, 0x20);
  const auto entrySize = ReadAt<std::uint16_t>(file, 0x36);
  const auto count = ReadAt<std::uint16_t>(file, 0x38);
  for (std::uint64_t i = 0; i < count && file; ++i) {
    const std::uint64_t entry = table + i * entrySize;
    const bool isCode =
        ReadAt<std::uint32_t>(file, entry) == kLoaded && (ReadAt<std::uint32_t>(file, entry + 4) & kExecutable) != 0;
    const CodeSegment segment = {ReadAt<std::uint64_t>(file, entry + 8), ReadAt<std::uint64_t>(file, entry + 0x20)};
    if (isCode && segment.size > largest.size) {
      largest = segment;
    }
  }
  return file ? largest : CodeSegment{};
}

}  // namespace

fs::path FillWithCode(std::span<std::uint8_t> bytes) {
  fs::path best;
  CodeSegment code;
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/gcc", "/usr/libexec/gcc"}) {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
      if (!entry.is_regular_file(ignored) || entry.file_size(ignored) <= code.size) {
        continue;
      }
      if (const CodeSegment segment = LargestCodeSegment(entry.path()); segment.size > code.size) {
        best = entry.path();
        code = segment;
      }
    }
  }
  const std::size_t once = std::min<std::size_t>(code.size, bytes.size());
  std::ifstream file(best, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(code.offset));
  if (once == 0 || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(once))) {
    std::cerr << "no program or library with code found below /usr/lib\n";
    std::exit(2);
  }
  for (std::size_t at = once; at < bytes.size(); at += once) {
    std::copy_n(bytes.begin(), std::min(once, bytes.size() - at), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return best;
}

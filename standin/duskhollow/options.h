// The host's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "standin/duskhollow/image.h"

namespace standin {

struct LateCode {
  std::string name;
  std::uint32_t milliseconds;
};

struct Options {
  std::filesystem::path library;  // empty: none
  bool still = false;
  bool window = false;
  bool help = false;
  std::vector<std::string> without;
  std::vector<LateCode> late;
  ItemVariant variant = ItemVariant::Tga;
};

// Reads the arguments after the program's name. False when they make no sense; `error` then says why.
[[nodiscard]] bool ParseOptions(std::span<char* const> arguments, Options& options, std::string& error);

// The options, one a row.
std::string_view OptionsHelp();

}  // namespace standin

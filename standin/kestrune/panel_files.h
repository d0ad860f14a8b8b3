// The files of the panel's page, held in the program.
#pragma once

#include <span>
#include <string_view>

namespace kestrune {

struct PanelFile {
  std::string_view target;  // as a browser asks for it
  std::string_view type;
  std::string_view content;
};

std::span<const PanelFile> PanelFiles();

}  // namespace kestrune

// Results for people and for programs.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"

namespace sigcheck {

struct Checked {
  std::string file;
  MappedImage image;
  Result result;
};

// Tables of the sections and signatures, then a paragraph for each signature that is not as it should be.
void WriteTable(std::ostream& out, const Checked& build);

// What moved or changed between two builds, then what to fix for the new one.
void WriteComparison(std::ostream& out, const Checked& before, const Checked& now);

// One JSON object, as --help describes it.
void WriteJson(std::ostream& out, const Checked& build);
void WriteJsonComparison(std::ostream& out, const Checked& before, const Checked& now);

// The JSON object for a file that can't be used.
void WriteJsonError(std::ostream& out, const std::string& file, std::string_view reason);

}  // namespace sigcheck

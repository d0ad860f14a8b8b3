// Writes sigcheck's reports: tables for people, JSON for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"

namespace sigcheck {

struct CheckedBuild {
  std::string file;
  MappedImage image;
  Result result;
};

// Writes tables of the sections and signatures, then what to fix.
void WriteTable(std::ostream& out, const CheckedBuild& build);

// Writes a table that compares the signatures of two builds, then what to fix for the new one.
void WriteComparison(std::ostream& out, const CheckedBuild& before, const CheckedBuild& now);

// Each writes one JSON object, in the format that --help describes.
void WriteJson(std::ostream& out, const CheckedBuild& build);
void WriteJsonComparison(std::ostream& out, const CheckedBuild& before, const CheckedBuild& now);

// Writes the JSON object for a file that can't be used.
void WriteJsonError(std::ostream& out, const std::string& file, std::string_view reason);

}  // namespace sigcheck

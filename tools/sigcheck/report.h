// A result for people and for programs.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"

namespace sigcheck {

// Tables of the sections and signatures, then a paragraph for each signature that is not as it should be.
void WriteTable(std::ostream& out, const std::string& file, const MappedImage& image, const Result& result);

// One JSON object, as --help describes it.
void WriteJson(std::ostream& out, const std::string& file, const MappedImage& image, const Result& result);

// The JSON object for a file that can't be used.
void WriteJsonError(std::ostream& out, const std::string& file, std::string_view reason);

}  // namespace sigcheck

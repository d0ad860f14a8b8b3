// Fuzzes sigcheck, which reads the input as an executable file.
#include <algorithm>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/require.h"
#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/pe_file.h"

using fuzz::Require;
using sigcheck::MappedImage;
using sigcheck::PeFile;

namespace {

void RequireValidLayout(const PeFile& file) {
  Require(file.ImageSize() <= PeFile::kMaxImageSize, "an image has at most the largest size");
  Require(file.HeadersSize() <= file.Bytes().size(), "the headers are in the file");
  std::uint64_t free = file.HeadersSize();
  for (const sigcheck::Section& section : file.Sections()) {
    Require(section.rva >= free, "sections are in order and do not overlap");
    free = std::uint64_t{section.rva} + section.size;
    Require(free <= file.ImageSize(), "sections are in the image");
    Require(section.storedSize <= section.size, "a section has room for its stored bytes");
    Require(std::uint64_t{section.fileOffset} + section.storedSize <= file.Bytes().size(),
            "stored bytes are in the file");
    Require(std::ranges::all_of(section.name, [](char letter) { return letter >= ' ' && letter < 0x7F; }),
            "section names can be printed");
  }
}

void RequireFaithfulCopy(const PeFile& file, const MappedImage& image) {
  std::vector<std::uint8_t> expected(file.ImageSize());
  std::copy_n(file.Bytes().begin(), file.HeadersSize(), expected.begin());
  for (const sigcheck::Section& section : file.Sections()) {
    std::copy_n(file.Bytes().begin() + section.fileOffset, section.storedSize, expected.begin() + section.rva);
  }
  Require(std::ranges::equal(image.Bytes(), expected), "a byte of the image is the file's, or 0");
  for (std::size_t rva = 0; rva < expected.size(); ++rva) {
    const auto offset = image.FileOffsetOf(static_cast<std::int64_t>(rva));
    Require(offset ? file.Bytes()[*offset] == expected[rva] : expected[rva] == 0, "a file offset is of the same byte");
  }
}

void RequireValidAnswers(const MappedImage& image) {
  const auto end = static_cast<std::int64_t>(image.Bytes().size());
  for (const std::int64_t rva : {INT64_MIN, std::int64_t{-1}, std::int64_t{0}, end - 4, end - 3, end, INT64_MAX}) {
    Require(image.NumberAt(rva).has_value() == (rva >= 0 && end >= 4 && rva <= end - 4), "a number is in the image");
    const bool isInside = rva >= 0 && rva < end;
    Require(isInside || (!image.SectionAt(rva) && !image.IsAccessible(rva)), "nothing outside can be read");
  }
  for (const sigcheck::SignatureResult& result : sigcheck::Check(image).signatures) {
    for (const sigcheck::Location& match : result.matches) {
      Require(match.rva + result.entry->signature.Mask().size() <= image.Bytes().size(), "a match is in the image");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kQuickImage = 16 << 10;  // larger images test the same code, but take longer
  const auto read = PeFile::Read({data, data + size});
  if (const auto* const file = std::get_if<PeFile>(&read)) {
    RequireValidLayout(*file);
    if (file->ImageSize() <= kQuickImage) {
      const MappedImage image(*file);
      RequireFaithfulCopy(*file, image);
      RequireValidAnswers(image);
    }
  } else {
    const std::string& reason = std::get<sigcheck::Unusable>(read).reason;
    Require(!reason.empty() && reason.find('\n') == std::string::npos, "the reason is one line");
  }
  return 0;
}

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/target.h"
#include "tools/sigcheck/check.h"
#include "tools/sigcheck/mapped_image.h"
#include "tools/sigcheck/pe_file.h"

namespace fuzz {
namespace {

using sigcheck::MappedImage;
using sigcheck::PeFile;
using sigcheck::Section;

void RequireSoundLayout(const PeFile& file) {
  Require(file.ImageSize() <= PeFile::kMaxImageSize, "an image is no larger than promised");
  Require(file.HeadersSize() <= file.Bytes().size(), "headers lie in the file");
  std::uint64_t free = file.HeadersSize();
  for (const Section& section : file.Sections()) {
    Require(section.rva >= free, "sections rise and do not overlap");
    free = std::uint64_t{section.rva} + section.size;
    Require(free <= file.ImageSize(), "sections lie in the image");
    Require(section.storedSize <= section.size, "no more is stored than there is room for");
    Require(std::uint64_t{section.fileOffset} + section.storedSize <= file.Bytes().size(), "stored bytes are there");
    Require(std::ranges::all_of(section.name, [](char letter) { return letter >= ' ' && letter < 0x7F; }),
            "names can be printed");
  }
}

// Each byte that comes from the file is the file's, every other one is 0.
void RequireFaithfulCopy(const PeFile& file, const MappedImage& image) {
  std::vector<std::uint8_t> expected(file.ImageSize());
  const auto copy = [&](std::uint32_t rva, std::uint32_t offset, std::uint32_t stored, std::uint32_t size) {
    std::copy_n(file.Bytes().begin() + offset, stored, expected.begin() + rva);
    for (const std::uint32_t into : {0U, stored - 1, stored, size - 1}) {
      const auto told = into < size ? image.FileOffsetOf(std::int64_t{rva} + into) : std::nullopt;
      Require(told == (into < stored ? std::optional(offset + into) : std::nullopt),
              "a byte's place in the file is told");
    }
  };
  copy(0, 0, file.HeadersSize(), file.HeadersSize());
  for (const Section& section : file.Sections()) {
    copy(section.rva, section.fileOffset, section.storedSize, section.size);
  }
  Require(std::ranges::equal(image.Bytes(), expected), "a byte of the image is the file's, or 0");
}

void RequireSoundAnswers(const MappedImage& image) {
  const auto end = static_cast<std::int64_t>(image.Bytes().size());
  for (const std::int64_t rva : {INT64_MIN, std::int64_t{-1}, std::int64_t{0}, end - 4, end - 3, end, INT64_MAX}) {
    Require(image.NumberAt(rva).has_value() == (rva >= 0 && end >= 4 && rva <= end - 4), "a number lies in the image");
    Require(!image.SectionAt(rva) || (rva >= 0 && rva < end), "no section is outside the image");
    Require(!image.IsAccessible(rva) || (rva >= 0 && rva < end), "nothing outside can be read");
  }
  for (const sigcheck::CodeRegion& region : image.CodeRegions()) {
    Require(region.rva + region.bytes.size() <= image.Bytes().size(), "code lies in the image");
  }
  for (const sigcheck::SignatureResult& result : sigcheck::Check(image).signatures) {
    Require(result.places.size() <= std::min(result.matches, sigcheck::kMostPlaces), "places are matches");
    for (const sigcheck::Place& place : result.places) {
      const std::size_t size = result.wanted->signature.Mask().size();
      Require(place.rva + size <= image.Bytes().size(), "a match lies in the image");
    }
  }
}

}  // namespace

void ReadExecutable(std::string_view input) {
  constexpr std::uint32_t kQuickImage = 16 << 10;  // larger ones would be told apart by nothing but their size
  const auto read = PeFile::Read({input.begin(), input.end()});
  const auto* file = std::get_if<PeFile>(&read);
  if (file == nullptr) {
    const std::string& reason = std::get<sigcheck::Unusable>(read).reason;
    Require(!reason.empty() && reason.find('\n') == std::string::npos, "the reason is told in one line");
    return;
  }
  RequireSoundLayout(*file);
  if (file->ImageSize() <= kQuickImage) {
    const MappedImage image(*file);
    RequireFaithfulCopy(*file, image);
    RequireSoundAnswers(image);
  }
}

}  // namespace fuzz

#include "tests/sigcheck/pe_builder.h"

#include <algorithm>

namespace pe {
namespace {

constexpr std::size_t kSectionHeaderSize = 40;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

void PutHeaders(std::vector<std::uint8_t>& bytes, std::uint16_t sectionCount, std::uint32_t imageSize) {
  Put(bytes, 0, std::uint16_t{0x5A4D});
  Put(bytes, 0x3C, static_cast<std::uint32_t>(kNtHeaders));
  Put(bytes, kNtHeaders, std::uint32_t{0x4550});
  Put(bytes, kNtHeaders + 0x04, std::uint16_t{0x8664});
  Put(bytes, kNtHeaders + 0x06, sectionCount);
  Put(bytes, kNtHeaders + 0x14, std::uint16_t{0xF0});
  Put(bytes, kNtHeaders + 0x16, std::uint16_t{0x22});
  Put(bytes, kNtHeaders + 0x18, std::uint16_t{0x20B});
  Put(bytes, kNtHeaders + 0x38, std::uint32_t{0x1000});
  Put(bytes, kNtHeaders + 0x3C, std::uint32_t{0x200});
  Put(bytes, kNtHeaders + 0x50, imageSize);
  Put(bytes, kNtHeaders + 0x54, kHeadersSize);
}

}  // namespace

std::vector<std::uint8_t> Build(const std::vector<SectionRow>& sections) {
  std::vector<std::uint8_t> bytes(kHeadersSize);
  std::size_t imageSize = 0x1000;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const SectionRow& section = sections[i];
    const std::size_t header = kSectionTable + i * kSectionHeaderSize;
    std::copy_n(section.name.begin(), std::min<std::size_t>(section.name.size(), 8),
                bytes.begin() + static_cast<std::ptrdiff_t>(header));
    Put(bytes, header + 0x08, section.size);
    Put(bytes, header + 0x0C, section.rva);
    Put(bytes, header + 0x10, static_cast<std::uint32_t>(RoundUp(section.stored.size(), 0x200)));
    Put(bytes, header + 0x14, section.stored.empty() ? 0U : static_cast<std::uint32_t>(bytes.size()));
    Put(bytes, header + 0x24, section.characteristics);
    bytes.insert(bytes.end(), section.stored.begin(), section.stored.end());
    bytes.resize(RoundUp(bytes.size(), 0x200));
    imageSize = section.rva + RoundUp(section.size, 0x1000);
  }
  PutHeaders(bytes, static_cast<std::uint16_t>(sections.size()), static_cast<std::uint32_t>(imageSize));
  return bytes;
}

std::string Refusal(const std::vector<std::uint8_t>& bytes) {
  const auto read = sigcheck::PeFile::Read(bytes);
  const auto* unusable = std::get_if<sigcheck::Unusable>(&read);
  return unusable == nullptr ? "" : unusable->reason;
}

sigcheck::MappedImage Map(const std::vector<std::uint8_t>& bytes) {
  return sigcheck::MappedImage(std::get<sigcheck::PeFile>(sigcheck::PeFile::Read(bytes)));
}

}  // namespace pe

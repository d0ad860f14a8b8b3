#include "tests/sigcheck/host_build.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <variant>

#include "game/game_link.h"

namespace pe {
namespace {

constexpr std::size_t kSectionHeaderSize = 40;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

template <class Number>
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, Number number) {
  std::memcpy(&bytes[offset], &number, sizeof number);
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

namespace {

constexpr std::uint32_t kSlot = 0x100;  // each signature has one, far enough apart for the entry before it

std::uint32_t IndexOf(std::string_view name) {
  return static_cast<std::uint32_t>(&WantedRow(name) - sigcheck::AllWanted().data());
}

}  // namespace

const sigcheck::Wanted& WantedRow(std::string_view name) {
  return *std::ranges::find(sigcheck::AllWanted(), name, &sigcheck::Wanted::name);
}

HostBuild::HostBuild()
    : sections{{".text", kCode, 0x2000, std::vector<std::uint8_t>(0x2000, 0x90), pe::kCode},
               {".text2", kMoreCode, 0x2000, std::vector<std::uint8_t>(0x2000, 0x90), pe::kCode | 0x80000000},
               {".data", kData, 0x1000, std::vector<std::uint8_t>(0x1000, 0x00), pe::kData}} {
  for (const sigcheck::Wanted& wanted : sigcheck::AllWanted()) {
    Plant(wanted.name, PlaceOf(wanted.name), TargetOf(wanted.name));
  }
}

std::uint32_t HostBuild::PlaceOf(std::string_view name) {
  return kCode + kSlot * (1 + IndexOf(name));
}

std::uint32_t HostBuild::TargetOf(std::string_view name) {
  const sigcheck::Wanted& wanted = WantedRow(name);
  if (wanted.target == sigcheck::Target::Variable) {
    return kData + 8 * IndexOf(name);
  }
  return PlaceOf(name) + static_cast<std::uint32_t>(wanted.resolution.length);
}

void HostBuild::Plant(std::string_view name, std::uint32_t rva, std::uint32_t target) {
  const sigcheck::Wanted& wanted = WantedRow(name);
  Put(rva, {wanted.signature.bytes.data(), wanted.signature.length});
  if (wanted.target == sigcheck::Target::Variable) {
    PutDisplacement(rva + static_cast<std::uint32_t>(wanted.resolution.displacementOffset),
                    static_cast<std::int32_t>(target - rva) - wanted.resolution.length);
  }
}

void HostBuild::Remove(std::string_view name) {
  Put(PlaceOf(name), std::vector<std::uint8_t>(WantedRow(name).signature.length, 0x90));
}

void HostBuild::Put(std::uint32_t rva, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t byte : bytes) {
    At(rva++) = byte;
  }
}

void HostBuild::PutDisplacement(std::uint32_t rva, std::int32_t displacement) {
  std::array<std::uint8_t, sizeof displacement> bytes;
  std::memcpy(bytes.data(), &displacement, sizeof displacement);
  Put(rva, bytes);
}

std::uint8_t& HostBuild::At(std::uint32_t rva) {
  const auto section = std::ranges::find_if(
      sections, [rva](const pe::SectionRow& row) { return rva >= row.rva && rva - row.rva < row.stored.size(); });
  return section->stored.at(rva - section->rva);
}

void HostBuild::AddLegacyItems(std::uint32_t target, std::uint32_t referencePages) {
  constexpr auto kFunction = static_cast<std::uint32_t>(game::kLegacyItemFunction);
  constexpr auto kReference = static_cast<std::uint32_t>(game::kLegacyItemReference);
  const auto add = [this](std::uint32_t rva, std::uint32_t characteristics) {
    sections.push_back({".legacy", rva & ~0xFFFU, 0x1000, std::vector<std::uint8_t>(0x1000, 0x90), characteristics});
  };
  add(kFunction, pe::kCode);
  add(kReference, referencePages);
  PutDisplacement(kReference, static_cast<std::int32_t>(target - kReference) - 4);
}

std::vector<std::uint8_t> HostBuild::File() const {
  return pe::Build(sections);
}

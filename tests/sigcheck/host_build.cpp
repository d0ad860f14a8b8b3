#include "tests/sigcheck/host_build.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "game/game_link.h"
#include "tools/sigcheck/wanted.h"

namespace pe {
namespace {

std::uint32_t RoundUp(std::size_t size, std::size_t unit) {
  return static_cast<std::uint32_t>((size + unit - 1) / unit * unit);
}

}  // namespace

std::vector<std::uint8_t> Build(const std::vector<SectionRow>& sections, std::vector<std::uint8_t> image) {
  const std::uint32_t imageSize =
      sections.empty() ? 0x1000 : sections.back().rva + RoundUp(sections.back().size, 0x1000);
  image.resize(imageSize);
  std::vector<std::uint8_t> bytes(kHeadersSize);
  const auto put = [&bytes](std::size_t offset, auto number) { std::memcpy(&bytes[offset], &number, sizeof number); };
  put(0, std::uint16_t{0x5A4D});
  put(0x3C, static_cast<std::uint32_t>(kNtHeaders));
  put(kNtHeaders, std::uint32_t{0x4550});
  put(kNtHeaders + 0x04, std::uint16_t{0x8664});
  put(kNtHeaders + 0x06, static_cast<std::uint16_t>(sections.size()));
  put(kNtHeaders + 0x14, std::uint16_t{0xF0});
  put(kNtHeaders + 0x16, std::uint16_t{0x22});
  put(kNtHeaders + 0x18, std::uint16_t{0x20B});
  put(kNtHeaders + 0x38, std::uint32_t{0x1000});
  put(kNtHeaders + 0x3C, std::uint32_t{0x200});
  put(kNtHeaders + 0x50, imageSize);
  put(kNtHeaders + 0x54, kHeadersSize);
  put(kNtHeaders + 0x84, std::uint32_t{16});
  std::size_t header = kSectionTable;
  for (const SectionRow& section : sections) {
    std::ranges::copy(section.name, &bytes[header]);
    put(header + 0x08, section.size);
    put(header + 0x0C, section.rva);
    put(header + 0x10, RoundUp(section.stored, 0x200));
    put(header + 0x14, section.stored == 0 ? 0U : static_cast<std::uint32_t>(bytes.size()));
    put(header + 0x24, section.characteristics);
    bytes.insert(bytes.end(), &image[section.rva], &image[section.rva] + section.stored);
    bytes.resize(RoundUp(bytes.size(), 0x200));
    header += 40;
  }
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

constexpr std::uint8_t kNoOperation = 0x90;
constexpr std::uint32_t kFunctions = HostBuild::kMoreCode + 0x1000;  // the system's table of them
constexpr std::uint32_t kSlot = 0x100;  // each signature has one, far enough apart for the entry before it

const sigcheck::Wanted& RowOf(std::string_view name) {
  return *std::ranges::find(sigcheck::AllWanted(), name, &sigcheck::Wanted::name);
}

std::uint32_t IndexOf(std::string_view name) {
  return static_cast<std::uint32_t>(&RowOf(name) - sigcheck::AllWanted().data());
}

}  // namespace

HostBuild::HostBuild()
    : image(kData + 0x1000, kNoOperation),
      sections{{".text", kCode, 0x2000, 0x2000, pe::kCode},
               {".text2", kMoreCode, 0x2000, 0x2000, pe::kCode | 0x80000000},
               {".data", kData, 0x1000, 0x1000, pe::kData}} {
  for (const sigcheck::Wanted& wanted : sigcheck::AllWanted()) {
    Plant(wanted.name, PlaceOf(wanted.name), kData + 8 * IndexOf(wanted.name));
  }
}

std::uint32_t HostBuild::PlaceOf(std::string_view name) {
  return kCode + kSlot * (1 + IndexOf(name));
}

void HostBuild::Plant(std::string_view name, std::uint32_t rva, std::uint32_t variable) {
  const sigcheck::Wanted& wanted = RowOf(name);
  std::copy_n(wanted.signature.bytes.begin(), wanted.signature.length, &image.at(rva));
  if (wanted.target == sigcheck::Target::Variable) {
    PutDisplacement(rva + static_cast<std::uint32_t>(wanted.resolution.displacementOffset), variable,
                    rva + static_cast<std::uint32_t>(wanted.resolution.length));
  }
}

void HostBuild::Damage(std::string_view name, std::uint32_t byte) {
  image.at(PlaceOf(name) + byte) ^= 1;
}

void HostBuild::PutDisplacement(std::uint32_t rva, std::uint32_t target, std::uint32_t end) {
  const std::uint32_t displacement = target - end;
  std::memcpy(&image.at(rva), &displacement, sizeof displacement);
}

void HostBuild::AddFunctionTable(const std::vector<Function>& functions) {
  constexpr std::uint32_t kUnwinding = kFunctions + 0x800;
  image[kUnwinding] = 1;
  image[kUnwinding + 4] = 1 | 4 << 3;
  std::uint32_t entry = kFunctions;
  for (const Function& function : functions) {
    const std::uint32_t fields[] = {function.begin, function.end, kUnwinding + (function.chained ? 4 : 0)};
    std::memcpy(&image.at(entry), fields, sizeof fields);
    entry += sizeof fields;
  }
  functionTableSize = entry - kFunctions;
}

std::vector<std::uint8_t> HostBuild::File() const {
  std::vector<std::uint8_t> file = pe::Build(sections, image);
  if (functionTableSize != 0) {
    const std::uint32_t directory[] = {kFunctions, functionTableSize};
    std::memcpy(&file[pe::kFunctionTable], directory, sizeof directory);
  }
  return file;
}

void HostBuild::AddLegacyItems(std::uint32_t target, std::uint32_t referencePages) {
  constexpr auto kFunction = static_cast<std::uint32_t>(game::kLegacyItemFunction);
  constexpr auto kReference = static_cast<std::uint32_t>(game::kLegacyItemReference);
  sections.push_back({".legacy", kFunction & ~0xFFFU, 0x1000, 0x1000, pe::kCode});
  sections.push_back({".legacy", kReference & ~0xFFFU, 0x1000, 0x1000, referencePages});
  image.resize(sections.back().rva + 0x1000, kNoOperation);
  PutDisplacement(kReference, target, kReference + 4);
}

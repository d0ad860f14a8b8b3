#include "tests/sigcheck/host_build.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/game_link.h"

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

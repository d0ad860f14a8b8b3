#include "standin/duskhollow/image.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/memory.h"
#include "standin/duskhollow/image_code.h"

// Where executables are not PE files, platform::MainModule reads the module's address from this variable.
extern "C" __attribute__((visibility("default"))) std::uintptr_t duskhollow_main_module;
std::uintptr_t duskhollow_main_module = 0;

namespace standin::image {
namespace {

using platform::kPageSize;
using platform::Protection;

static_assert(kStatics % alignof(Statics) == 0);
static_assert(kStatics / kPageSize == (kStatics + sizeof(Statics) - 1) / kPageSize);

alignas(kPageSize) std::uint8_t pages[kImageSize];

struct State {
  std::uintptr_t base = 0;
  bool withdrawn = false;
  std::array<bool, kCodeRowCount> present{};
  std::uint64_t warp = 0;
  std::uint64_t grant = 0;
  platform::NativeProtection writable = 0;    // the code's protection while it is written
  platform::NativeProtection executable = 0;  // the code's protection at all other times
};

State& TheState() {
  static State state;
  return state;
}

std::uint8_t* At(std::size_t offset) {
  return pages + (TheState().base + offset - reinterpret_cast<std::uintptr_t>(pages));
}

bool HasOwnHeader() {
  return TheState().base == reinterpret_cast<std::uintptr_t>(pages);
}

bool Protect(std::size_t offset, std::size_t size, Protection protection) {
  platform::NativeProtection previous;
  return platform::Protect(TheState().base + offset, size, protection, previous);
}

// Stores the operating system's values for the code's two protections, which `Reprotect` needs.
bool LearnProtections() {
  const std::uintptr_t page = TheState().base + kCode;
  return Protect(kCode, 1, Protection::ReadWriteExecute) &&
         platform::Protect(page, 1, Protection::ReadExecute, TheState().writable) &&
         platform::Protect(page, 1, Protection::ReadExecute, TheState().executable);
}

// The pages stay executable while code is written, since the bridge may be searching or calling it.
bool WriteCode(std::size_t offset, std::span<const std::uint8_t> code) {
  const std::uintptr_t address = TheState().base + offset;
  if (!platform::Reprotect(address, code.size(), TheState().writable)) {
    return false;
  }
  std::ranges::copy(code, At(offset));
  platform::FlushCode(address, code.size());
  return platform::Reprotect(address, code.size(), TheState().executable);
}

bool WriteSlot(std::size_t row) {
  return WriteCode(SlotOf(row), SlotCode(row, TheState().present[row] && !TheState().withdrawn));
}

bool WriteSlots() {
  bool written = true;
  for (std::size_t row = 0; row < kCodeRowCount; ++row) {
    written = WriteSlot(row) && written;
  }
  return written;
}

bool WriteThunks(bool fault = false) {
  std::array<std::uint8_t, kGrantThunk - kWarpThunk + std::tuple_size_v<decltype(FaultingCode())>> code{};
  std::ranges::copy(fault ? FaultingCode() : FarJump(TheState().warp), code.begin());
  std::ranges::copy(fault ? FaultingCode() : FarJump(TheState().grant), code.begin() + (kGrantThunk - kWarpThunk));
  return WriteCode(kWarpThunk, code);
}

bool WriteLegacyCode() {
  constexpr std::size_t kOpcodeSize = 3;
  return WriteCode(kLegacyFunction, LegacyFunctionCode()) &&
         WriteCode(kLegacyReference - kOpcodeSize, LegacyReferenceCode());
}

// Writes the PE header fields that the bridge reads: "MZ", the offset of the NT headers, "PE" and the image's size.
void StoreHeader(std::uint8_t* at) {
  constexpr std::uint16_t kDosSignature = 0x5A4D;  // "MZ"
  constexpr std::uint32_t kNtSignature = 0x4550;   // "PE"
  constexpr std::uint32_t kNtHeader = 0x80;
  constexpr std::uint32_t kSize = kImageSize;
  std::memcpy(at, &kDosSignature, sizeof kDosSignature);
  std::memcpy(at + 0x3C, &kNtHeader, sizeof kNtHeader);
  std::memcpy(at + kNtHeader, &kNtSignature, sizeof kNtSignature);
  std::memcpy(at + kNtHeader + 0x50, &kSize, sizeof kSize);
}

bool WriteHeader() {
  if (!HasOwnHeader()) {
    return true;
  }
  if (!Protect(0, kPageSize, Protection::ReadWrite)) {
    return false;
  }
  std::fill_n(At(0), kPageSize, std::uint8_t{0});
  if (!TheState().withdrawn) {
    StoreHeader(At(0));
  }
  return Protect(0, kPageSize, Protection::Read);
}

// Sets `base` to the main module's address, or to the start of `pages` if there is no main module yet. Returns false if
// `pages` does not cover the bridge's fixed offsets.
bool FindBase() {
  const auto first = reinterpret_cast<std::uintptr_t>(pages);
  const std::uintptr_t mainModule = platform::MainModule();
  const std::uintptr_t base = mainModule == 0 ? first : mainModule;
  TheState().base = base;
  return first <= base + kLegacyFunction / kPageSize * kPageSize &&
         base + kStatics + sizeof(Statics) <= first + kImageSize;
}

// Runs at exit, because leak checkers then read all of the program's data, which includes `pages`.
void MakeReadable() {
  platform::NativeProtection previous;
  static_cast<void>(
      platform::Protect(reinterpret_cast<std::uintptr_t>(pages), sizeof pages, Protection::Read, previous));
}

bool LayStatics() {
  if (!Protect(kStatics, sizeof(Statics), Protection::ReadWrite)) {
    return false;
  }
  Cells() = Statics{};
  return true;
}

std::size_t FindRow(std::string_view name) {
  return static_cast<std::size_t>(std::ranges::find(CodeRows(), name, &CodeRow::name) - CodeRows().begin());
}

bool SetPresent(std::string_view name, bool present) {
  const std::size_t row = FindRow(name);
  if (row == kCodeRowCount) {
    return false;
  }
  TheState().present[row] = present;
  return WriteSlot(row);
}

}  // namespace

bool Build(ItemVariant variant, WarpFunction warp, GrantFunction grant) {
  [[maybe_unused]] static const int registered = std::atexit(&MakeReadable);
  platform::NativeProtection previous;
  if (!FindBase() ||
      !platform::Protect(reinterpret_cast<std::uintptr_t>(pages), sizeof pages, Protection::NoAccess, previous)) {
    return false;
  }
  State& state = TheState();
  state.withdrawn = false;
  state.present.fill(true);
  state.warp = reinterpret_cast<std::uint64_t>(warp);
  state.grant = reinterpret_cast<std::uint64_t>(grant);
  const bool laid = LayStatics() && LearnProtections() && WriteSlots() && WriteThunks() &&
                    (variant == ItemVariant::Tga || WriteLegacyCode()) && WriteHeader();
  if (laid && HasOwnHeader()) {
    duskhollow_main_module = state.base;
  }
  return laid;
}

void Withdraw() {
  TheState().withdrawn = true;
  WriteHeader();
  WriteSlots();
}

void Unpack() {
  TheState().withdrawn = false;
  WriteSlots();
  WriteHeader();
}

bool Plant(std::string_view name) {
  return SetPresent(name, true);
}

bool Remove(std::string_view name) {
  return SetPresent(name, false);
}

Statics& Cells() {
  return *reinterpret_cast<Statics*>(At(kStatics));
}

std::uint64_t UnreadableAddress() {
  return TheState().base + kUnreadable;
}

void MakeHostFunctionsFault(bool fault) {
  WriteThunks(fault);
}

std::span<const std::uint8_t, 2> PatchedJump() {
  return std::span<const std::uint8_t, 2>(At(SlotOf(FindRow("patch")) + kHit), 2);
}

}  // namespace standin::image

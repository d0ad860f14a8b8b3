// The bytes of the code in the host's image, and their offsets. All functions are pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/signatures.h"
#include "platform/memory.h"
#include "standin/duskhollow/image.h"

namespace standin::image {

// Offsets from the module's base. The bridge hard-codes the first three: the "legacy" variant's grant function, its
// reference to the item manager, and the root of the fixed camera chain.
inline constexpr std::size_t kLegacyFunction = 0x5605B0;
inline constexpr std::size_t kLegacyReference = 0x5AB639;
inline constexpr std::size_t kCameraRoot = 0x3D66198;
inline constexpr std::size_t kStatics = kCameraRoot - offsetof(Statics, cameraRoot);
inline constexpr std::size_t kUnreadable = 0x1000000;
inline constexpr std::size_t kCode = 0x2000000;                      // one page, with a slot for each signature
inline constexpr std::size_t kThunks = kCode + platform::kPageSize;  // one page
inline constexpr std::size_t kImageSize = 0x3E00000;

// Offsets of the host functions. Each function is a jump to an absolute address.
inline constexpr std::size_t kWarpThunk = kThunks;
inline constexpr std::size_t kGrantThunk = kThunks + 0x10;

// The parts of a signature's code that lead to its target, as offsets from the first byte of the match. The bridge has
// its own copy of these offsets, so that tests detect a mistake in either.
struct OperandOffsets {
  std::ptrdiff_t field;  // the instruction's displacement; 0 if the code has no displacement
  std::ptrdiff_t end;    // the instruction's end; if `field` is 0, the function's entry
};

// The code for one signature. `target` is the offset, from the module's base, of the variable or thunk that the code
// refers to; 0 if it refers to neither.
struct CodeRow {
  std::string_view name;
  game::Signature signature;
  OperandOffsets operand;
  std::size_t target;
};

inline constexpr std::size_t kCodeRowCount = std::size(game::kSignatures) + 3;
std::span<const CodeRow, kCodeRowCount> CodeRows();

// Each row has its own slot of code. The match begins at offset `kHit` in the slot, because a function's entry may be
// before the match.
inline constexpr std::size_t kSlotSize = 0x100;
inline constexpr std::size_t kHit = 0x80;
static_assert(kCodeRowCount * kSlotSize <= kThunks - kCode);

constexpr std::size_t SlotOf(std::size_t row) {
  return kCode + row * kSlotSize;
}

// Returns the code in the slot of `row`: its signature if `present`, otherwise only no-operation instructions.
std::array<std::uint8_t, kSlotSize> SlotCode(std::size_t row, bool present);

// `FarJump` is a jump to `function`. `FaultingCode` is an instruction that faults.
std::array<std::uint8_t, 12> FarJump(std::uint64_t function);
std::array<std::uint8_t, 12> FaultingCode();

// The "legacy" variant's code: its grant function, and the instruction that refers to the item manager. That
// instruction begins three bytes before `kLegacyReference`.
std::array<std::uint8_t, 5> LegacyFunctionCode();
std::array<std::uint8_t, 7> LegacyReferenceCode();

}  // namespace standin::image

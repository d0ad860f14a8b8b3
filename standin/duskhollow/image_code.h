// The code in the host's image, byte by byte, and its offsets. No side effects.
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

// Offsets from the module's base. The bridge has three of them as fixed numbers: the "legacy" build's grant function
// and its reference to the item manager, and the root of the fixed camera chain.
inline constexpr std::size_t kLegacyFunction = 0x5605B0;
inline constexpr std::size_t kLegacyReference = 0x5AB639;
inline constexpr std::size_t kCameraRoot = 0x3D66198;
inline constexpr std::size_t kStatics = kCameraRoot - offsetof(Statics, cameraRoot);
inline constexpr std::size_t kUnreadable = 0x1000000;
inline constexpr std::size_t kCode = 0x2000000;                         // one page of slots
inline constexpr std::size_t kThunks = kCode + platform::kPageSize;     // one page
inline constexpr std::size_t kCodeEnd = kThunks + platform::kPageSize;  // end of the ordinary code
inline constexpr std::size_t kImageSize = 0x3E00000;

// Host functions: each is a jump that reaches any address.
inline constexpr std::size_t kWarpThunk = kThunks;
inline constexpr std::size_t kGrantThunk = kThunks + 0x10;

// Where a signature leads, counted from its first byte. A bridge that decodes the code differently gets a different
// address.
struct Lead {
  std::ptrdiff_t field;  // the instruction's displacement; 0: none, and the signature is for a function
  std::ptrdiff_t end;    // of the instruction, or the function's entry
};

// A row per signature: what its instruction refers to or its function jumps to, as an offset from the base; 0 for
// nothing.
struct CodeRow {
  std::string_view name;
  game::Signature signature;
  Lead lead;
  std::size_t target;
};

inline constexpr std::size_t kCodeRowCount = std::size(game::kSignatures) + 3;
std::span<const CodeRow, kCodeRowCount> CodeRows();

// Each row has its own slot of code with the signature at the same offset, which leaves room for a function's entry
// before the match.
inline constexpr std::size_t kSlotSize = 0x100;
inline constexpr std::size_t kHit = 0x80;
static_assert(kCodeRowCount * kSlotSize <= kThunks - kCode);

constexpr std::size_t SlotOf(std::size_t row) {
  return kCode + row * kSlotSize;
}

// The slot of `row`, with its signature or only no-operation instructions.
std::array<std::uint8_t, kSlotSize> SlotCode(std::size_t row, bool present);

// A jump to any address, and an instruction that faults.
std::array<std::uint8_t, 12> FarJump(std::uint64_t function);
std::array<std::uint8_t, 12> FaultingCode();

// The "legacy" build's code at its two offsets. The second begins three bytes before the reference.
std::array<std::uint8_t, 5> LegacyFunctionCode();
std::array<std::uint8_t, 7> LegacyReferenceCode();

}  // namespace standin::image

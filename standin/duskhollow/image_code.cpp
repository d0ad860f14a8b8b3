#include "standin/duskhollow/image_code.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace standin::image {
namespace {

//  48 8B rr dd dd dd dd     mov register, [rip + displacement]
constexpr OperandOffsets kLoad{3, 7};
//  80 3D dd dd dd dd ii     cmp byte ptr [rip + displacement], immediate
constexpr OperandOffsets kCompare{2, 7};

constexpr CodeRow RowOf(std::string_view name, OperandOffsets operand, std::size_t target) {
  const auto& row = *std::ranges::find(game::kSignatures, name, &game::SignatureRow::name);
  return {row.name, row.signature, operand, target};
}

constexpr CodeRow kRows[] = {
    RowOf("wcm", kLoad, kStatics + offsetof(Statics, wcm)),
    RowOf("gdm", kLoad, kStatics + offsetof(Statics, gdm)),
    RowOf("gm", kLoad, kStatics + offsetof(Statics, gm)),
    RowOf("efm", kLoad, kStatics + offsetof(Statics, efm)),
    RowOf("lem", kLoad, kStatics + offsetof(Statics, lem)),
    RowOf("fa", kLoad, kStatics + offsetof(Statics, fa)),
    RowOf("cdf", kCompare, kStatics + offsetof(Statics, switches)),
    RowOf("csr", kLoad, kStatics + offsetof(Statics, csr)),
    RowOf("warp", {0, 2}, kWarpThunk),
    {game::kItemFunction.name, game::kItemFunction.signature, {0, -0x52}, kGrantThunk},
    {game::kItemReference.name, game::kItemReference.signature, kLoad, kStatics + offsetof(Statics, itemManager)},
    {"patch", game::kHiddenPatch, {0, 0}, 0},
};
static_assert(std::size(kRows) == kCodeRowCount);

constexpr std::uint8_t kNop = 0x90;

void StoreDisplacement(std::uint8_t* field, std::size_t from, std::size_t to) {
  const auto displacement = static_cast<std::int32_t>(static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from));
  std::memcpy(field, &displacement, sizeof displacement);
}

//  E9 dd dd dd dd           jmp target; the displacement is relative to the jump's end
std::array<std::uint8_t, 5> NearJump(std::size_t from, std::size_t to) {
  std::array<std::uint8_t, 5> code{0xE9};
  StoreDisplacement(&code[1], from + code.size(), to);
  return code;
}

// Copies the bytes of `signature` to `at`. Wildcard bytes get an arbitrary value.
void StoreSignature(const game::Signature& signature, std::uint8_t* at) {
  constexpr std::uint8_t kAnyByte = 0x20;
  for (std::size_t i = 0; i < signature.length; ++i) {
    at[i] = signature.mask[i] == 'x' ? signature.bytes[i] : kAnyByte;
  }
}

}  // namespace

std::span<const CodeRow, kCodeRowCount> CodeRows() {
  return kRows;
}

std::array<std::uint8_t, kSlotSize> SlotCode(std::size_t row, bool present) {
  std::array<std::uint8_t, kSlotSize> code;
  code.fill(kNop);
  if (!present) {
    return code;
  }
  const auto& [name, signature, operand, target] = kRows[row];
  StoreSignature(signature, &code[kHit]);
  if (target == 0) {
    return code;
  }
  const std::size_t reached = kHit + static_cast<std::size_t>(operand.end);
  if (operand.field == 0) {
    std::ranges::copy(NearJump(SlotOf(row) + reached, target), &code[reached]);
  } else {
    StoreDisplacement(&code[kHit + static_cast<std::size_t>(operand.field)], SlotOf(row) + reached, target);
  }
  return code;
}

//  48 B8 imm64              mov rax, function
//  FF E0                    jmp rax
std::array<std::uint8_t, 12> FarJump(std::uint64_t function) {
  std::array<std::uint8_t, 12> code{0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0};
  std::memcpy(&code[2], &function, sizeof function);
  return code;
}

//  0F 0B                    ud2
std::array<std::uint8_t, 12> FaultingCode() {
  return {0x0F, 0x0B};
}

std::array<std::uint8_t, 5> LegacyFunctionCode() {
  return NearJump(kLegacyFunction, kGrantThunk);
}

//  48 8B 0D dd dd dd dd     mov rcx, [rip + displacement]
//           ^ the reference
std::array<std::uint8_t, 7> LegacyReferenceCode() {
  std::array<std::uint8_t, 7> code{0x48, 0x8B, 0x0D};
  StoreDisplacement(&code[3], kLegacyReference + 4, kStatics + offsetof(Statics, itemManager));
  return code;
}

}  // namespace standin::image

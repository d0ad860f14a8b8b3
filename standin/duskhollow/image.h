// The host's main module: a PE-shaped image with the code that the bridge's signatures match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace standin {

// The host's variables. They are inside the image, and its code refers to them. All but `switches` hold addresses of
// the world's objects.
struct Statics {
  std::uint64_t wcm;
  std::uint64_t gdm;
  std::uint64_t gm;
  std::uint64_t efm;
  std::uint64_t lem;
  std::uint64_t fa;
  std::uint64_t csr;
  std::uint64_t itemManager;
  std::uint64_t cameraRoot;   // first pointer of the fixed camera chain, at a fixed offset from the module base
  std::uint8_t switches[16];  // the switch block itself, not a pointer to it
};

enum class ItemVariant { Tga, Legacy };

// The host functions that the bridge calls. They use the 64-bit Windows calling convention.
using WarpFunction = void(__attribute__((ms_abi)) *)(std::uint64_t a, std::uint64_t b, std::int64_t id);
using GrantFunction = void(__attribute__((ms_abi)) *)(std::uint64_t manager, const void* record, void* result,
                                                      std::uint64_t fourth);

// There is one image per process. On Windows its pages are part of the executable, which is the main module. Elsewhere
// the pages get their own PE header and are published as the main module. Not thread-safe.
namespace image {

// Builds the image: all signatures, zeroed variables, and host functions that jump to `warp` and `grant`.
// Returns false if page protections can't be set or the pages do not cover the bridge's fixed offsets.
[[nodiscard]] bool Build(ItemVariant variant, WarpFunction warp, GrantFunction grant);

// `Withdraw` makes the image look like a host that has not unpacked itself yet: it removes all signatures and, except
// on Windows, the PE header. `Unpack` restores both, but not the signatures removed with `Remove`.
void Withdraw();
void Unpack();

// `Plant` writes the code of a signature; after `Withdraw`, the code appears only at `Unpack`. `Remove` overwrites the
// code with no-operation instructions. Both return false if the code can't be written or `name` is not one of wcm, gdm,
// gm, efm, lem, fa, cdf, csr, warp, item, itemref and patch.
[[nodiscard]] bool Plant(std::string_view name);
[[nodiscard]] bool Remove(std::string_view name);

// The image's variables. Call `Build` first.
Statics& Cells();

// The start of 16 MiB of unreadable memory. Broken pointers point there.
std::uint64_t UnreadableAddress();

// Makes the host functions fault when called, or work again if `fault` is false.
void MakeHostFunctionsFault(bool fault);

// The two bytes of the jump that the bridge patches. Call `Build` first.
std::span<const std::uint8_t, 2> PatchedJump();

}  // namespace image
}  // namespace standin

// The host's main module: a PE-shaped image with the code that the bridge's signatures match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace standin {

// The host's variables, inside the image, that its code refers to. Cells hold addresses of the world's objects.
struct Statics {
  std::uint64_t wcm;
  std::uint64_t gdm;
  std::uint64_t gm;
  std::uint64_t efm;
  std::uint64_t lem;
  std::uint64_t fa;
  std::uint64_t csr;
  std::uint64_t itemManager;
  std::uint64_t cameraRoot;   // first step of the fixed camera chain, at its own fixed offset from the module base
  std::uint8_t switches[16];  // the switch block itself
};

enum class ItemVariant { Tga, Legacy };

// The host's functions that the bridge calls, with the 64-bit Windows calling convention.
using WarpFunction = void(__attribute__((ms_abi)) *)(std::uint64_t a, std::uint64_t b, std::int64_t id);
using GrantFunction = void(__attribute__((ms_abi)) *)(std::uint64_t manager, const void* record, void* result,
                                                      std::uint64_t fourth);

// One image per process. On Windows its pages are reserved in the executable, whose image is the main module. Elsewhere
// they have their own PE header and are published as the main module. All functions: one thread at a time.
namespace image {

// Builds the image with every signature, all cells zero, and host functions that call `warp` and `grant`. Returns false
// when the pages can't be allocated or do not contain the bridge's fixed offsets.
[[nodiscard]] bool Lay(ItemVariant variant, WarpFunction warp, GrantFunction grant);

// Removes every signature, and the module header unless the image is the executable's own, like a host that has not
// unpacked itself yet. `Unpack` and `Lay` bring them back, with signatures planted or removed in between.
void Withdraw();
void Unpack();

// Write the code of one signature, or overwrite it with no-operation instructions. The names are wcm gdm gm efm lem fa
// cdf csr warp item itemref patch; false for any other.
[[nodiscard]] bool Plant(std::string_view name);
[[nodiscard]] bool Remove(std::string_view name);

// The image's variables. Call `Lay` first.
Statics& Cells();

// The start of 16 MiB that can never be read. Broken pointers lead there.
std::uint64_t UnreadableAddress();

// Makes the host's functions fault when they are called, or work again.
void MakeHostFunctionsFault(bool fault);

// The two bytes of the jump that the bridge patches. Call `Lay` first.
std::span<const std::uint8_t, 2> PatchedJump();

}  // namespace image
}  // namespace standin

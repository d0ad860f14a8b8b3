#include "game/module_image.h"

#include "platform/memory.h"

namespace game {
namespace {

constexpr std::uint16_t kDosSignature = 0x5A4D;  // "MZ"
constexpr HostAddress kNtHeadersOffset = 0x3C;   // int32: where the NT headers start
constexpr std::uint32_t kNtSignature = 0x4550;   // "PE" and two zero bytes
constexpr HostAddress kSizeOfImage = 0x50;       // uint32, from the start of the NT headers

}  // namespace

bool main_module(ModuleRange& range) noexcept {
  const HostAddress base = platform::MainModule();
  std::uint16_t dosSignature = 0;
  std::int32_t ntHeadersOffset = 0;
  if (!read_value(base, dosSignature) || dosSignature != kDosSignature ||
      !read_value(base + kNtHeadersOffset, ntHeadersOffset)) {
    return false;
  }
  const HostAddress ntHeaders = base + static_cast<HostAddress>(std::int64_t{ntHeadersOffset});
  std::uint32_t ntSignature = 0;
  std::uint32_t size = 0;
  if (!read_value(ntHeaders, ntSignature) || ntSignature != kNtSignature ||
      !read_value(ntHeaders + kSizeOfImage, size)) {
    return false;
  }
  range = {base, size};
  return true;
}

}  // namespace game

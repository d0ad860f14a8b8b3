#include "standin/duskhollow/spawn_request.h"

#include <atomic>

#include "standin/duskhollow/cells.h"

namespace standin {
namespace {

constexpr std::size_t kRequestByte = 0x44;
constexpr std::size_t kPosition = 0xB0;
constexpr std::size_t kId = 0xF0;
constexpr std::size_t kSecondId = 0xF4;
constexpr std::size_t kValueB = 0xF8;
constexpr std::size_t kModel = 0x100;
constexpr std::size_t kModelLength = 6;  // 16-bit characters, the last a 0
constexpr std::size_t kMode = 0x178;
constexpr std::size_t kValueA = 0x17C;

std::string ModelName(const std::byte* at) {
  std::string name;
  for (std::size_t i = 0; i < kModelLength; ++i) {
    const auto character = Load<std::uint16_t>(at + i * sizeof(std::uint16_t));
    if (character == 0) {
      break;
    }
    name += character > ' ' && character <= '~' ? static_cast<char>(character) : '?';
  }
  return name;
}

}  // namespace

std::optional<TakenSpawn> TakeRequest(std::byte* block) {
  // The bridge writes this byte last and looks at it first.
  std::atomic_ref requested(*reinterpret_cast<std::uint8_t*>(block + kRequestByte));
  if (requested.load(std::memory_order_acquire) == 0) {
    return std::nullopt;
  }
  TakenSpawn spawn{.id = Load<std::uint32_t>(block + kId),
                   .secondId = Load<std::uint32_t>(block + kSecondId),
                   .mode = Load<std::int32_t>(block + kMode),
                   .valueA = Load<std::int32_t>(block + kValueA),
                   .valueB = Load<std::uint32_t>(block + kValueB),
                   .model = ModelName(block + kModel),
                   .x = Load<float>(block + kPosition),
                   .y = Load<float>(block + kPosition + 4),
                   .z = Load<float>(block + kPosition + 8)};
  requested.store(0, std::memory_order_release);
  return spawn;
}

}  // namespace standin

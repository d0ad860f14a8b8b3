#include "game/spawn_request.h"

#include <array>

#include "game/chains.h"

namespace game {
namespace {

// Offsets in the block.
constexpr HostAddress kRequestByte = 0x44;
constexpr HostAddress kFirstZero = 0x58;    // uint32
constexpr HostAddress kX = 0xB0;            // float
constexpr HostAddress kY = 0xB4;            // float
constexpr HostAddress kZ = 0xB8;            // float
constexpr HostAddress kParameterId = 0xF0;  // uint32
constexpr HostAddress kSecondId = 0xF4;     // uint32
constexpr HostAddress kValueB = 0xF8;       // uint32
constexpr HostAddress kSecondZero = 0xFC;   // uint32
constexpr HostAddress kModelName = 0x100;
constexpr HostAddress kMode = 0x178;    // int32
constexpr HostAddress kValueA = 0x17C;  // int32

// Six UTF-16 units: "c", four digits of the parameter id, a NUL. The first digit of a longer id goes beyond '9'.
std::array<char16_t, 6> model_name(const SpawnRequest& request) noexcept {
  const std::uint32_t shown = request.humanModel ? 0 : request.parameterId / 10000;
  const auto digit = [](std::uint32_t value) { return static_cast<char16_t>((u'0' + value) & 0xFF); };
  return {u'c', digit(shown / 1000), digit(shown / 100 % 10), digit(shown / 10 % 10), digit(shown % 10), u'\0'};
}

}  // namespace

bool write_spawn_request(HostAddress block, const SpawnRequest& request) noexcept {
  std::uint8_t waiting = 0;
  Position position;
  if (!read_value(field(block, kRequestByte), waiting) || waiting != 0 || !player_position(position)) {
    return false;
  }
  bool written = write_value(block + kModelName, model_name(request));
  written &= write_value(block + kMode, request.mode);
  if (request.humanModel) {
    written &= write_value(block + kValueA, request.valueA);
  }
  written &= write_value(block + kFirstZero, std::uint32_t{0});
  written &= write_value(block + kParameterId, request.parameterId);
  written &= write_value(block + kSecondId, request.secondId);
  written &= write_value(block + kValueB, request.valueB);
  written &= write_value(block + kSecondZero, std::uint32_t{0});
  written &= write_value(block + kX, position.x);
  written &= write_value(block + kY, position.y);
  written &= write_value(block + kZ, position.z);
  // Last, since the host acts on it at once.
  written &= write_value(block + kRequestByte, std::uint8_t{1});
  return written;
}

}  // namespace game

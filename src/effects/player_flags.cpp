#include "effects/player_flags.h"

bool SetPlayerFlag(const PlayerFlag& flag, bool wanted) noexcept {
  const game::HostAddress address = game::player_field(flag.offset);
  std::uint8_t byte = 0;
  if (!game::read_value(address, byte)) {
    return false;
  }
  if (((byte & flag.bit) != 0) == wanted) {
    return true;
  }
  return game::write_value(address, static_cast<std::uint8_t>(byte ^ flag.bit));
}

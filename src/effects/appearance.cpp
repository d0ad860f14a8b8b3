#include "effects/appearance.h"

#include <cstdint>

#include "effects/argument_tables.h"
#include "game/chains.h"
#include "support/keyed_rows.h"

namespace {

constexpr int kVoices = 6;

// Byte by byte, each attempted, so that as much of the colour shows as can be written.
bool WriteColour(game::HostAddress address, const Colour& colour) noexcept {
  bool written = true;
  for (std::size_t i = 0; i < colour.size(); ++i) {
    written = game::write_value(address + i, colour[i]) && written;
  }
  return written;
}

void FlipToggle(game::HostAddress address) noexcept {
  std::int32_t toggle = 0;
  if (game::read_value(address, toggle)) {
    (void)game::write_value(address, std::int32_t{toggle == 0});
  }
}

// Writes the colour and flips the toggle. False when the colour could not be written; the toggle is then left alone.
bool Paint(game::HostAddress colourAddress, game::HostAddress toggleAddress, const Colour& colour) noexcept {
  if (!WriteColour(colourAddress, colour)) {
    return false;
  }
  FlipToggle(toggleAddress);
  return true;
}

}  // namespace

DispatchResult BodyTypeSwap::Start() const {
  const game::HostAddress address = game::player_data(game::player_data_offset::kBodyType);
  std::uint8_t type = 0;
  if (!game::read_value(address, type) || type > 1) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_value(address, static_cast<std::uint8_t>(1 - type)));
}

DispatchResult VoiceStep::Start() const {
  const game::HostAddress address = game::player_data(game::player_data_offset::kVoice);
  std::uint8_t voice = 0;
  if (!game::read_value(address, voice)) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_value(address, static_cast<std::uint8_t>((voice + 1) % kVoices)));
}

DispatchResult ColourChange::Start(const EffectRequest& request) const {
  const ColourRow* row = FindRow(kColours, request.code.argument);
  if (row == nullptr) {
    return DispatchResult::UnknownCode;
  }
  const game::HostAddress colourAddress = game::player_data(colour);
  const game::HostAddress toggleAddress = game::player_data(toggle);
  Colour& before = Saved().*saved;
  if (toggleAddress == 0 || !game::read(colourAddress, before.data(), before.size())) {
    return DispatchResult::Failed;
  }
  return AppliedIf(Paint(colourAddress, toggleAddress, row->colour));
}

bool ColourChange::Undo() const {
  const game::HostAddress colourAddress = game::player_data(colour);
  const game::HostAddress toggleAddress = game::player_data(toggle);
  return colourAddress != 0 && toggleAddress != 0 && Paint(colourAddress, toggleAddress, Saved().*saved);
}

std::vector<std::string_view> ColourChange::Keys() const {
  return KeysOf(kColours);
}

#include "effects/appearance.h"

#include <cstdint>

#include "effects/saved_values.h"
#include "game/chains.h"
#include "support/keyed_rows.h"

namespace {

using namespace game::player_data_offset;

constexpr int kVoices = 6;

// Writes each byte separately: if one can't be written, the others still are.
bool WriteColour(game::HostAddress address, const Colour& colour) noexcept {
  bool written = true;
  for (std::size_t i = 0; i < colour.size(); ++i) {
    written = game::write_value(game::field(address, i), colour[i]) && written;
  }
  return written;
}

void FlipToggle(game::HostAddress address) noexcept {
  std::int32_t toggle = 0;
  if (game::read_value(address, toggle)) {
    (void)game::write_value(address, std::int32_t{toggle == 0});
  }
}

// Writes the colour of the skin or the hair and flips the toggle that makes the host redraw it. Returns false, with the
// toggle unchanged, if the colour could not be written.
bool Paint(bool hair, const Colour& colour) noexcept {
  if (!WriteColour(game::player_data(hair ? kHairColour : kSkinColour), colour)) {
    return false;
  }
  FlipToggle(game::player_data(hair ? kHairToggle : kSkinToggle));
  return true;
}

Colour& SavedColour(bool hair) noexcept {
  return hair ? SavedHairColour : SavedSkinColour;
}

}  // namespace

DispatchResult BodyTypeSwap::Start() const {
  const game::HostAddress address = game::player_data(kBodyType);
  std::uint8_t type = 0;
  if (!game::read_value(address, type) || type > 1) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_value(address, static_cast<std::uint8_t>(1 - type)));
}

DispatchResult VoiceStep::Start() const {
  const game::HostAddress address = game::player_data(kVoice);
  std::uint8_t voice = 0;
  if (!game::read_value(address, voice)) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_value(address, static_cast<std::uint8_t>((voice + 1) % kVoices)));
}

DispatchResult SetColour::Start(const EffectRequest& request) const {
  const ColourRow* row = FindRow(table, request.code.argument);
  if (row == nullptr) {
    return DispatchResult::UnknownCode;
  }
  Colour& before = SavedColour(hair);
  if (!game::read(game::player_data(hair ? kHairColour : kSkinColour), before.data(), before.size())) {
    return DispatchResult::Failed;
  }
  return AppliedIf(Paint(hair, row->colour));
}

bool SetColour::Undo() const {
  return Paint(hair, SavedColour(hair));
}

DispatchResult Stripping::Start() const {
  const game::HostAddress first = game::player_data(slots);
  bool isBare = true;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    std::int32_t item = 0;
    if (!game::read_value(first + i * sizeof item, item)) {
      return DispatchResult::Failed;
    }
    isBare = isBare && item == bare[i];
  }
  if (isBare) {
    return DispatchResult::Failed;
  }
  bool written = true;
  for (std::size_t i = 0; i < bare.size(); ++i) {
    written = game::write_value(first + i * sizeof bare[i], bare[i]) && written;
  }
  return AppliedIf(written);
}

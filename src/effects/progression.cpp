#include "effects/progression.h"

#include <algorithm>
#include <cstdlib>

#include "effects/saved_values.h"
#include "game/chains.h"

namespace {

constexpr std::int64_t kMaxRunes = 999999999;

// Undo shifts an attribute back only if it differs from its saved value by more than this in the shift's direction.
constexpr std::int64_t kShiftStillThere = 15;

game::HostAddress Attributes() noexcept {
  return game::player_data(game::player_data_offset::kAttributes);
}

bool ReadAttributes(AttributeBlock& block) noexcept {
  return game::read(Attributes(), block.data(), sizeof block);
}

bool WriteAttributes(const AttributeBlock& block) noexcept {
  return game::write(Attributes(), block.data(), sizeof block);
}

// Host memory may hold any value, so the sum wraps instead of overflowing.
std::int32_t WrappingAdd(std::int32_t value, std::int32_t by) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(by));
}

DispatchResult TakeStep(game::HostAddress address, const Step& step) noexcept {
  std::int32_t value = 0;
  if (!game::read_value(address, value)) {
    return DispatchResult::Failed;
  }
  if (step.by > 0 ? value >= step.bound : value <= step.bound) {
    return DispatchResult::Failed;
  }
  return AppliedIf(game::write_value(address, value + step.by));
}

std::int32_t PointsToTake(std::int32_t attribute) noexcept {
  if (attribute <= 1) {
    return 0;
  }
  return attribute < 5 ? attribute - 1 : 2 + std::rand() % 3;
}

}  // namespace

DispatchResult LevelStep::Start() const {
  return TakeStep(game::player_data(game::player_data_offset::kLevel), step);
}

DispatchResult CycleStep::Start() const {
  return TakeStep(game::game_data_field(), step);
}

DispatchResult AttributeStep::Start() const {
  const game::HostAddress block = Attributes();
  if (block == 0) {
    return DispatchResult::Failed;
  }
  return TakeStep(block + static_cast<std::size_t>(attribute) * sizeof(std::int32_t), step);
}

DispatchResult AttributeShuffle::Start() const {
  AttributeBlock attributes{};
  if (!ReadAttributes(attributes)) {
    return DispatchResult::Failed;
  }
  std::int32_t points = 0;
  for (std::int32_t& attribute : attributes) {
    const std::int32_t taken = PointsToTake(attribute);
    attribute -= taken;
    points += taken;
  }
  if (points == 0) {
    return DispatchResult::Failed;
  }
  for (; points > 0; --points) {
    std::int32_t& attribute = attributes[static_cast<std::size_t>(std::rand()) % attributes.size()];
    attribute = WrappingAdd(attribute, 1);
  }
  return AppliedIf(WriteAttributes(attributes));
}

DispatchResult AttributeShift::Start() const {
  if (!ReadAttributes(SavedStats)) {
    return DispatchResult::Failed;
  }
  AttributeBlock shifted = SavedStats;
  for (std::int32_t& attribute : shifted) {
    attribute = WrappingAdd(attribute, by);
  }
  return AppliedIf(WriteAttributes(shifted));
}

bool AttributeShift::Undo() const {
  AttributeBlock attributes{};
  if (!ReadAttributes(attributes)) {
    return false;
  }
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const std::int64_t difference = std::int64_t{attributes[i]} - SavedStats[i];
    if ((by > 0 ? difference : -difference) > kShiftStillThere) {
      attributes[i] = WrappingAdd(attributes[i], -by);
    }
  }
  return WriteAttributes(attributes);
}

DispatchResult RuneChange::Start(const EffectRequest& request) const {
  const game::HostAddress address = game::player_data(game::player_data_offset::kRunes);
  std::int32_t runes = 0;
  if (!game::read_value(address, runes)) {
    return DispatchResult::Failed;
  }
  if (unit > 0 ? runes >= kMaxRunes : runes <= 0) {
    return DispatchResult::Failed;
  }
  const std::int64_t wanted = runes + std::int64_t{request.quantity} * unit;
  const std::int64_t held = unit > 0 ? std::min(wanted, kMaxRunes) : std::max<std::int64_t>(wanted, 0);
  return AppliedIf(game::write_value(address, static_cast<std::int32_t>(held)));
}

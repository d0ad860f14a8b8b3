#include "effects/body_shape.h"

#include "game/chains.h"
#include "game/player_state.h"

namespace {

constexpr float kNormalScale = 1.0F;
constexpr float kNormalProportion = 0.0004F;  // as good as none, but not 0

game::HostAddress Proportions() noexcept {
  return game::player_data(game::player_data_offset::kProportions);
}

// Writes `value` to `count` of the floats at `floats`, from the `first` on, up to one that can't be written.
bool WriteFloats(game::HostAddress floats, std::size_t first, std::size_t count, float value) noexcept {
  if (floats == 0) {
    return false;
  }
  for (std::size_t i = first; i < first + count; ++i) {
    if (!game::write_value(floats + i * sizeof value, value)) {
      return false;
    }
  }
  return true;
}

bool WriteScale(const Axes& axes, float value) noexcept {
  return WriteFloats(game::body_scale_ptr(), axes.first, axes.count, value);
}

DispatchResult AppliedIfBodyIsThere() noexcept {
  return AppliedIf(game::body_scale_ptr() != 0 || Proportions() != 0);
}

}  // namespace

DispatchResult BodyScale::Start() const {
  if (game::is_alive()) {
    (void)Apply();
  }
  return AppliedIfBodyIsThere();
}

bool BodyScale::Apply() const {
  return WriteScale(axes, factor);
}

bool BodyScale::Undo() const {
  return WriteScale(kAllAxes, kNormalScale);
}

DispatchResult BodyProportions::Start() const {
  if (game::is_alive()) {
    (void)Apply();
  }
  return AppliedIfBodyIsThere();
}

bool BodyProportions::Apply() const {
  return WriteFloats(Proportions(), 0, count, value);
}

bool BodyProportions::Undo() const {
  return WriteFloats(Proportions(), 0, count, kNormalProportion);
}

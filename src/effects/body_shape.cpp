#include "effects/body_shape.h"

#include "game/player_state.h"

namespace {

bool WriteFloats(game::HostAddress floats, std::size_t first, std::size_t count, float value) noexcept {
  for (std::size_t i = first; i < first + count; ++i) {
    if (!game::write_value(game::field(floats, i * sizeof value), value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

DispatchResult BodyShape::Start() const {
  if (game::is_alive()) {
    (void)Apply();
  }
  return AppliedIf(game::body_scale_ptr() != 0 || game::proportions_ptr() != 0);
}

bool BodyShape::Apply() const {
  return WriteFloats(part.floats(), part.first, part.count, value);
}

bool BodyShape::Undo() const {
  return WriteFloats(part.floats(), 0, part.undone, part.neutral);
}

#include "effects/equipment.h"

DispatchResult Stripping::Start() const {
  const game::HostAddress first = game::player_data(slots);
  if (first == 0) {
    return DispatchResult::Failed;
  }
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

#include "effects/saved_values.h"

namespace {

SavedValues saved;

}  // namespace

SavedValues& Saved() noexcept {
  return saved;
}

// The in-memory host with the bridge linked to it, and values told as text: "hp 50, scale 1 1 2".
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effects/effect.h"
#include "standin/duskhollow/world.h"

// One dispatch: what the host holds before, what is asked and answered, and what it holds after. Empty `after`: the
// same as before.
struct DispatchCase {
  std::string_view before;
  std::string_view code;
  DispatchResult result;
  std::string_view after = {};
  std::int32_t quantity = 1;
};

class EffectHost : public testing::Test {
 protected:
  // Everything as at load, the link found, the last spawn long ago.
  EffectHost();

  void Set(std::string_view values);
  void ExpectValues(std::string_view values);

  // Each case on the values that the last left.
  void ExpectDispatches(std::span<const DispatchCase> cases);

  // As after half a second in which the host took the last spawn and its companions.
  void PassSpawnPause();

  standin::World world;
};

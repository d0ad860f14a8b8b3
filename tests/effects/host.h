// The in-memory host with the bridge linked to it, and values told as text: "hp 50, scale 1 1 2".
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "standin/duskhollow/world.h"

class EffectHost : public testing::Test {
 protected:
  // Everything as at load, the link found, the last spawn long ago.
  EffectHost();

  void Set(std::string_view values);

  // As after half a second in which the host took the last spawn and its companions.
  void PassSpawnPause();

  standin::World world;
};

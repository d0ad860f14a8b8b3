#include "tests/effects/host.h"

#include <iterator>
#include <sstream>

#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/characters.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "tests/fakes/clock.h"

namespace {

struct NamedValue {
  std::string name;
  std::vector<std::string> values;
};

std::vector<NamedValue> Parse(std::string_view text) {
  std::vector<NamedValue> named;
  std::istringstream items{std::string(text)};
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    NamedValue& value = named.emplace_back();
    words >> value.name;
    value.values.assign(std::istream_iterator<std::string>(words), {});
  }
  return named;
}

}  // namespace

EffectHost::EffectHost() {
  game::forget_link();
  game::forget_hidden_patch();
  game::forget_camera();
  game::forget_spawns();
  game::forget_safe_area();
  Saved() = {};
  fake_clock::Advance(1000);
  EXPECT_TRUE(game::init());
}

void EffectHost::PassSpawnPause() {
  game::forget_spawns();
  fake_clock::Advance(500);
}

void EffectHost::Set(std::string_view values) {
  for (const auto& [name, numbers] : Parse(values)) {
    ASSERT_TRUE(world.Set(name, numbers)) << name;
  }
}

void EffectHost::ExpectValues(std::string_view values) {
  for (const auto& [name, numbers] : Parse(values)) {
    // The host's own spelling of the expected numbers makes floats comparable.
    const auto held = world.Get(name);
    ASSERT_TRUE(held && world.Set(name, numbers)) << name;
    EXPECT_EQ(*held, *world.Get(name)) << name;
    ASSERT_TRUE(world.Set(name, *held));
  }
}

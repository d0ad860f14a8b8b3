#include "tests/effects/host.h"

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/characters.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "tests/fakes/clock.h"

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
  std::istringstream items{std::string(values)};
  for (std::string item; std::getline(items, item, ',');) {
    std::istringstream words(item);
    std::string name;
    words >> name;
    const std::vector<std::string> numbers(std::istream_iterator<std::string>(words), {});
    ASSERT_TRUE(world.Set(name, numbers)) << name;
  }
}

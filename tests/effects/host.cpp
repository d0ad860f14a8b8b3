#include "tests/effects/host.h"

#include <algorithm>

#include "effects/catalogue.h"
#include "effects/saved_values.h"
#include "game/camera_block.h"
#include "game/characters.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "game/player_state.h"
#include "game/spawning.h"
#include "tests/fakes/clock.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(separator), text.size());
    if (end > 0) {
      parts.push_back(text.substr(0, end));
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return parts;
}

struct NamedValue {
  std::string_view name;
  std::vector<std::string> values;
};

std::vector<NamedValue> Parse(std::string_view text) {
  std::vector<NamedValue> named;
  for (const std::string_view item : Split(text, ',')) {
    const std::vector<std::string_view> words = Words(item);
    named.push_back({words.front(), {words.begin() + 1, words.end()}});
  }
  return named;
}

}  // namespace

std::vector<std::string_view> Words(std::string_view text) {
  return Split(text, ' ');
}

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

void EffectHost::ExpectDispatches(std::span<const DispatchCase> cases) {
  for (const auto& [before, code, result, after] : cases) {
    SCOPED_TRACE(testing::Message() << code << " with " << before);
    Set(before);
    EXPECT_EQ(DispatchEffect(code, 1), result);
    ExpectValues(after.empty() ? before : after);
  }
}

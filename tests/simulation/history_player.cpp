#include "tests/simulation/history_player.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "bridge/the_connector.h"
#include "game/game_link.h"
#include "game/host_functions.h"
#include "tests/bridge/fresh_bridge.h"
#include "tests/simulation/random.h"

HistoryPlayer::HistoryPlayer(Connector& ofBridge) : link{ofBridge, {}, {}, {}}, host(world) {
  SetTheConnector(&ofBridge);
}

HistoryPlayer::~HistoryPlayer() {
  host.Reset(false);
}

// Everything as at load, but that the app is connected and the bridge linked.
void HistoryPlayer::Prepare(std::uint64_t seed) {
  host.Reset(hasFailed);
  if (!game::clear_hidden_patch() || (!game::is_initialised() && (!standin::image::Plant("wcm") || !game::init()))) {
    throw std::runtime_error("the bridge does not link to the host");
  }
  link.Reset();
  world.TakeCalls();
  ForgetPasses();
  std::srand(static_cast<unsigned>(seed));
}

Played HistoryPlayer::PlayOnce(std::uint64_t seed, bool thorough, bool farFlags) {
  Prepare(seed);
  History history(host, link, seed, thorough, farFlags);
  Played played = history.Play();
  hasFailed = !played.failure.empty();
  return played;
}

Played HistoryPlayer::Play(std::uint64_t seed, std::uint64_t number, bool farFlags) {
  const std::uint64_t own = Random(seed + number * 0xD1342543DE82EF95).Next();
  Played played = PlayOnce(own, false, farFlags);
  if (!played.failure.empty()) {
    const Played again = PlayOnce(own, true, farFlags);
    played.failure = "seed " + std::to_string(seed) + ", history " + std::to_string(number) + ", " +
                     (again.failure.empty() ? played.failure + "\n  (played again, it does not fail)" : again.failure);
  }
  return played;
}

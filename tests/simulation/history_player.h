// Plays histories one after the other on a bridge that is as at load each time.
#pragma once

#include <cstdint>

#include "standin/duskhollow/world.h"
#include "tests/simulation/app_link.h"
#include "tests/simulation/history.h"
#include "tests/simulation/host_image.h"

// One per process, since the bridge's state is the process's.
class HistoryPlayer {
 public:
  explicit HistoryPlayer(Connector& ofBridge);
  ~HistoryPlayer();
  HistoryPlayer(const HistoryPlayer&) = delete;
  HistoryPlayer& operator=(const HistoryPlayer&) = delete;

  // `farFlags` has all of the host's event flags looked at in the end. A history that fails is played once more, with
  // everything looked at after each pass and its events written down.
  Played Play(std::uint64_t seed, std::uint64_t number, bool farFlags);

 private:
  void Prepare(std::uint64_t seed);
  Played PlayOnce(std::uint64_t seed, bool thorough, bool farFlags);

  AppLink link;
  standin::World world;
  HostImage host;
  bool hasFailed = false;  // the last history
};

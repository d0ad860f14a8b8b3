// Plays histories: the bridge's own core between a host, an app and a clock that are drawn from a seed, and after every
// pass the rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "connector/connector.h"
#include "standin/duskhollow/world.h"
#include "tests/fakes/sockets.h"
#include "tests/simulation/host_image.h"
#include "tests/simulation/one_thread.h"

struct Played {
  std::string failure;  // empty when the bridge kept to the rules; else what, where, and what happened before
  std::uint64_t passes = 0;
  std::uint64_t requests = 0;
  double seconds = 0;  // on the bridge's clock
};

// One per process, since the bridge's state is the process's. Everything runs on one thread, so a seed is all that a
// history depends on; what threads do to each other is not looked at here.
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
  class History;

  void Prepare(std::uint64_t seed);
  void EndAttempt(one_thread::Task& attempt, platform::ConnectOutcome answer);
  Played PlayOnce(std::uint64_t seed, bool thorough, bool farFlags);

  Connector& connector;
  standin::World world;
  HostImage host;
  bool hostFunctionsFault = false;
  bool hasFailed = false;                 // the last history
  std::optional<fake_sockets::Peer> app;  // none while there is no connection
  std::shared_ptr<one_thread::Task> receiver;
  std::shared_ptr<one_thread::Task> timer;
};

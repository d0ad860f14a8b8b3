// The bridge's end of the TCP link to the Kestrune app.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "connector/command.h"
#include "connector/message_stream.h"
#include "platform/sockets.h"

// Connects to 127.0.0.1, receives requests on a task of its own and hands them to the worker, sends answers, answers
// requests that nobody settled within 15 s, and connects again when the link is lost. Lives until the process ends:
// its tasks are never stopped.
class Connector {
 public:
  // Starts the socket library and the clock of ElapsedMs; connects nothing yet.
  Connector();
  ~Connector() = delete;
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  // Starts a connect attempt when the link is down and one is due: at once, but not within 2 s of a refused attempt.
  // Closes a link whose receive or timer task has stopped. `port` is a decimal text that stays valid for ever. Never
  // waits; worker thread (and once before it exists).
  void EnsureConnected(const char* port) noexcept;

  // True while the link is up. Any thread.
  [[nodiscard]] bool IsConnected() const noexcept;

  // Whole milliseconds since construction. Any thread.
  [[nodiscard]] std::int64_t ElapsedMs() const noexcept;

  // Send an answer; `message` may be empty, `timeRemaining` is in milliseconds. The answer is lost without a link, and
  // when `message` is not UTF-8. Any thread.
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message) noexcept;
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message, std::int32_t timeRemaining) noexcept;

  // Reports the game's state (a GameState number); `requestId` is 0 when the app did not ask. Does nothing without a
  // link. Any thread.
  void SendGameUpdate(std::uint32_t requestId, std::int32_t state) noexcept;

  // Takes the waiting command with the lowest id; it counts as in flight until ForgetCommand. Null when none waits.
  // Worker thread.
  [[nodiscard]] std::shared_ptr<const Command> PopCommand() noexcept;

  // Number of waiting commands. Any thread.
  [[nodiscard]] std::int32_t PendingCount() const noexcept;

  // Drops the command with this id, and a waiting one of the same id. Worker thread.
  void ForgetCommand(std::uint32_t id) noexcept;

  // Takes the id of the last state request. False when there is none; `id` is then unchanged. Worker thread.
  [[nodiscard]] bool TakeStateRequest(std::uint32_t& id) noexcept;
};

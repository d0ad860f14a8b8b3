// The bridge's end of the TCP link to the Kestrune app.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "connector/command.h"
#include "connector/message_stream.h"
#include "connector/stream_socket.h"

// Connects to 127.0.0.1, receives requests on a separate task and queues them for the worker, sends answers, times out
// requests after 15 s, and reconnects when the link is lost. Lives until the process ends: its tasks are never stopped.
class Connector {
 public:
  // Starts the socket library and the clock of ElapsedMs. Does not connect yet.
  Connector();
  ~Connector() = delete;
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  // Starts a connect attempt when the link is down and one is due: at once, but not within 2 s of a refused attempt or
  // of a task that could not be started. Closes a link whose receive or timer task has stopped. `port` is a decimal
  // text that stays valid for ever. Blocks only for a task that is about to end. Worker thread (and once before it
  // exists).
  void EnsureConnected(const char* port) noexcept;

  // True while the link is up. Any thread.
  [[nodiscard]] bool IsConnected() const noexcept;

  // Whole milliseconds since construction. Any thread.
  [[nodiscard]] std::int64_t ElapsedMs() const noexcept;

  // Send an answer; `message` may be empty, `timeRemaining` is in milliseconds. Without a link the answer is lost. It
  // is also lost, with a log line, when memory runs out or `message` is not UTF-8. Any thread.
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message) noexcept;
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message, std::int32_t timeRemaining) noexcept;

  // Reports the game's state (a GameState number); `requestId` is 0 when the app did not ask. Does nothing without a
  // link. When memory runs out the report is lost, with a log line. Any thread.
  void SendGameUpdate(std::uint32_t requestId, std::int32_t state) noexcept;

  // Takes the waiting command with the lowest id; it counts as in flight until ForgetCommand. Null when none waits.
  // Also null, with a log line, when memory runs out: the command then keeps waiting. Worker thread.
  [[nodiscard]] std::shared_ptr<const Command> PopCommand() noexcept;

  // Number of waiting commands. Any thread.
  [[nodiscard]] std::int32_t PendingCount() const noexcept;

  // Drops the commands with this id, in flight and waiting. Worker thread.
  void ForgetCommand(std::uint32_t id) noexcept;

  // Takes the id of the last state request. False when there is none; `id` is then unchanged. Worker thread.
  [[nodiscard]] bool TakeStateRequest(std::uint32_t& id) noexcept;

 private:
  using CommandTable = std::map<std::uint32_t, std::shared_ptr<const Command>>;

  // The link and the tasks (connection.cpp).

  // True when an attempt is due, which then counts as under way.
  bool ClaimAttempt();
  // The connect task: brings a connection up, or abandons the attempt.
  void Connect(const char* port) noexcept;
  // False if no connection could be made.
  bool OpenConnection(const char* port);
  void NoteRefusal();
  void BringUp(const std::shared_ptr<StreamSocket>& opened);
  void AbandonAttempt() noexcept;
  // Repeats `step` as a task unless it runs already; `connectionLock` is held. Returns the future of the previous task,
  // which must be destroyed without the lock.
  std::future<void> StartTask(std::future<void>& task, bool& running, bool (Connector::*step)());
  // Starts a task; `connectionLock` is held. A failure counts as a refused attempt, so that the next attempt waits.
  std::future<void> Launch(std::function<bool()> step);
  // Closes `connection` and logs why, if it is still the current one.
  void Disconnect(const std::shared_ptr<StreamSocket>& connection, const char* reason);
  std::shared_ptr<StreamSocket> CurrentConnection() const;
  // The current connection, if a task that belongs to it has stopped.
  std::shared_ptr<StreamSocket> ConnectionWithoutTask() const;

  // The receive task (messages.cpp).

  // One step: receives once and handles what arrived. False, which ends the task, when there is no connection.
  bool Run();
  // The connection to receive on; with none, the task no longer counts as running.
  std::shared_ptr<StreamSocket> ConnectionToReceive();
  // Returns the reason when the connection is lost, otherwise null.
  const char* ReceiveFrom(StreamSocket& connection);
  void HandleChunk(StreamSocket& connection, std::string_view received);
  void HandleMessage(StreamSocket& connection, std::string_view message);
  void HandleEffectRequest(std::shared_ptr<Command> command);
  static void LogSkippedMessage(std::string_view reason, std::string_view message);

  // Sending (messages.cpp).

  void SendResponse(std::string text);
  // Send `text` and the 0 byte that ends it; without a connection it is lost.
  void Send(std::string text);
  static void SendEchoReply(StreamSocket& connection, std::uint32_t id);
  static void Send(StreamSocket& connection, std::string text);

  // The tables and the timer task (command_tables.cpp).

  void QueueCommand(std::shared_ptr<const Command> command);
  void RecordStateRequest(std::uint32_t id);
  // One step: waits half a second, then expires requests that have waited too long. Always true.
  bool RunTimer();
  // Answers and removes the start requests of `table` that have waited too long at `now`; `lock` is held.
  void ExpireCommands(CommandTable& table, std::int64_t now);

  // Never changed.
  const std::int64_t startTime;  // steady nanoseconds

  // Guarded by `connectionLock`, under which nothing else is locked. A future is never destroyed under it, since that
  // waits for the task's thread. The flags are set when a task is launched: one that has yet to begin must not look
  // stopped.
  mutable std::mutex connectionLock;
  std::shared_ptr<StreamSocket> socket;  // null when there is no connection
  std::future<void> receiveTask;
  std::future<void> timerTask;
  std::future<void> connectTask;
  bool receiving = false;
  bool connecting = false;
  bool timerRunning = false;
  std::int64_t lastConnectFailure = 0;  // steady nanoseconds; 0: none since the last success

  // Receive task only.
  MessageStream receiveBuffer;

  // Guarded by `lock`. Only the timer task takes other locks under it, to log and to send.
  mutable std::mutex lock;
  CommandTable pending;   // waiting for the worker
  CommandTable inFlight;  // taken by the worker, not forgotten yet
  bool stateRequestPending = false;
  std::uint32_t stateRequestId = 0;
};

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

// Connects to 127.0.0.1 and reconnects when the link is lost. Its tasks receive requests, queue them for the worker and
// time out start requests after 15 s. Never destroyed: its tasks may run until the process ends.
class Connector {
 public:
  // Initialises the socket library and sets the start time for ElapsedMs. Does not connect yet.
  Connector();
  ~Connector() = delete;
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;

  // Closes the link if its receive or timer task has stopped. Starts a connect attempt if the link is down and none is
  // in progress. After a refused attempt or a failure to start a task, no attempt starts for 2 s. `port` is a decimal
  // number and must stay valid forever. Blocks only for a task that is about to end. Worker thread, and start-up once
  // before the worker exists.
  void EnsureConnected(const char* port) noexcept;

  // True while the link is up. Any thread.
  [[nodiscard]] bool IsConnected() const noexcept;

  // Whole milliseconds since construction. Any thread.
  [[nodiscard]] std::int64_t ElapsedMs() const noexcept;

  // Sends an answer. `message` may be empty; `timeRemaining` is in milliseconds. Blocks like StreamSocket::Send. The
  // answer is lost if the link is down. It is also lost, with a log line, if memory runs out or `message` is not UTF-8.
  // Any thread.
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message) noexcept;
  void Respond(std::uint32_t id, EffectStatus status, std::string_view message, std::int32_t timeRemaining) noexcept;

  // Reports the game's state (a GameState number). `requestId` is 0 if the app did not ask. Blocks like
  // StreamSocket::Send. Does nothing if the link is down. If memory runs out, the report is lost, with a log line. Any
  // thread.
  void SendGameUpdate(std::uint32_t requestId, std::int32_t state) noexcept;

  // Takes the waiting command with the lowest id. It is in flight until ForgetCommand or its timeout. Returns null if
  // none is waiting. If memory runs out, logs a line and returns null; the command keeps waiting. Worker thread.
  [[nodiscard]] std::shared_ptr<const Command> PopCommand() noexcept;

  // Number of waiting commands. Any thread.
  [[nodiscard]] std::int32_t PendingCount() const noexcept;

  // Drops the commands with this id, whether in flight or waiting. Worker thread.
  void ForgetCommand(std::uint32_t id) noexcept;

  // Takes the latest state request and stores its id in `id`. Returns false, with `id` unchanged, if none is waiting.
  // Worker thread.
  [[nodiscard]] bool TakeStateRequest(std::uint32_t& id) noexcept;

 private:
  using CommandTable = std::map<std::uint32_t, std::shared_ptr<const Command>>;

  // The link and the tasks (connection.cpp).

  // Returns true if a connect attempt is due, and marks it as in progress.
  bool ClaimAttempt();
  // Body of the connect task: opens a connection or abandons the attempt.
  void Connect(const char* port) noexcept;
  // Returns false if no connection could be made.
  bool OpenConnection(const char* port);
  void RecordRefusal();
  void BringUp(const std::shared_ptr<StreamSocket>& opened);
  void AbandonAttempt() noexcept;
  // Starts a task that repeats `step`, unless one is running. Called with `connectionLock` held. Returns the previous
  // task's future, which must be destroyed after the lock is released.
  std::future<void> StartTask(std::future<void>& task, bool& running, bool (Connector::*step)());
  // Starts a thread that calls `step` until it returns false. Called with `connectionLock` held. Throws if the thread
  // can't be started; the next connect attempt then waits 2 s.
  std::future<void> Launch(std::function<bool()> step);
  // Closes `connection` and logs `reason`, but only if it is still the current connection.
  void Disconnect(const std::shared_ptr<StreamSocket>& connection, const char* reason);
  std::shared_ptr<StreamSocket> CurrentConnection() const;
  // Returns the current connection if its receive or timer task has stopped, otherwise null.
  std::shared_ptr<StreamSocket> ConnectionWithoutTask() const;

  // The receive task (messages.cpp).

  // One step of the task: receives once and handles the bytes. Returns false, which ends the task, if there is no
  // connection.
  bool Run();
  // Returns the connection to receive on. Without a connection, returns null and marks the task as stopped.
  std::shared_ptr<StreamSocket> ConnectionToReceive();
  // Receives once and handles the bytes. Returns the reason if the connection is lost, otherwise null.
  const char* ReceiveFrom(StreamSocket& connection);
  void HandleChunk(StreamSocket& connection, std::string_view received);
  void HandleMessage(StreamSocket& connection, std::string_view message);
  void HandleEffectRequest(std::shared_ptr<Command> command);
  static void LogSkippedMessage(std::string_view reason, std::string_view message);

  // Sending (messages.cpp).

  void SendResponse(std::string text);
  // Sends `text` and a 0 byte. Does nothing if there is no connection.
  void Send(std::string text);
  static void SendEchoReply(StreamSocket& connection, std::uint32_t id);
  static void Send(StreamSocket& connection, std::string text);

  // The tables and the timer task (command_tables.cpp).

  void QueueCommand(std::shared_ptr<const Command> command);
  void RecordStateRequest(std::uint32_t id);
  // One step of the task: waits half a second, then times out old requests. Always returns true.
  bool RunTimer();
  // Answers and removes the start requests in `table` that were queued more than 15 s before `now`. Called with `lock`
  // held.
  void ExpireCommands(CommandTable& table, std::int64_t now);

  const std::int64_t startTime;  // steady nanoseconds

  // Guarded by `connectionLock`. While it is held, no other lock is taken and no future is destroyed: destroying one
  // waits for its thread. `receiving` and `timerRunning` are set at launch, so a task that is about to start does not
  // look stopped.
  mutable std::mutex connectionLock;
  std::shared_ptr<StreamSocket> socket;  // null when there is no connection
  std::future<void> receiveTask;
  std::future<void> timerTask;
  std::future<void> connectTask;
  bool receiving = false;
  bool connecting = false;
  bool timerRunning = false;
  std::int64_t lastConnectFailure = 0;  // steady nanoseconds; 0 if none since the last success

  // Used by the receive task only.
  MessageStream receiveBuffer;

  // Guarded by `lock`. While it is held, only the timer task takes other locks, to log and to send.
  mutable std::mutex lock;
  CommandTable pending;   // waiting for the worker
  CommandTable inFlight;  // taken by the worker; removed by ForgetCommand or the timeout
  bool stateRequestPending = false;
  std::uint32_t stateRequestId = 0;
};

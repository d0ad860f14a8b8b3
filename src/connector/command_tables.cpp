#include <exception>
#include <utility>

#include "connector/connector.h"
#include "platform/clock.h"
#include "support/log.h"

namespace {

constexpr unsigned kTimerPeriodMs = 500;
constexpr std::int64_t kAnswerLimitMs = 15'000;

}  // namespace

// Replaces a waiting request with the same id. The replaced request is never answered.
void Connector::QueueCommand(std::shared_ptr<const Command> command) {
  const std::uint32_t id = command->id;
  const std::lock_guard hold(lock);
  pending.insert_or_assign(id, std::move(command));
}

std::shared_ptr<const Command> Connector::PopCommand() noexcept {
  try {
    const std::lock_guard hold(lock);
    if (pending.empty()) {
      return nullptr;
    }
    const auto lowest = pending.begin();
    std::shared_ptr<const Command> command = lowest->second;
    inFlight.insert_or_assign(lowest->first, command);
    pending.erase(lowest);
    return command;
  } catch (const std::exception&) {
    Log::Write(LogLevel::Verb, "PopCommand error\n");
    return nullptr;
  }
}

std::int32_t Connector::PendingCount() const noexcept {
  const std::lock_guard hold(lock);
  return static_cast<std::int32_t>(pending.size());
}

void Connector::ForgetCommand(std::uint32_t id) noexcept {
  const std::lock_guard hold(lock);
  inFlight.erase(id);
  pending.erase(id);
}

void Connector::RecordStateRequest(std::uint32_t id) {
  const std::lock_guard hold(lock);
  stateRequestId = id;
  stateRequestPending = true;
}

bool Connector::TakeStateRequest(std::uint32_t& id) noexcept {
  const std::lock_guard hold(lock);
  if (!stateRequestPending) {
    return false;
  }
  id = std::exchange(stateRequestId, 0);
  stateRequestPending = false;
  return true;
}

bool Connector::RunTimer() {
  platform::SleepMilliseconds(kTimerPeriodMs);
  try {
    const std::lock_guard hold(lock);
    const std::int64_t now = ElapsedMs();
    ExpireCommands(pending, now);
    ExpireCommands(inFlight, now);
  } catch (const std::exception& error) {
    Log::Write(LogLevel::Verb, "RunTimer error: %s\n", error.what());
  }
  return true;
}

// Sends the answers under the lock, so that the worker can't take a request that is timing out.
void Connector::ExpireCommands(CommandTable& table, std::int64_t now) {
  std::erase_if(table, [&](const CommandTable::value_type& entry) {
    const Command& command = *entry.second;
    const bool expired = command.type != kStopRequest && now - command.receivedAtMs > kAnswerLimitMs;
    if (expired) {
      Respond(command.id, EffectStatus::Failure, "");
    }
    return expired;
  });
}

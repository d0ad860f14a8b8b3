#include "tests/fakes/clock.h"

#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
#include "support/no_destructor.h"

namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

struct State {
  std::mutex lock;
  std::condition_variable changed;
  std::int64_t now = 1'000'000 * kNanosecondsPerMillisecond;
  int sleepers = 0;
  unsigned localSecond = 9;
};

// Threads that never end may still sleep on it while the process exits.
State& TheState() {
  static NoDestructor<State> state;
  return *state;
}

}  // namespace

namespace fake_clock {

void Advance(std::int64_t milliseconds) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.now += milliseconds * kNanosecondsPerMillisecond;
  state.changed.notify_all();
}

void AwaitSleepers(int sleepers) {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  state.changed.wait(hold, [&] { return state.sleepers >= sleepers; });
}

void SetLocalSecond(unsigned second) {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  state.localSecond = second;
}

}  // namespace fake_clock

namespace platform {

std::int64_t SteadyNanoseconds() noexcept {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return state.now;
}

std::uint64_t TickMilliseconds() noexcept {
  return static_cast<std::uint64_t>(SteadyNanoseconds() / kNanosecondsPerMillisecond);
}

std::int64_t WallSeconds() noexcept {
  return LocalTimeNow().second;
}

LocalTime LocalTimeNow() noexcept {
  State& state = TheState();
  const std::lock_guard hold(state.lock);
  return {2024, 2, 29, 23, 5, state.localSecond};
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  State& state = TheState();
  std::unique_lock hold(state.lock);
  const std::int64_t end = state.now + milliseconds * kNanosecondsPerMillisecond;
  ++state.sleepers;
  state.changed.notify_all();
  state.changed.wait(hold, [&] { return state.now >= end; });
  --state.sleepers;
}

}  // namespace platform
